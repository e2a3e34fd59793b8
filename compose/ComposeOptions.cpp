// The option commands of the compose menu: composing options, variation model, fugue templates and
// voice ranges. None of them takes an undo snapshot.
#include "compose/ComposeDriver.h"
#include "compose/ComposeServices.h"
#include "compose/OptionEntries.h"
#include "document/CVarnelDoc.h"
#include "engine/cadences/Kadenzliste.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "styles/Stilliste.h"
#include "styles/Variationsstilliste.h"

namespace {

/// A field the dialog returns as -1 (no entry chosen: a value no entry matches, or a damaged file's)
/// keeps the document's value: -1 would be a divisor, a strategy or a voice count.
void TakeUnlessNone(int chosen, int& field) {
    if (chosen != -1) {
        field = chosen;
    }
}

} // namespace

OptionenFields OptionenFieldsOf(const KompPar& komp, int style, bool cadencesOffered) {
    OptionenFields fields;
    fields.style = style;
    fields.rhythmEntry = RhythmEntryOf(komp.distance, fields.rhythmEntry);
    fields.analysisEntry = AnalysisEntryOf(komp.ana_distance, fields.analysisEntry);
    fields.strategy = komp.choice;
    fields.narrow = komp.narrow;
    if (cadencesOffered) {
        fields.cadence = komp.cadence;
    }
    fields.voicesEntry = komp.nr_of_voices - kFewestVoices;
    return fields;
}

void TakeOptionenFields(const OptionenFields& answer, bool cadencesOffered, KompPar& komp) {
    TakeUnlessNone(RhythmValueOf(answer.rhythmEntry), komp.distance);
    TakeUnlessNone(AnalysisValueOf(answer.analysisEntry), komp.ana_distance);
    TakeUnlessNone(answer.strategy, komp.choice);
    komp.narrow = answer.narrow;
    // Without a cadence database the dialog offers only "Never", and that is what it returns.
    if (answer.cadence >= 0 && answer.cadence <= kCadenceNever) {
        komp.cadence = answer.cadence;
    } else if (!cadencesOffered) {
        komp.cadence = kCadenceNever;
    }
    if (answer.voicesEntry >= 0 && answer.voicesEntry < kVoicesEntries) {
        komp.nr_of_voices = answer.voicesEntry + kFewestVoices;
    }
}

int ComposeDriver::OnOptionen() {
    // A style that left the catalogue: the message, and "Pop style"'s options stored at once, so they
    // stay also when the dialog is cancelled.
    const int style = FindDocumentStyle(true);
    const bool cadencesOffered = services_.kadenzliste.geladen != 0;
    const OptionenFields preset = OptionenFieldsOf(doc_.GetKompPar(), style, cadencesOffered);
    // The dialog works on its own copy of the catalogue.
    Stilliste styles;
    styles = services_.stilliste;
    const std::optional<OptionenFields> answer = ui_.ShowOptionen(styles, preset);
    if (!answer) {
        return kComposeCancelled;
    }
    KompPar& options = doc_.GetKompPar();
    if (answer->style >= 0 && answer->style < styles.GetSize()) {
        options.style = styles.GetAt(answer->style).name;
    }
    TakeOptionenFields(*answer, cadencesOffered, options);
    if (CVarnelApp* app = GetVarnelApp(); app != nullptr && app->GetMainFrame() != nullptr) {
        app->GetMainFrame()->FillStilCombo(false);
    }
    return kComposeDone;
}

int ComposeDriver::OnVariationsmodell() {
    const Variationsstilliste& styles = GetVariationsstilliste();
    VarPar& varPar = doc_.GetVarPar();
    VarOptionFields preset;
    preset.style = styles.FindStil(varPar.style);
    // GetAt clamps: a style that is not in the list reads the first one.
    preset.rhythmEntry =
        VariationRhythmEntryOf(styles.GetAt(preset.style).motifLength, varPar.distance, preset.rhythmEntry);
    preset.firstMotifTone = varPar.firt_motive_tone;
    const std::optional<VarOptionFields> answer = ui_.ShowVarOption(styles, preset);
    if (!answer) {
        return kComposeCancelled;
    }
    const VariationsstilEintrag& chosen = styles.GetAt(answer->style);
    varPar.style = chosen.name;
    TakeUnlessNone(VariationRhythmValueOf(chosen.motifLength, answer->rhythmEntry), varPar.distance);
    varPar.firt_motive_tone = answer->firstMotifTone;
    return kComposeDone;
}

int ComposeDriver::OnFugenschemata() {
    Formschemaliste& templates = GetFormschemaliste();
    templates.LoadIfEmpty();
    FugenPar& fugenPar = doc_.GetFugenPar();
    const Formschema* current = templates.GetAt(fugenPar.pattern);
    std::string name = current != nullptr ? current->Bezeichnung : std::string();
    if (!ui_.ShowFugenschemata(templates, name)) {
        return kComposeCancelled;
    }
    // Always the user's copy: the folder of the shipped templates may be read-only.
    if (!templates.SaveToFile(GetFugenschemataPaths().user)) {
        ShowMessageBoxId(Formschemaliste::kSaveFailedMessageId, kMbOk | kMbIconExclamation, 0);
    }
    if (fugenPar.pattern >= templates.GetSize()) {
        fugenPar.pattern = 0;
    }
    return kComposeDone;
}

int ComposeDriver::OnAmbitus() {
    AmbitusFields ranges;
    ranges.tonsatz = doc_.GetTonsatzAmbitus();
    ranges.variation = doc_.GetVariationsAmbitus();
    ranges.kontrapunkt = doc_.GetKontrapunktAmbitus();
    const std::optional<AmbitusFields> answer = ui_.ShowAmbitus(ranges);
    if (!answer) {
        return kComposeCancelled;
    }
    doc_.GetTonsatzAmbitus() = answer->tonsatz;
    doc_.GetVariationsAmbitus() = answer->variation;
    doc_.GetKontrapunktAmbitus() = answer->kontrapunkt;
    return kComposeDone;
}
