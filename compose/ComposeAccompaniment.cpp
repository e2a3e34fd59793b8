// The accompaniment pattern command: a pattern of the library laid under the melody, with the pattern's
// harmonic rhythm, tempo and instrument taken over when asked.
#include "compose/BusyMark.h"
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/formhelpers/ScoreClearing.h"
#include "engine/harmoniser/Harmonisierung.h"
#include "forms/accompaniment/Begleitpatternliste.h"
#include "forms/accompaniment/Begleitsatz.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/values/Lengths.h"

namespace {

constexpr int kJazzSchema = 3;
/// "You should give a melody for the selected harmonization style."
constexpr int kNoMelodyMessageId = 33079;
constexpr int kMillisecondsPerMinute = 60000;

/// The pattern the dialog opens with: the one the document used last, else the first that fits its
/// bar; the library's first when neither is found.
int PresetPattern(const Begleitpatternliste& patterns, CVarnelDoc& doc) {
    int index = -1;
    if (doc.GetVarPar().accomp_style.empty()) {
        int numerator = 4;
        int denominator = 4;
        // Common time and alla breve pass their codes, which count as even.
        doc.GetTaktart(numerator, denominator);
        index = patterns.FindForBeats(numerator);
    } else {
        index = patterns.FindById(doc.GetVarPar().accomp_style);
    }
    return index >= 0 ? index : 0;
}

/// The sound the accompanying voices would get: the playback library's current default, with the
/// pattern's instrument looked up on its device.
TuneVoiceSettings PatternSound(const CVarnelDoc& doc, const Begleitpattern& pattern) {
    TuneVoiceSettings sound;
    sound.Init();
    doc.FetchDefaultSoundSettings(sound);
    if (const CVarnelApp* app = GetVarnelApp()) {
        app->LookupInstrument(sound.GetDeviceName(), pattern.instrument, sound);
    }
    return sound;
}

} // namespace

int ComposeDriver::OnBegleitmuster() {
    Begleitpatternliste* library = GetBegleitpatternliste();
    if (library == nullptr || !library->LoadIfEmpty()) {
        return kComposeCancelled;
    }
    if (library->IsEmpty()) {
        // A library without a usable pattern leaves the dialog nothing to offer.
        ShowMessageBoxId(Begleitpatternliste::kLoadFailedMessageId, kMbOk | kMbIconExclamation, 0);
        return kComposeCancelled;
    }
    int firstVoice = -1;
    BegleitPatFields preset;
    preset.patternIndex = PresetPattern(*library, doc_);
    const Begleitpattern& proposed = *library->GetAt(preset.patternIndex);
    preset.rangeMode = ProposedRangeMode(firstVoice);
    preset.melodyVoice = ChooseMelodyVoice(doc_, ui_.GetMarking(), ui_.GetCaret().inputVoice);
    SetMelodyVoice(preset.melodyVoice);
    int start = 0;
    int end = 0;
    GetComposeRange(doc_, ui_, preset.rangeMode, firstVoice, preset.melodyVoice, start, end);
    preset.harmonizeAgain = !HasFunktionenInRange(doc_, start, end);
    preset.rhythm = proposed.harmonizationRhythm / kUnitsPerSixteenth;
    preset.tempo = proposed.tempo;
    preset.adaptRhythm = services_.adaptRhythm;
    preset.adaptTempo = services_.adaptTempo;
    preset.adaptInstruments = services_.adaptInstruments;
    preset.sound = PatternSound(doc_, proposed);

    const std::optional<BegleitPatFields> answer = ui_.ShowBegleitPat(preset, *library, *this);
    if (!answer || answer->melodyVoice < 0 || answer->melodyVoice >= CVarnelDoc::kVoiceCount) {
        ui_.SetArrowCursor();
        return kComposeCancelled;
    }
    ui_.SetWaitCursor();
    int schema = 0;
    if (!SchemaToSet(answer->harmonizeAgain, schema)) {
        return kComposeNoStyle;
    }
    SetMelodyVoice(answer->melodyVoice);
    const int melody = GetMelodyVoice();
    // An index outside the library (it cannot come from the dialog) takes the first pattern.
    const int chosen =
        answer->patternIndex >= 0 && answer->patternIndex < library->GetSize() ? answer->patternIndex : 0;
    const Begleitpattern& pattern = *library->GetAt(chosen);
    doc_.GetVarPar().accomp_style = pattern.id;

    // Tempo and instruments change before the snapshot: undoing the accompaniment keeps them.
    KompPar komp = doc_.GetKompPar();
    services_.adaptRhythm = answer->adaptRhythm;
    services_.adaptTempo = answer->adaptTempo;
    services_.adaptInstruments = answer->adaptInstruments;
    if (answer->adaptRhythm && answer->rhythm > 0) {
        komp.distance = answer->rhythm;
    }
    if (answer->adaptTempo && answer->tempo > 0) {
        doc_.SetTempo(kMillisecondsPerMinute / answer->tempo);
    }
    if (answer->adaptInstruments) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            if (v != melody) {
                doc_.GetVoiceSettings(v) = answer->sound;
            }
        }
    }
    RaiseMelodyVolume(doc_);
    GetComposeRange(doc_, ui_, answer->rangeMode, firstVoice, melody, start, end);

    BusyMark busy(doc_, CVarnelDoc::kUndoRealizeChords);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, true, komp, context); opened != kComposeDone) {
        return opened;
    }
    if (end == 0) {
        // Without a melody the pattern is laid over rests: two repeats and the ending.
        if (schema != kJazzSchema) {
            ShowMessageBoxId(kNoMelodyMessageId, kMbOk | kMbIconExclamation, 0);
        }
        end = 2 * pattern.repeatPattern.GetLength() + pattern.finalPattern.GetLength();
        FillVoiceWithRests(*context, melody, 0, end);
        ui_.UpdateAfterEdit(doc_);
        if (const int opened = OpenContext(start, end, schema, false, komp, context);
            opened != kComposeDone) {
            return opened;
        }
    }
    std::unique_ptr<Harmonisierung> harmoniser;
    if (answer->harmonizeAgain) {
        harmoniser = Harmonise(*context, start, end, komp, Mode());
    }
    context->BuildParameters(start);
    auto renderer =
        std::make_unique<Begleitsatz>(*context, komp, doc_.GetTonsatzAmbitus(), start, end, pattern, melody);
    WriteBackVoices(*context, start, end, melody);

    renderer.reset();
    harmoniser.reset();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}
