// The report of the shipped accompaniment patterns: each laid over the whole of every corpus chorale
// whose bar it fills with whole bars, as the accompaniment command lays it with "harmonize again" and
// "Adapt harmonization rhythm": the melody harmonised and set by "Score" with the shipped "Pop style" at
// the pattern's harmonic rhythm, then the pattern. Per pattern: the notes written, the checks of the
// music test as counts, the time of one laying, and the voice-leading examination's errors per rule,
// beside the errors of the four-part setting the pattern replaced.
// Usage: varnel_accompaniment_report [-n COUNT] [-t] [-q] [-v] [-d CHORALE]  (-n: the first COUNT
// chorales; -t: the four-part ranges instead of the variation ranges; -q: every chorale harmonised in
// quarters, the pattern's rhythm not taken; -v: every fault found; -d: the first four bars of that
// chorale under every pattern that fits it, as note names, for reading by eye).
#include "engine/formhelpers/FormSpelling.h"
#include "engine/rules/Stimmfuehrungsfehler.h"
#include "forms/accompaniment/Begleitpatternliste.h"
#include "model/values/Lengths.h"
#include "tests/forms/AccompanimentMaterial.h"
#include "tests/forms/FugueMaterial.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The figures of one pattern (or of the four-part setting) over the chorales.
struct Tally {
    int chorales = 0;
    int notes = 0;
    int chordNotes = 0;
    int notChordTones = 0;
    int outOfRange = 0;
    int silentEvents = 0;
    int melodyChanged = 0;
    int notExamined = 0;
    double milliseconds = 0.0;
    std::array<int, Regel::kCount> errors{};
    int settingErrors = 0; ///< errors of the four-part settings the pattern replaced
};

/// Adds the examination's errors per rule to `errors`; false when the score cannot be examined.
bool Examine(CVarnelDoc& doc, std::array<int, Regel::kCount>& errors) {
    const auto violations = composecorpus::Examine(doc, accompmaterial::kPopSchema);
    if (!violations) {
        return false;
    }
    for (const composecorpus::Violation& v : *violations) {
        if (v.warnung == Stimmfuehrungsfehler::kError && v.regel >= 0 && v.regel < Regel::kCount) {
            ++errors[static_cast<std::size_t>(v.regel)];
        }
    }
    return true;
}

int Sum(const std::array<int, Regel::kCount>& errors) {
    int sum = 0;
    for (const int e : errors) {
        sum += e;
    }
    return sum;
}

/// Whole bars of the chorale's metre make up the pattern's repeat part.
bool Fits(const Begleitpattern& pattern, const ChoraleRecord& chorale) {
    const int bar = chorale.metreNumerator * 48 / std::max(chorale.metreDenominator, 1);
    return bar > 0 && pattern.repeatPattern.GetLength() % bar == 0;
}

/// A semitone number as a note name with its octave (middle C = 48 is C4); "-" for a rest.
std::string NoteName(int semitone) {
    static const char* const kNames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
    if (semitone < 0) {
        return "-";
    }
    return std::string(kNames[semitone % 12]) + std::to_string(semitone / 12);
}

/// The first four bars of every voice after the first bar line, one line per voice: each note or rest
/// as its name and length in time units, bars separated by "|".
void Show(const Satzkontext& context, const std::string& id) {
    const int bar = context.GetBarLength();
    const int from = PositiveMod(context.auftakt, bar);
    std::printf("-- %s\n", id.c_str());
    for (int v = 0; v < 4; ++v) {
        std::string line;
        const Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
        for (int t = from; t < from + 4 * bar && t - context.start < grid.GetSize(); ++t) {
            const Note& note = grid[t - context.start];
            if ((t - from) % bar == 0 && t > from) {
                line += "| ";
            }
            if (note.held == 0 || t == from) {
                int length = 1;
                while (t + length - context.start < grid.GetSize() &&
                       grid[t + length - context.start].held != 0 && (t + length - from) % bar != 0) {
                    ++length;
                }
                line += NoteName(note.IsRest() ? -1 : note.GetSemitone(context.tonleiter)) + ":" +
                        std::to_string(length) + " ";
            }
        }
        std::printf("  %d %s\n", v, line.c_str());
    }
}

/// Lays the pattern over the scored chorale, checks and examines it, and puts the score back.
void LayAndExamine(composecorpus::ShippedCompose& compose, CVarnelDoc& doc, const Begleitpattern& pattern,
                   const Ambitus& ranges, const std::string& name, bool verbose, bool show, Tally& tally) {
    const std::vector<composecorpus::SoundingUnit> melody = composecorpus::Sounding(doc, 0);
    const auto begin = std::chrono::steady_clock::now();
    accompmaterial::Laid laid = accompmaterial::LayPattern(doc, pattern, ranges);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - begin;
    if (laid.context == nullptr) {
        ++tally.notExamined;
        return;
    }
    ++tally.chorales;
    tally.milliseconds += elapsed.count();
    const accompmaterial::Check check = accompmaterial::CheckLaid(laid, pattern, ranges);
    tally.notes += check.notes;
    tally.chordNotes += check.checkedChordNotes;
    tally.notChordTones += check.notChordTones;
    tally.outOfRange += check.outOfRange;
    tally.silentEvents += check.silentEvents;
    if (verbose) {
        for (const std::string& fault : check.faults) {
            std::printf("%s, %s: %s\n", name.c_str(), pattern.id.c_str(), fault.c_str());
        }
    }
    doc.PushUndo(CVarnelDoc::kUndoCompose);
    accompmaterial::WriteBack(compose, doc, laid);
    tally.melodyChanged += composecorpus::Sounding(doc, 0) != melody ? 1 : 0;
    tally.notExamined += Examine(doc, tally.errors) ? 0 : 1;
    if (show) {
        Show(*laid.context, pattern.id);
    }
    doc.Undo();
    compose.ui.UpdateAfterEdit(doc);
}

void PrintHeader() {
    std::printf("%-20s %4s %6s %6s %4s %4s %4s %4s %7s |", "pattern", "ch.", "notes", "chord", "non", "out",
                "sil", "mel", "ms");
    for (int r = 0; r < Regel::kCount; ++r) {
        std::printf(" %4d", r);
    }
    std::printf(" |   all | set\n");
}

void PrintRow(const char* label, const Tally& tally) {
    const double mean = tally.chorales > 0 ? tally.milliseconds / tally.chorales : 0.0;
    std::printf("%-20s %4d %6d %6d %4d %4d %4d %4d %7.2f |", label, tally.chorales, tally.notes,
                tally.chordNotes, tally.notChordTones, tally.outOfRange, tally.silentEvents,
                tally.melodyChanged, mean);
    for (const int e : tally.errors) {
        std::printf(" %4d", e);
    }
    std::printf(" | %5d | %4d\n", Sum(tally.errors), tally.settingErrors);
}

} // namespace

int main(int argc, char** argv) {
    int limit = -1;
    bool setting = false;
    bool quarters = false;
    bool verbose = false;
    std::string shown;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-n" && i + 1 < argc) {
            limit = std::atoi(argv[++i]);
        } else if (arg == "-t") {
            setting = true;
        } else if (arg == "-q") {
            quarters = true;
        } else if (arg == "-v") {
            verbose = true;
        } else if (arg == "-d" && i + 1 < argc) {
            shown = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: varnel_accompaniment_report [-n COUNT] [-t] [-q] [-v] [-d CHORALE]\n");
            return 2;
        }
    }
    const fuguematerial::BatchApp app("varnel-accompaniment-report");
    composecorpus::ShippedCompose compose;
    std::string error;
    Begleitpatternliste patterns;
    if (!compose.Load(VARNEL_SOURCE_DATA_DIR, error) ||
        !patterns.LoadFromFile(fs::path(VARNEL_SOURCE_DATA_DIR) / Begleitpatternliste::kFileName)) {
        std::fprintf(stderr, "cannot read the shipped data: %s\n", error.c_str());
        return 1;
    }
    std::vector<fs::path> files = ListChoraleFiles(fs::path(VARNEL_CORPUS_DIR) / "chorales");
    if (limit >= 0 && static_cast<std::size_t>(limit) < files.size()) {
        files.resize(static_cast<std::size_t>(limit));
    }
    std::vector<Tally> tallies(static_cast<std::size_t>(patterns.GetSize()));
    int refused = 0;
    for (const fs::path& file : files) {
        ChoraleRecord chorale;
        if (!LoadChorale(file, chorale, error)) {
            ++refused;
            continue;
        }
        const std::string name = file.stem().string();
        for (int i = 0; i < patterns.GetSize(); ++i) {
            const Begleitpattern& pattern = *patterns.GetAt(i);
            if (!Fits(pattern, chorale)) {
                continue;
            }
            Tally& tally = tallies[static_cast<std::size_t>(i)];
            CVarnelDoc doc;
            const int rhythm = quarters ? 0 : UnitsToSixteenths(pattern.harmonizationRhythm);
            if (!accompmaterial::PrepareChorale(compose, chorale, doc, error, rhythm)) {
                ++refused;
                continue;
            }
            std::array<int, Regel::kCount> settingErrors{};
            Examine(doc, settingErrors);
            tally.settingErrors += Sum(settingErrors);
            const TonsatzAmbitus fourPart = doc.GetTonsatzAmbitus();
            const VariationsAmbitus variation = doc.GetVariationsAmbitus();
            LayAndExamine(compose, doc, pattern, setting ? static_cast<const Ambitus&>(fourPart) : variation,
                          name, verbose, name == shown, tally);
        }
    }
    std::printf("chorales: %zu, refused: %d; ranges: %s; harmonic rhythm: %s\n", files.size(), refused,
                setting ? "four-part setting" : "variation", quarters ? "quarters" : "the pattern's");
    std::printf(
        "ch.: chorales laid (those whose bars the pattern fills), notes: notes written, chord: notes that\n"
        "must be chord tones, non: of those not, out: notes outside the range, sil: sounding events\n"
        "without a note, mel: melody changed, ms: mean time of one laying; then the examination's\n"
        "errors per rule, their sum, and the sum of the four-part settings the patterns replaced\n");
    PrintHeader();
    for (int i = 0; i < patterns.GetSize(); ++i) {
        PrintRow(patterns.GetAt(i)->id.c_str(), tallies[static_cast<std::size_t>(i)]);
    }
    return 0;
}
