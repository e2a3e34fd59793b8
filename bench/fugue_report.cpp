// The report of the shipped fugue templates and of canons on several subjects: each fugue composed as the
// fugue command composes it (material set with the shipped "Pop style"), its chords recognised by the
// harmonic analysis and its voices examined by the voice-leading examination; errors per rule.
#include "engine/analysis/Harmonieanalyse.h"
#include "engine/rules/Stimmfuehrungsfehler.h"
#include "forms/canon/Kanonkomposition.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/options/CanonPar.h"
#include "tests/forms/FugueMaterial.h"
#include "tools/chorales/ChoraleDocument.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Errors per rule, how many harmonic-rhythm steps the analysis found a chord in, and the parallel
/// fifths and octaves between any two voices from one onset to the next (counted directly, so that
/// two-voice textures, in which the analysis names no chord, are judged too).
struct RuleCounts {
    // Indexed by rule number. The braces set all entries to zero, which the counting relies on,
    // since it only ever adds.
    std::array<int, Regel::kCount> errors{};
    int steps = 0;
    int chords = 0;
    int fifths = 0;
    int octaves = 0;
};

/// Counts parallel fifths and octaves between every pair of voices of the grids, from each unit where
/// some voice starts a note to the next such unit.
void CountParallels(const std::array<Notenliste, 4>& voices, const Tonleiter& key, RuleCounts& counts) {
    // The voices may differ in length, so the walk goes to the end of the longest one.
    int length = 0;
    for (const Notenliste& voice : voices) {
        length = std::max(length, voice.GetSize());
    }
    // Past its end a voice counts as resting. This lets a short voice be compared up to the end of
    // the longest without reading outside its grid.
    const auto semitone = [&](std::size_t v, int u) {
        return u < voices[v].GetSize() ? voices[v][u].GetSemitone(key) : Note::kRestSemitone;
    };
    // Stays negative until the first onset, which has nothing before it to be compared with.
    int previous = -1;
    for (int u = 0; u < length; ++u) {
        bool onset = false;
        for (const Notenliste& voice : voices) {
            // A unit with held equal to 0 is the one in which a note starts; the units that
            // continue it do not count. A voice falling silent is no onset either.
            onset = onset || (u < voice.GetSize() && voice[u].held == 0 && !voice[u].IsRest());
        }
        if (!onset) {
            continue;
        }
        if (previous >= 0) {
            // Takes each pair once, which makes six pairs for four voices. With onsets at units 0,
            // 6 and 12, the sounds at 6 are compared with those at 0, and those at 12 with those
            // at 6.
            for (std::size_t i = 0; i < voices.size(); ++i) {
                for (std::size_t j = i + 1; j < voices.size(); ++j) {
                    const int kind = Note::ParallelKindOfSemitones(
                        semitone(i, u), semitone(i, previous), semitone(j, u), semitone(j, previous), false);
                    counts.fifths += kind == Note::kFifthParallel ? 1 : 0;
                    counts.octaves += kind == Note::kOctaveParallel ? 1 : 0;
                }
            }
        }
        // Moves on at onsets only, so the units in between, where notes are merely held, do not
        // hide a parallel movement.
        previous = u;
    }
}

/// The errors (not warnings) per rule of the examination of `doc` over [0, length), after the analysis
/// has written the chords it recognises; false when the score cannot be examined.
bool ExamineComposed(composecorpus::ShippedCompose& compose, CVarnelDoc& doc, int length,
                     RuleCounts& counts) {
    // The order matters: the onsets get their symbols before the analysis is made, and the
    // document is brought up to date after each change, so that the analysis and then the
    // examination read its current state.
    doc.AddFunktionenForOnsets();
    compose.ui.UpdateAfterEdit(doc);
    int from = 0;
    Harmonieanalyse analysis(&doc, doc.GetKompPar(), from, length, fuguematerial::kPopSchema);
    analysis.WriteFunktionen();
    for (const Harmonie& harmonie : analysis.harmonien) {
        ++counts.steps;
        // A negative entry means that no chord was recognised. The step still counts, so 12
        // recognised chords in 16 steps are printed as 12/16.
        counts.chords += harmonie.schemaeintrag >= 0 ? 1 : 0;
    }
    compose.ui.UpdateAfterEdit(doc);
    const auto violations = composecorpus::Examine(doc, fuguematerial::kPopSchema);
    // The steps and chords counted up to here remain in the counts even when the examination gives
    // no result.
    if (!violations) {
        return false;
    }
    for (const composecorpus::Violation& v : *violations) {
        // The range check protects the array index; an error whose rule number lies outside the
        // table is left out of the counts.
        if (v.warnung == Stimmfuehrungsfehler::kError && v.regel >= 0 && v.regel < Regel::kCount) {
            ++counts.errors[static_cast<std::size_t>(v.regel)];
        }
    }
    return true;
}

// Adds up the rule errors for the "all" column. The directly counted fifths and octaves are not
// part of it.
int Sum(const RuleCounts& counts) {
    int sum = 0;
    for (const int c : counts.errors) {
        sum += c;
    }
    return sum;
}

/// Notes of the result outside the counterpoint ranges.
int OutOfRange(const std::array<Notenliste, 4>& voices, const Ambitus& ranges, const Tonleiter& key) {
    int outside = 0;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        // The grid holds one entry per time unit, so the result is a number of units: a quarter
        // note lying outside its range adds 12.
        for (const Note& note : voices[v]) {
            const int s = note.GetSemitone(key);
            // Both limits belong to the range, so a note exactly on the lowest or highest pitch is
            // inside. Rests are passed over.
            outside += !note.IsRest() && (s < ranges.min_pitch[v] || s > ranges.max_pitch[v]) ? 1 : 0;
        }
    }
    return outside;
}

struct Subject {
    std::string name;
    ChoraleRecord record;
};

// The two built-in subjects are there in any case. A chorale that cannot be read has its reason
// printed and is left out, so the report goes on with fewer subjects.
std::vector<Subject> Subjects() {
    std::vector<Subject> subjects{{"hand-written (C, 4/4, 2 bars)", fuguematerial::HandWrittenSubject()},
                                  {"eight bars (C, 4/4)", fuguematerial::EightBarSubject()}};
    for (const char* name : {"chor003", "chor017", "chor028"}) {
        ChoraleRecord record;
        std::string error;
        if (LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / (std::string(name) + ".json"), record,
                        error)) {
            subjects.push_back({std::string(name) + " first phrase", fuguematerial::FirstPhrase(record)});
        } else {
            std::printf("%s\n", error.c_str());
        }
    }
    return subjects;
}

void Add(RuleCounts& total, const RuleCounts& counts) {
    for (std::size_t r = 0; r < total.errors.size(); ++r) {
        total.errors[r] += counts.errors[r];
    }
    total.steps += counts.steps;
    total.chords += counts.chords;
    total.fifths += counts.fifths;
    total.octaves += counts.octaves;
}

// The label is padded to 60 characters, matching the heading, where "rules:" and 54 blanks make 60
// as well. Each rule then takes four columns in both. A longer label is not cut but pushes its row
// to the right, so a change of width has to be made in both places.
void PrintRules(const char* label, const RuleCounts& counts) {
    std::printf("%-60s", label);
    for (const int c : counts.errors) {
        std::printf(" %3d", c);
    }
    std::printf(" | %4d | %4d/%4d | %3d %3d\n", Sum(counts), counts.chords, counts.steps, counts.fifths,
                counts.octaves);
}

} // namespace

// Ends with 1 only when the shipped data cannot be read. Failures with a single subject, template
// or canon do not stop the report.
int main() {
    const fuguematerial::BatchApp app("varnel-fugue-report");
    composecorpus::ShippedCompose compose;
    std::string error;
    Formschemaliste shipped;
    if (!compose.Load(VARNEL_SOURCE_DATA_DIR, error) ||
        !shipped.LoadFromFile(fs::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml")) {
        std::fprintf(stderr, "cannot read the shipped data: %s\n", error.c_str());
        return 1;
    }
    const std::vector<Subject> subjects = Subjects();
    std::printf("rules:%54s", "");
    for (int r = 0; r < Regel::kCount; ++r) {
        std::printf(" %3d", r);
    }
    std::printf(" |  all | chords/steps | p5  p8\n");
    // Kept apart so that the errors the subject brings along can be compared with those found in
    // the fugues and canons made from it.
    RuleCounts fugueTotal{};
    RuleCounts subjectTotal{};
    RuleCounts canonTotal{};
    for (const Subject& subject : subjects) {
        std::printf("== %s\n", subject.name.c_str());
        // The subject alone, set by "Score": the errors the material brings with it.
        {
            CVarnelDoc doc;
            doc.OnNewDocument();
            RuleCounts counts{};
            // When the subject cannot be filled in or set, the counts stay at zero and the row is
            // still printed.
            if (FillDocument(subject.record, doc, ChoraleVoices::kMelody, error)) {
                compose.layouter.LayoutScore(doc);
                if (compose.Score(doc) == kComposeDone) {
                    compose.ui.UpdateAfterEdit(doc);
                    // Built for its grids and scale, which the parallel count needs; nothing is
                    // composed with it. The count comes before the examination, which adds symbols
                    // to the document.
                    Satzkontext set(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, doc.GetScoreLength(),
                                    fuguematerial::kPopSchema, Satzkontext::kModusCompose);
                    CountParallels(set.stimmen, set.tonleiter, counts);
                    ExamineComposed(compose, doc, doc.GetScoreLength(), counts);
                }
            }
            PrintRules("  subject set by Score", counts);
            Add(subjectTotal, counts);
        }
        for (int i = 0; i < shipped.GetSize(); ++i) {
            // Every run works on its own copy, so whatever composing does to a template cannot
            // carry over to the next subject. The document is new for each template for the same
            // reason.
            const std::unique_ptr<Formschema> schema = shipped.GetAt(i)->Clone();
            CVarnelDoc doc;
            doc.OnNewDocument();
            RuleCounts counts{};
            // Cut to 44 characters to leave room within the 60 columns for the number of bars
            // added below.
            std::string label = "  " + schema->Bezeichnung.substr(0, 44);
            if (!FillDocument(subject.record, doc, ChoraleVoices::kMelody, error)) {
                std::printf("%s: %s\n", label.c_str(), error.c_str());
                continue;
            }
            const fuguematerial::FugueOutcome fugue =
                fuguematerial::ComposeFugue(compose, doc, *schema, FugenPar{});
            // A fugue that fails gets a line with the reason in place of its counts and does not
            // enter the totals.
            if (!fugue.error.empty()) {
                std::printf("%s: %s\n", label.c_str(), fugue.error.c_str());
                continue;
            }
            const int outside = OutOfRange(fugue.result, doc.GetKontrapunktAmbitus(), fugue.key);
            CountParallels(fugue.result, fugue.key, counts);
            ExamineComposed(compose, doc, fugue.length, counts);
            // Whole bars of 48 units, the length of a 4/4 bar. The integer division drops a bar
            // that is only begun: 420 units give 8 bars. The range remark appears only if
            // something lies outside.
            label += " (" + std::to_string(fugue.length / 48) + " bars" +
                     (outside > 0 ? ", " + std::to_string(outside) + " out of range" : "") + ")";
            PrintRules(label.c_str(), counts);
            Add(fugueTotal, counts);
        }
        // Each number of voices starts from a new document with the subject set afresh, because
        // the canon is later written over it. If filling in or setting fails, this canon is passed
        // over without a row.
        for (int n = 2; n <= 4; ++n) {
            CVarnelDoc doc;
            doc.OnNewDocument();
            RuleCounts counts{};
            if (!FillDocument(subject.record, doc, ChoraleVoices::kMelody, error)) {
                continue;
            }
            compose.layouter.LayoutScore(doc);
            if (compose.Score(doc) != kComposeDone) {
                continue;
            }
            compose.ui.UpdateAfterEdit(doc);
            const int end = doc.GetScoreLength();
            Satzkontext context(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, end, fuguematerial::kPopSchema,
                                Satzkontext::kModusCompose);
            CanonPar canon;
            canon.nr_of_voices = n;
            int total = 0;
            int cycle = 0;
            // The constructor composes at once: it leaves the voices in the grids of the context
            // and the length in total. The document still holds the subject at this point.
            Kanonkomposition composer(context, doc.GetKompPar(), doc.GetKontrapunktAmbitus(), canon, 0, end,
                                      0, total, cycle);
            // Ranges and parallels are taken from the grids, so they can be counted before the
            // canon is in the document.
            const int outside = OutOfRange(context.stimmen, doc.GetKontrapunktAmbitus(), context.tonleiter);
            CountParallels(context.stimmen, context.tonleiter, counts);
            // The examination reads the document, not the grids, so the canon has to be written
            // there first. Clearing comes before writing so that no notes of the subject remain
            // among those of the canon, and the update after it lets the analysis see the new
            // notes.
            ClearDocument(context);
            context.WriteVoices(0, total, -1);
            compose.ui.UpdateAfterEdit(doc);
            ExamineComposed(compose, doc, total, counts);
            const std::string label =
                "  canon of " + std::to_string(n) + " voices (" + std::to_string(total / 48) + " bars" +
                (outside > 0 ? ", " + std::to_string(outside) + " out of range" : "") + ")";
            PrintRules(label.c_str(), counts);
            Add(canonTotal, counts);
        }
    }
    // The totals cover the rows printed above; fugues and canons that were passed over add
    // nothing.
    std::printf("== totals\n");
    PrintRules("  every subject set by Score", subjectTotal);
    PrintRules("  every fugue of every shipped template", fugueTotal);
    PrintRules("  every canon", canonTotal);
    // Called while the composer's data and the application still exist, since both are destroyed
    // when main returns.
    ForgetPreparedStil();
    return 0;
}
