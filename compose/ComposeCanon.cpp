// The canon command, the steps it shares with the fugue command, and the dialog host the canon, fugue,
// vary and accompaniment dialogs run their buttons through.
#include "compose/BusyMark.h"
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/figuration/Umspielung.h"
#include "engine/formhelpers/FormMarks.h"
#include "engine/formhelpers/FormSpelling.h"
#include "engine/formhelpers/ScoreClearing.h"
#include "engine/formhelpers/VoiceSection.h"
#include "engine/harmoniser/Harmonisierung.h"
#include "engine/search/Akkordaussetzung.h"
#include "engine/search/AkkordlisteSearch.h"
#include "engine/variation/Variationsgenerator.h"
#include "forms/canon/Kanonkomposition.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/score/CTaktstrich.h"

#include <algorithm>

namespace {

constexpr int kCanonTitleId = 33117;
/// The fifth flag of the variation voices: "no variation" as one of the random choices.
constexpr int kNoVariationFlag = 4;

} // namespace

// ---- the dialogs' buttons ----

void ComposeDriver::RunOptionen() {
    OnOptionen();
}

void ComposeDriver::RunVariationsmodell() {
    OnVariationsmodell();
}

void ComposeDriver::ProposeRhythm(int start, int end, int& varyAccompaniment, int& overlap) {
    // -1 stays when nothing is proposed (no note in the range): the overlap is then left as it is.
    int proposed = -1;
    ProposeRhythm(start, end, doc_.GetKompPar().distance, doc_.GetVarPar().distance, doc_.GetVarPar(),
                  varyAccompaniment, proposed);
    // A subject shorter than the bar's remainder would be overlapped whole, which the fugue dialog's OK
    // refuses: the proposal leaves it a sixteenth.
    if (proposed >= 0) {
        overlap = std::min(proposed, LongestSubjectOverlapOf(start, end));
    }
}

int ComposeDriver::HarmonyRhythm() const {
    return doc_.GetKompPar().distance;
}

int ComposeDriver::VariationRhythm() const {
    return doc_.GetVarPar().distance;
}

bool ComposeDriver::EditTemplates(Formschemaliste& list, std::string& name) {
    if (!ui_.ShowFugenschemata(list, name)) {
        return false;
    }
    // Always the user's copy: the folder of the shipped templates may be read-only.
    if (!list.SaveToFile(GetFugenschemataPaths().user)) {
        ShowMessageBoxId(Formschemaliste::kSaveFailedMessageId, kMbOk | kMbIconExclamation, 0);
    }
    return true;
}

// ---- steps shared by canon and fugue ----

ComposeDriver::FormSubject ComposeDriver::ProposeFormSubject(bool phraseAtLeast) {
    FormSubject subject;
    subject.rangeMode = ProposedRangeMode(subject.firstVoice);
    if (phraseAtLeast && subject.rangeMode != kRangeMarking) {
        subject.rangeMode = kRangePhrase;
    }
    subject.melodyVoice = ChooseMelodyVoice(doc_, ui_.GetMarking(), ui_.GetCaret().inputVoice);
    SetMelodyVoice(subject.melodyVoice);
    GetComposeRange(doc_, ui_, subject.rangeMode, subject.firstVoice, subject.melodyVoice, subject.start,
                    subject.end);
    return subject;
}

std::optional<ComposeDriver::FormSubject> ComposeDriver::BeginForm() {
    ui_.SetWaitCursor();
    if (!PrepareStyle()) {
        ui_.SetArrowCursor();
        return std::nullopt;
    }
    return ProposeFormSubject(true);
}

int ComposeDriver::TakeFormAnswer(bool answered, int melodyVoice, const KeptFormOptions& kept, int& schema) {
    if (!answered || melodyVoice < 0 || melodyVoice >= CVarnelDoc::kVoiceCount) {
        doc_.GetKompPar() = kept.komp;
        doc_.GetVarPar() = kept.var;
        doc_.GetCanonPar() = kept.canon;
        ui_.SetArrowCursor();
        return kComposeCancelled;
    }
    if (!PrepareStyle()) {
        ui_.SetArrowCursor();
        return kComposeNoStyle;
    }
    ui_.SetWaitCursor();
    schema = LoadedSchema();
    SetMelodyVoice(melodyVoice);
    return kComposeDone;
}

int ComposeDriver::PadMelodyToGrid(int schema, int start, int& end, std::unique_ptr<Satzkontext>& context) {
    // Only the grid is needed unless rests go in: the voices of a long score are not read for it.
    context = std::make_unique<Satzkontext>(&doc_);
    if (context->ExtractGrid(doc_.GetKompPar(), doc_.GetVarPar(), schema, Satzkontext::kModusCompose) !=
        Satzkontext::ExtractResult::kOk) {
        context.reset();
        ui_.SetArrowCursor();
        return 0;
    }
    ui_.SetWaitCursor();
    // The offset that puts the first bar line on the harmonic-rhythm grid counted from 0.
    const int offset = context->rasterphase;
    if (offset > 0) {
        // The rests are written through the context of the range; extracting again changes nothing
        // more in the document (its accidentals and ties are already recomputed).
        if (OpenContext(start, end, schema, false, context) != kComposeDone) {
            return 0;
        }
        FillVoiceWithRests(*context, GetMelodyVoice(), 0, offset);
        end += offset;
    }
    return offset;
}

int ComposeDriver::OpenSectionContext(int start, int end, int schema, std::unique_ptr<Satzkontext>& context) {
    // The cut reads the grid, the section and the bar offsets alone: the voices and symbols of a long
    // score are not read for it.
    context = std::make_unique<Satzkontext>(&doc_);
    if (context->ExtractSection(doc_.GetKompPar(), doc_.GetVarPar(), start, end, schema,
                                Satzkontext::kModusCompose) != Satzkontext::ExtractResult::kOk) {
        context.reset();
        ui_.SetArrowCursor();
        return kComposeNoChord;
    }
    ui_.SetWaitCursor();
    return kComposeDone;
}

void ComposeDriver::VaryAccompaniment(Satzkontext& context, int voiceCount, int& start, int end, int schema) {
    const int melody = GetMelodyVoice();
    const VoiceFlags taking = SelectVoicesToSet(voiceCount, melody, doc_.GetKompPar().narrow);
    VarPar accompaniment = doc_.GetVarPar();
    accompaniment.choice = 1;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        accompaniment.is_var_voice[static_cast<std::size_t>(v)] =
            taking[static_cast<std::size_t>(v)] && v != melody;
    }
    accompaniment.is_var_voice[kNoVariationFlag] = 0;
    ExtractAtVariationRhythm(context, accompaniment, start, start, end, schema, melody);
    Variationsgenerator(&context, accompaniment, doc_.GetVariationsAmbitus(), start, end);
}

void ComposeDriver::PrefixTitle(int prefixId) {
    const std::string prefix = LoadStringText(prefixId);
    const std::string& title = doc_.GetScoreTitle();
    if (title.rfind(prefix, 0) != 0) {
        doc_.SetScoreTitle(prefix + " " + title);
    }
}

// ---- the canon ----

int ComposeDriver::OnKanon() {
    const std::optional<FormSubject> proposed = BeginForm();
    if (!proposed) {
        return kComposeNoStyle;
    }
    const int firstVoice = proposed->firstVoice;
    int start = proposed->start;
    int end = proposed->end;
    // The dialog's buttons change the composing and variation options at once: kept for Cancel.
    const KeptFormOptions kept{doc_.GetKompPar(), doc_.GetVarPar(), doc_.GetCanonPar()};
    const CanonPar& keptCanon = kept.canon;
    KanonFields preset;
    preset.rangeMode = proposed->rangeMode;
    preset.melodyVoice = proposed->melodyVoice;
    preset.varyAccompaniment = keptCanon.obbligati;
    preset.entryCount = keptCanon.nr_of_voices;
    preset.entryVoice = keptCanon.voice_cue;
    preset.entryForm = keptCanon.theme;
    preset.cueInterval = keptCanon.cue_intervall;
    preset.maxLength = keptCanon.max_time;
    preset.rangeStart = start;
    preset.rangeEnd = end;

    const std::optional<KanonFields> answer = ui_.ShowKanon(preset, *this);
    int schema = 0;
    if (const int result =
            TakeFormAnswer(answer.has_value(), answer ? answer->melodyVoice : -1, kept, schema);
        result != kComposeDone) {
        return result;
    }
    const int melody = GetMelodyVoice();

    CanonPar& canon = doc_.GetCanonPar();
    canon.obbligati = answer->varyAccompaniment;
    canon.nr_of_voices = answer->entryCount;
    bool changedSubject = false;
    for (int i = 0; i < std::clamp(answer->entryCount, 0, CanonPar::kVoiceCount); ++i) {
        const auto e = static_cast<std::size_t>(i);
        canon.voice_cue[e] = answer->entryVoice[e];
        canon.theme[e] = answer->entryForm[e];
        changedSubject = changedSubject || answer->entryForm[e] != 0;
    }
    canon.cue_intervall = answer->cueInterval;
    canon.max_time = answer->maxLength;
    GetComposeRange(doc_, ui_, answer->rangeMode, firstVoice, melody, start, end);

    BusyMark busy(doc_, CVarnelDoc::kUndoCanon);
    std::unique_ptr<Satzkontext> context;
    const int offset = PadMelodyToGrid(schema, start, end, context);
    if (!context) {
        return kComposeNoChord;
    }
    // One bar line where the first one lands after the rests; the cut fits the others. The notes the cut
    // keeps (the section, and a triplet group reaching into it, at most a dotted whole long) keep the
    // pitches they sounded under the bar lines that go.
    constexpr int kLongestGroup = 72;
    const HeldPitches held =
        HoldPitchesBetween(doc_, melody, start - kLongestGroup, end + kLongestGroup, SignRule::kAdd);
    const int firstBar =
        doc_.GetTaktstrichCount() > 0 ? static_cast<int>(doc_.GetTaktstrichTime(0)) : context->GetBarLength();
    doc_.DeleteAllTaktstriche();
    doc_.InsertTaktstrich(static_cast<unsigned>(firstBar + offset), CTaktstrich::kPlain, true);
    if (!SoundsAsHeld(doc_, melody, 0, held)) {
        WriteHeldPitchSigns(doc_, melody, 0, held);
    }
    context.reset();

    if (OpenSectionContext(start, end, schema, context) != kComposeDone) {
        return kComposeNoChord;
    }
    const VoiceSection subject = CutVoiceToSection(*context, melody, start, end);
    const SectionSpan span = RepeatVoiceSection(*context, melody, subject, changedSubject);
    ui_.UpdateAfterEdit(doc_);
    context.reset();
    start = span.start;
    end = span.end;

    if (OpenContext(start, end, schema, false, context) != kComposeDone) {
        return kComposeNoChord;
    }
    // A count from a damaged file is brought into range for the search.
    const int voices = std::clamp(canon.nr_of_voices, 1, CanonPar::kVoiceCount);
    FourPartSetting setting = SetFourParts(*context, start, end, voices, true, Mode());
    if (canon.obbligati != 0) {
        VaryAccompaniment(*context, voices, start, end, schema);
        context->WriteVoices(start, end, -1);
    } else {
        context->WriteVoices(start, end, melody);
    }
    ClearDocument(*context);
    ui_.UpdateAfterEdit(doc_);

    const int sectionStart = subject.firstOnset;
    const int sectionEnd = subject.voiceLength;
    if (const int bar = context->GetBarLength(); bar > 0) {
        canon.max_time = std::max(canon.max_time, (sectionEnd - sectionStart) / bar);
    }
    // Both stay 0 when the subject is empty: then nothing is composed and no bar line is set.
    int total = 0;
    int cycle = 0;
    Kanonkomposition(*context, doc_.GetKompPar(), doc_.GetKontrapunktAmbitus(), canon, sectionStart,
                     sectionEnd, melody, total, cycle);
    if (total > 0) {
        SetRepeatBarLines(*context, cycle, total - sectionEnd);
        SetEndBarLine(*context, total);
        context->WriteVoices(0, total, -1);
    }
    PrefixTitle(kCanonTitleId);

    setting = FourPartSetting();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}
