// The variation commands: a phrase varied by the voices a dialog chooses, the whole piece set and its
// melody varied, and the rhythm proposal of the canon and fugue dialogs.
#include "compose/BusyMark.h"
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/figuration/Umspielung.h"
#include "engine/formhelpers/ScoreClearing.h"
#include "engine/harmoniser/Harmonisierung.h"
#include "engine/search/Akkordaussetzung.h"
#include "engine/variation/Variationsgenerator.h"
#include "model/app/CVarnelApp.h"
#include "model/score/CNotePause.h"
#include "model/values/Lengths.h"
#include "model/values/Taktart.h"
#include "styles/Variationsstilliste.h"

#include <algorithm>

namespace {

/// Below this share of short notes (in percent) the accompaniment is worth varying.
constexpr int kShortNotePercent = 34;

/// The time signature with common time as 4/4 and alla breve as 2/2.
void NormalMetre(const CVarnelDoc& doc, int& numerator, int& denominator) {
    doc.GetTaktart(numerator, denominator);
    const Taktart metre = Taktart::FromSignature(numerator, denominator);
    numerator = metre.numerator;
    denominator = metre.denominator;
}

/// Both rhythms in sixteenths for a time signature; -1 for a denominator without a rule.
int RhythmForMetre(int numerator, int denominator) {
    switch (denominator) {
    case 1:
    case 2:
        return 8;
    case 4:
        return 4;
    case 8:
        // Multiples of three are tested before odd numbers: 9/8 and 3/8 give 6, 5/8 gives 2 and
        // 4/8 gives 4.
        return numerator % 3 == 0 ? 6 : (numerator % 2 != 0 ? 2 : 4);
    case 16:
        return numerator % 3 == 0 ? 3 : 2;
    default:
        // The caller accepts only a value above 0, so for such a denominator both of its rhythms
        // stay as they were.
        return -1;
    }
}

} // namespace

void ComposeDriver::GetMetre(int& numerator, int& denominator) const {
    NormalMetre(doc_, numerator, denominator);
}

// Takes both rhythms from the metre, fits the variation style to them, then walks the melody in
// [start, end) to judge its share of short notes and its upbeat. The rhythms, the style and
// remainder change only where a rule applies, so the caller must initialise them; finer is written
// on each call.
void ComposeDriver::ProposeRhythm(int start, int end, int& harmonyRhythm, int& variationRhythm,
                                  VarPar& varPar, int& finer, int& remainder) const {
    int numerator = 4;
    int denominator = 4;
    NormalMetre(doc_, numerator, denominator);
    if (const int rhythm = RhythmForMetre(numerator, denominator); rhythm > 0) {
        harmonyRhythm = rhythm;
        variationRhythm = rhythm;
    }

    const Variationsstilliste& styles = GetVariationsstilliste();
    // GetAt clamps, so an unknown style name reads the first style. The lower bound of 1 keeps a
    // motif length of 0 from becoming a divisor.
    int divisor = std::max(styles.GetAt(styles.FindStil(varPar.style)).motifLength, 1);
    // A motif has to fit the rhythm a whole number of times. With rhythm 4 and motif length 3 a
    // remainder of 1 is left, so the first style in list order with a length such as 1, 2 or 4
    // takes over. If none fits, style and divisor stay.
    if (variationRhythm % divisor != 0) {
        for (int i = 0; i < styles.GetSize(); ++i) {
            const int motif = styles.GetAt(i).motifLength;
            if (motif > 0 && variationRhythm % motif == 0) {
                varPar.style = styles.GetAt(i).name;
                divisor = motif;
                break;
            }
        }
    }

    // A note counts as short when it lasts at most one motif step of the variation rhythm.
    const int shortLength = variationRhythm * kUnitsPerSixteenth / divisor;
    const int melody = GetMelodyVoice();
    int notes = 0;
    int shortNotes = 0;
    int firstNote = -1;
    if (melody >= 0 && melody < CVarnelDoc::kVoiceCount) {
        // Elements are walked from the start of the voice because an onset is known only as the
        // sum of the lengths before it.
        int time = 0;
        for (int i = 0; i < doc_.GetNotePauseCount(melody) && time < end; ++i) {
            const CNotePause& element = doc_.GetNotePause(melody, i);
            if (element.IsPlaceholder()) {
                continue;
            }
            // Only notes that begin inside the range count; one held over from before start does
            // not. Rests move the time on but stay out of the share.
            if (time >= start && !element.IsRest()) {
                ++notes;
                shortNotes += element.length <= shortLength ? 1 : 0;
                if (firstNote < 0) {
                    firstNote = time;
                }
            }
            time += element.length;
        }
    }
    // Multiplying out avoids rounding a percentage: 1 short note of 3 gives 100 < 102 and sets 1,
    // 4 of 10 give 400 against 340 and set 0. A rhythm of 2 or less is never made finer.
    finer = notes > 0 && variationRhythm > 2 && shortNotes * 100 < kShortNotePercent * notes ? 1 : 0;
    if (firstNote < 0 || denominator <= 0) {
        return;
    }
    // The length of the upbeat rest is taken off the end, and what then exceeds whole bars, or
    // half bars for an even numerator, is the remainder. In 4/4 a bar is 48 and the modulus 24:
    // start 0, first note at 12 and end 96 leave 84 % 24 = 12 units, a quarter note.
    const int offset = firstNote - start;
    const int bar = numerator * 48 / denominator;
    const int modulus = numerator % 2 != 0 ? bar : bar / 2;
    if (modulus > 0) {
        // In C++ the remainder of a negative number is negative; adding the modulus and reducing
        // again brings it into 0 to modulus - 1.
        remainder = ((end - offset) % modulus + modulus) % modulus / kUnitsPerSixteenth;
    }
}

void ComposeDriver::ExtractAtVariationRhythm(Satzkontext& context, const VarPar& varPar, int& start,
                                             int savedStart, int end, int schema, int melodyVoice,
                                             bool harmonised) {
    // The distance counts sixteenths, hence the factor. With equal steps the context is used as it
    // stands: nothing is written back and start is not reset.
    if (varPar.distance * kUnitsPerSixteenth == context.schritt) {
        return;
    }
    // The results so far go into the score before the context is extracted anew. A caller with a
    // melody voice has its voices written; one passing -1 has at most new harmony symbols to keep.
    if (melodyVoice >= 0) {
        WriteBackVoices(context, start, end, melodyVoice, true);
    } else if (harmonised) {
        // The new harmonies replace the range's symbols: written beside them, they would stand as
        // further columns and push every later symbol on.
        context.ReplaceFunktionen(start, end);
        ui_.RepaintScore(doc_);
        doc_.TrimFunktionen(false);
    }
    ui_.UpdateAfterEdit(doc_);
    // start is a reference, so the caller's generator and final write-back use the same start as
    // this extraction.
    start = savedStart;
    context.Extract(doc_.GetKompPar(), varPar, start, end, schema, Satzkontext::kModusVariation);
}

int ComposeDriver::OnVariieren() {
    ui_.SetWaitCursor();
    const FormSubject proposed = ProposeFormSubject(false);
    const int firstVoice = proposed.firstVoice;
    int start = proposed.start;
    int end = proposed.end;
    VariationFields preset;
    preset.rangeMode = proposed.rangeMode;
    preset.melodyVoice = proposed.melodyVoice;
    // Harmonising is proposed only when the range holds no symbols that could carry the variation.
    preset.harmonizeAgain = !HasFunktionenInRange(doc_, start, end);
    const VarPar& current = doc_.GetVarPar();
    preset.varyingMode = current.choice;
    preset.fixedVoice = current.voice;
    std::copy(current.is_var_voice.begin(), current.is_var_voice.end(), preset.voiceFlags.begin());
    preset.pattern = current.alteration;

    // The driver serves as host of the dialog's buttons, which can change the document's options
    // during this call. The variation rhythm is therefore read only afterwards.
    const std::optional<VariationFields> answer = ui_.ShowVariation(preset, *this);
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
    VarPar& varPar = doc_.GetVarPar();
    // A group the dialog left without a choice keeps the stored value.
    if (answer->varyingMode >= 0) {
        varPar.choice = answer->varyingMode;
    }
    if (answer->fixedVoice >= 0 && answer->fixedVoice < CVarnelDoc::kVoiceCount) {
        varPar.voice = static_cast<std::int8_t>(answer->fixedVoice);
    }
    // Flags and pattern are stored whatever the mode, so they are there again when the user
    // returns to it.
    std::copy(answer->voiceFlags.begin(), answer->voiceFlags.end(), varPar.is_var_voice.begin());
    varPar.alteration = answer->pattern;

    RaiseMelodyVolume(doc_);
    // The answer may name another range mode or melody voice than the proposal, so the range is
    // worked out again. The melody voice is set beforehand because the range is cut to its length.
    GetComposeRange(doc_, ui_, answer->rangeMode, firstVoice, GetMelodyVoice(), start, end);
    const int savedStart = start;

    BusyMark busy(doc_, CVarnelDoc::kUndoVary);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, true, context); opened != kComposeDone) {
        return opened;
    }
    if (answer->harmonizeAgain) {
        // The harmonies stay in the context.
        Harmonise(*context, start, end).reset();
    }
    // With -1 no voice is written here, only the new symbols if the range was harmonised again.
    ExtractAtVariationRhythm(*context, varPar, start, savedStart, end, schema, -1, answer->harmonizeAgain);
    // The generator does its work in its constructor: no further call on it precedes the
    // write-back.
    auto generator =
        std::make_unique<Variationsgenerator>(context.get(), varPar, doc_.GetVariationsAmbitus(), start, end);
    if (answer->harmonizeAgain) {
        WriteBackVoices(*context, start, end, -1, true);
    } else {
        WriteBackVoicesKeepingSymbols(*context, start, end, -1, true);
    }

    // The generator holds a plain pointer to the context, so it has to go first.
    generator.reset();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}

// Sets the whole piece in parts and then varies its melody, without asking anything. Both steps
// use one context, which is extracted again in between when the variation rhythm differs from its
// step.
int ComposeDriver::OnTonsatzvariation() {
    ui_.SetWaitCursor();
    if (!PrepareStyle()) {
        ui_.SetArrowCursor();
        return kComposeNoStyle;
    }
    const int schema = LoadedSchema();
    SetMelodyVoice(ChooseMelodyVoice(doc_, ui_.GetMarking(), ui_.GetCaret().inputVoice));
    const int melody = GetMelodyVoice();
    RaiseMelodyVolume(doc_);
    int start = 0;
    int end = 0;
    // The first voice matters only for a marked range, so -1 has no effect here.
    GetComposeRange(doc_, ui_, kRangeAll, -1, melody, start, end);
    const int savedStart = start;

    BusyMark busy(doc_, CVarnelDoc::kUndoPhraseVariation);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, true, context); opened != kComposeDone) {
        return opened;
    }
    FourPartSetting setting =
        SetFourParts(*context, start, end, doc_.GetKompPar().nr_of_voices, false, Mode());

    // The melody voice is the one varied; the document's variation options stay as they are.
    VarPar melodyVariation = doc_.GetVarPar();
    // Mode 0 varies one fixed voice, here the melody, whatever mode and voices were last chosen
    // for "Vary".
    melodyVariation.choice = 0;
    melodyVariation.voice = static_cast<std::int8_t>(melody);
    ExtractAtVariationRhythm(*context, melodyVariation, start, savedStart, end, schema, melody);
    auto generator = std::make_unique<Variationsgenerator>(context.get(), melodyVariation,
                                                           doc_.GetVariationsAmbitus(), start, end);
    WriteBackVoices(*context, start, end, -1, true);
    // The cadence records are read from the context, so this has to come before its reset.
    AddKadenzAnnotations(doc_, services_.kadenzliste, context->kadinfos);

    generator.reset();
    // Assigning an empty setting releases what it holds while the context still exists; left
    // alone, it would last until the method returns.
    setting = FourPartSetting();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}
