// A fugue composed end to end as the fugue command composes it, without window: the subject cut out of
// the melody, every subject variant the template calls for appended by `CopyVoiceShifted` and set by
// "Score" with the shipped "Pop style", then the fugue composer over the whole material and the
// write-back. Shared by the music tests and the fugue report.
#pragma once

#include "engine/context/Satzkontext.h"
#include "engine/formhelpers/FormMarks.h"
#include "engine/formhelpers/ScoreClearing.h"
#include "engine/formhelpers/ShiftedCopy.h"
#include "engine/formhelpers/VoiceSection.h"
#include "forms/fugue/Formschema.h"
#include "forms/fugue/Fugenkomposition.h"
#include "forms/fugue/ThemaabschnittMap.h"
#include "tests/compose/ComposeCorpus.h"
#include "tools/chorales/ChoraleJson.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuguematerial {

/// The chord schema of "Pop style".
constexpr int kPopSchema = 3;

/// The application in test and batch mode (random choices seeded with 0, no message boxes) over a
/// temporary folder, which is removed again at the end. One at a time (the application is process-wide).
class BatchApp {
public:
    explicit BatchApp(const std::string& name)
        : root_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root_ / "user");
        app_.SetProgramFolder(root_.string());
        app_.SetUserFolder((root_ / "user").string());
        app_.SetProgramDataFolder(root_.string());
        app_.SetTestMode(true);
        app_.SetBatchMode(true);
    }
    ~BatchApp() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    BatchApp(const BatchApp&) = delete;
    BatchApp& operator=(const BatchApp&) = delete;

private:
    std::filesystem::path root_;
    CVarnelApp app_;
};

/// A hand-written subject in C major, 4/4, two bars: C G E-F G | A-G-F-E D C, ending on the tonic.
inline ChoraleRecord HandWrittenSubject() {
    ChoraleRecord record;
    record.title = "subject";
    const int tones[][2] = {{72, 12}, {79, 12}, {76, 6}, {77, 6},  {79, 12}, {81, 6},
                            {79, 6},  {77, 6},  {76, 6}, {74, 12}, {72, 12}};
    int t = 0;
    for (const auto& tone : tones) {
        record.voices[0].push_back(ChoraleNote{t, tone[1], tone[0], false});
        t += tone[1];
    }
    record.voices[0].back().fermata = true;
    record.bars = {48, 96};
    for (std::size_t v = 1; v < record.voices.size(); ++v) {
        record.voices[v].push_back(ChoraleNote{0, t, ChoraleNote::kRest, false});
    }
    return record;
}

/// An eight-bar tune in C major, 4/4, two phrases (half close on the dominant, full close on the tonic):
/// the subject of the benchmarks.
inline ChoraleRecord EightBarSubject() {
    ChoraleRecord record;
    record.title = "eight bars";
    const int tones[][2] = {{72, 12}, {76, 12}, {79, 12}, {76, 12}, {77, 12}, {74, 12}, {76, 24},
                            {74, 12}, {72, 12}, {71, 12}, {74, 12}, {76, 12}, {74, 12}, {74, 24},
                            {72, 12}, {76, 12}, {79, 12}, {76, 12}, {77, 12}, {81, 12}, {79, 24},
                            {76, 12}, {77, 6},  {76, 6},  {74, 12}, {71, 12}, {72, 48}};
    int t = 0;
    for (const auto& tone : tones) {
        record.voices[0].push_back(
            ChoraleNote{t, tone[1], tone[0], t + tone[1] == 192 || t + tone[1] == 384});
        t += tone[1];
    }
    for (int bar = 48; bar <= t; bar += 48) {
        record.bars.push_back(bar);
    }
    for (std::size_t v = 1; v < record.voices.size(); ++v) {
        record.voices[v].push_back(ChoraleNote{0, t, ChoraleNote::kRest, false});
    }
    return record;
}

/// The chorale cut after the first fermata of its melody (its first phrase), every voice clipped there.
inline ChoraleRecord FirstPhrase(const ChoraleRecord& chorale) {
    ChoraleRecord phrase = chorale;
    int end = chorale.GetLength();
    for (const ChoraleNote& note : chorale.voices[0]) {
        if (note.fermata) {
            end = note.t48 + note.d48;
            break;
        }
    }
    for (std::vector<ChoraleNote>& voice : phrase.voices) {
        std::vector<ChoraleNote> clipped;
        for (ChoraleNote note : voice) {
            if (note.t48 < end) {
                note.d48 = std::min(note.d48, end - note.t48);
                clipped.push_back(note);
            }
        }
        voice = clipped;
    }
    std::vector<int> bars;
    for (const int bar : chorale.bars) {
        if (bar <= end) {
            bars.push_back(bar);
        }
    }
    phrase.bars = bars;
    return phrase;
}

/// What a fugue run leaves for the checks.
struct FugueOutcome {
    std::string error; ///< empty when the fugue was composed
    int subjectStart = 0;
    int subjectEnd = 0;
    int length = 0;
    Tonleiter key;
    std::array<Notenliste, 4> material; ///< the working material the composer read
    std::array<Notenliste, 4> result;   ///< the fugue the composer wrote
    Themeneinsatzliste entries;
    Formabschnittliste sections;
    std::vector<int> chordPositions; ///< where held chords begin (phrase starts - 1)
};

/// The variant the material offers for a part: with `plainVariants`, a variant in the other mode or
/// inverted reuses the plain one (composing those needs the command's key switch and inversion).
inline ThemaabschnittKey VariantKey(const Formteil& part, const Tonleiter& key, bool plainVariants) {
    ThemaabschnittKey variant = ThemaabschnittKey::Of(part, key);
    if (plainVariants) {
        variant.mode = key.minor;
        variant.umkehrung = 0;
    }
    return variant;
}

/// The working material of a fugue, as the fugue command leaves it before composing.
struct Material {
    std::string error; ///< empty when every variant was set
    int subjectStart = 0;
    int subjectEnd = 0;
    int materialEnd = 0;
    Tonleiter key;
};

/// Cuts the subject out of the soprano of `doc` and appends every subject variant the parts of `schema`
/// call for, each set by "Score"; every part's subject section is set to its variant.
inline Material PrepareMaterial(composecorpus::ShippedCompose& compose, CVarnelDoc& doc, Formschema& schema) {
    constexpr int kMelody = 0;
    Material material;
    compose.layouter.LayoutScore(doc);
    const int scoreEnd = doc.GetScoreLength();
    VoiceSection section;
    {
        Satzkontext cut(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, scoreEnd, kPopSchema,
                        Satzkontext::kModusCompose);
        section = CutVoiceToSection(cut, kMelody, 0, scoreEnd);
        material.key = cut.tonleiter;
    }
    compose.ui.UpdateAfterEdit(doc);
    material.subjectStart = section.firstOnset;
    material.subjectEnd = section.voiceLength;
    material.materialEnd = material.subjectEnd;
    ThemaabschnittMap map;
    for (int i = 0; i < schema.GetCount(); ++i) {
        Formteil& part = *schema.GetAt(i);
        const ThemaabschnittKey variant = VariantKey(part, material.key, true);
        if (const Themaabschnitt* known = map.Find(variant); known != nullptr) {
            part.themaabschnitt = *known;
            continue;
        }
        ShiftedCopyRequest request;
        request.tonal = variant.comes != 0;
        request.minor = variant.mode;
        request.steps = variant.lage;
        request.augment = variant.notenwertaenderung != 0;
        request.voice = kMelody;
        request.delay = section.firstOnset;
        request.endTime = section.voiceLength;
        request.firstIndex = section.firstIndex;
        request.lastIndex = section.count;
        int start = 0;
        int end = material.materialEnd;
        {
            Satzkontext copy(&doc, doc.GetKompPar(), doc.GetVarPar(), material.subjectStart,
                             material.subjectEnd, kPopSchema, Satzkontext::kModusCompose);
            CopyVoiceShifted(copy, request, start, end);
        }
        compose.ui.UpdateAfterEdit(doc);
        ComposeDriver driver(doc, compose.services, compose.ui);
        if (const int result = driver.OnTonsatzKomponieren(kMelody, start, end); result != kComposeDone) {
            material.error = "the variant " + variant.Format() + " was not set: " + std::to_string(result);
            return material;
        }
        compose.ui.UpdateAfterEdit(doc);
        part.themaabschnitt = Themaabschnitt(start, end - start);
        map.Set(variant, part.themaabschnitt);
        material.materialEnd = end;
    }
    return material;
}

/// Composes the fugue of `schema` on the subject that fills the melody voice (soprano) of `doc`, and
/// writes it back into `doc` (entries marked, sections labelled; the caller lays it out again).
inline FugueOutcome ComposeFugue(composecorpus::ShippedCompose& compose, CVarnelDoc& doc, Formschema& schema,
                                 const FugenPar& fugen) {
    constexpr int kMelody = 0;
    FugueOutcome outcome;
    const Material material = PrepareMaterial(compose, doc, schema);
    outcome.error = material.error;
    outcome.subjectStart = material.subjectStart;
    outcome.subjectEnd = material.subjectEnd;
    outcome.key = material.key;
    if (!outcome.error.empty()) {
        return outcome;
    }
    Satzkontext context(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, material.materialEnd, kPopSchema,
                        Satzkontext::kModusCompose);
    if (context.GetExtractResult() != Satzkontext::ExtractResult::kOk) {
        outcome.error = "the material cannot be read";
        return outcome;
    }
    outcome.material = context.stimmen;
    ClearDocument(context);
    {
        Fugenkomposition composer(context, doc.GetKompPar(), doc.GetKontrapunktAmbitus(), fugen, schema,
                                  outcome.subjectStart, outcome.subjectEnd, kMelody, outcome.length,
                                  outcome.entries, outcome.sections);
    }
    outcome.result = context.stimmen;
    for (int p = 0; p < context.phrasen.GetSize(); ++p) {
        outcome.chordPositions.push_back(static_cast<int>(context.phrasen.GetAt(p)) - 1);
    }
    context.WriteVoices(0, outcome.length, -1);
    SetPhraseEndFermatas(context, 0, outcome.length);
    SetEndBarLine(context, outcome.length);
    compose.ui.UpdateAfterEdit(doc);
    MarkThemeneinsaetze(context, ToEntryMarks(outcome.entries));
    LabelFormabschnitte(context, ToSectionMarks(outcome.sections));
    return outcome;
}

} // namespace fuguematerial
