// Making the "Pop style" chord statistics: counting the chord successions of the progression list,
// smoothing them into complete lists and writing them in the chord statistics file format.
#include "tools/popstats/PopStatistics.h"

#include "engine/harmonie/NoteRelations.h"
#include "model/values/Note.h"
#include "model/values/Tonleiter.h"
#include "platform/Assert.h"
#include "platform/WholeFile.h"
#include "tools/popstats/PopChord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <numeric>
#include <system_error>

namespace {

/// Vocabulary indexes of the preceding chords, oldest first.
using Context = std::vector<int>;

/// The chords of one mode in the order the list first names them.
struct Vocabulary {
    std::vector<PopChord> chords;
    std::map<std::string, int> indexOf;
};

/// Weighted counts of the chords, alone and after each context of one to kOrder chords.
struct Counts {
    std::vector<double> alone;
    std::map<Context, std::vector<double>> after;
};

constexpr int kProbabilityDigits = 6;
constexpr double kSmallestWritten = 0.000001;

std::string ModeWord(bool minor) {
    return minor ? "minor" : "major";
}

// The vocabulary index of a symbol, adding the chord when it is new; -1 with an error when the symbol
// is unknown or makes the same harmony as another symbol.
int IndexOf(const std::string& symbol, bool minor, Vocabulary& vocabulary, std::string& error) {
    const auto found = vocabulary.indexOf.find(symbol);
    if (found != vocabulary.indexOf.end()) {
        return found->second;
    }
    std::optional<PopChord> chord = ParsePopChord(symbol, minor, error);
    if (!chord) {
        return -1;
    }
    for (const PopChord& other : vocabulary.chords) {
        if (other.SameHarmonie(*chord)) {
            error = "chords \"" + other.name + "\" and \"" + symbol + "\" are the same harmony";
            return -1;
        }
    }
    const int index = static_cast<int>(vocabulary.chords.size());
    vocabulary.chords.push_back(std::move(*chord));
    vocabulary.indexOf.emplace(symbol, index);
    return index;
}

// Adds one progression's successions. Its weight is shared among its chords, so a long progression
// counts as much as a short one of the same weight. A loop wraps around: its first chords follow its last.
void CountProgression(const std::vector<int>& chords, bool loop, double weight, std::size_t vocabularySize,
                      Counts& counts) {
    const int length = static_cast<int>(chords.size());
    const double share = weight / length;
    for (int i = 0; i < length; ++i) {
        const int chord = chords[static_cast<std::size_t>(i)];
        counts.alone[static_cast<std::size_t>(chord)] += share;
        for (int n = 1; n <= PopStatisticsSettings::kOrder; ++n) {
            if (!loop && i < n) {
                break;
            }
            Context context;
            for (int k = n; k >= 1; --k) {
                context.push_back(chords[static_cast<std::size_t>(((i - k) % length + length) % length)]);
            }
            std::vector<double>& row = counts.after[context];
            row.resize(vocabularySize, 0.0);
            row[static_cast<std::size_t>(chord)] += share;
        }
    }
}

std::vector<double> AloneProbabilities(const Counts& counts) {
    const double total = std::accumulate(counts.alone.begin(), counts.alone.end(), 0.0);
    const double size = static_cast<double>(counts.alone.size());
    std::vector<double> p;
    for (const double count : counts.alone) {
        p.push_back((count + PopStatisticsSettings::kUnigramPrior) /
                    (total + PopStatisticsSettings::kUnigramPrior * size));
    }
    return p;
}

// The probabilities after a context: its counts plus kContextPrior times the probabilities after the
// context without its oldest chord (or without context), so each list names every chord.
std::vector<double> ProbabilitiesAfter(const Counts& counts, const Context& context) {
    const std::vector<double> shorter =
        context.size() <= 1 ? AloneProbabilities(counts)
                            : ProbabilitiesAfter(counts, Context(context.begin() + 1, context.end()));
    const auto found = counts.after.find(context);
    if (found == counts.after.end()) {
        return shorter;
    }
    const std::vector<double>& row = found->second;
    const double total = std::accumulate(row.begin(), row.end(), 0.0);
    std::vector<double> p;
    for (std::size_t c = 0; c < row.size(); ++c) {
        p.push_back((row[c] + PopStatisticsSettings::kContextPrior * shorter[c]) /
                    (total + PopStatisticsSettings::kContextPrior));
    }
    return p;
}

std::string FormatProbability(double p) {
    std::array<char, 64> buffer{};
    const double written = std::max(p, kSmallestWritten);
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), written,
                                         std::chars_format::fixed, kProbabilityDigits);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0.000001");
}

// The statistics lines of one context: every chord, most probable first. Chords are ordered by the
// probability as written, ties in vocabulary order, which is the order the reader keeps them in.
void WriteList(const std::string& context, const std::vector<double>& p, const Vocabulary& vocabulary,
               std::string& out) {
    std::vector<std::pair<std::string, std::size_t>> rows;
    for (std::size_t c = 0; c < p.size(); ++c) {
        rows.emplace_back(FormatProbability(p[c]), c);
    }
    // Fixed-point texts of equal length compare like their values.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() > b.first.size() : a.first > b.first;
    });
    for (const auto& [probability, c] : rows) {
        out += context + '\t' + vocabulary.chords[c].name + '\t' + probability + '\n';
    }
}

std::string FormatNumber(double value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("?");
}

std::string ContextName(const Context& context, const Vocabulary& vocabulary) {
    std::string name;
    for (const int c : context) {
        name += (name.empty() ? "" : ",") + vocabulary.chords[static_cast<std::size_t>(c)].name;
    }
    return name;
}

std::string ChordLine(const PopChord& chord) {
    return chord.name + '\t' + std::to_string(chord.jazz_base) + ' ' + std::to_string(chord.jazz_base_shift) +
           ' ' + chord.jazz_info1 + ' ' + chord.jazz_info2 + ' ' + std::to_string(chord.jazz_bass) + ' ' +
           std::to_string(chord.jazz_bass_shift) + '\n';
}

// Empty when every degree of the mode's scale is a chord tone of enough chords; else the fault.
std::string CheckDegreeCoverage(const Vocabulary& vocabulary, bool minor) {
    Tonleiter key{0, minor ? 1 : 0, 0};
    key.ComputeSignature();
    for (int degree = 1; degree <= 7; ++degree) {
        const Note note{static_cast<int8_t>(degree), 5, 0, 0};
        int chords = 0;
        for (const PopChord& chord : vocabulary.chords) {
            Harmonie harmonie = chord.ToHarmonie();
            harmonie.tonartindex = key.GetIndex();
            chords += FindInHarmonie(note, harmonie, key) != -1 ? 1 : 0;
        }
        if (chords < PopStatisticsSettings::kMinChordsPerDegree) {
            return "scale degree " + std::to_string(degree) + " of " + ModeWord(minor) +
                   " is a tone of only " + std::to_string(chords) + " chords; at least " +
                   std::to_string(PopStatisticsSettings::kMinChordsPerDegree) + " are needed";
        }
    }
    return {};
}

std::string Header(const Vocabulary& vocabulary, int progressionCount, bool minor,
                   const StatisticsNames& names) {
    const std::string scale = minor ? "natural minor" : "major";
    return "# Chord probabilities of \"" + names.style + "\" in " + ModeWord(minor) + " keys.\n" +
           "# Made by the tool popstats from the progression list " + names.list + " (" +
           std::to_string(progressionCount) + " " + ModeWord(minor) + " progressions, " +
           std::to_string(vocabulary.chords.size()) + " chords); run the tool again instead of editing.\n" +
           "# Chord lines: name, root degree and shift against the " + scale +
           " scale, quality text, alteration text, bass degree and shift.\n" + "# N-gram order " +
           std::to_string(PopStatisticsSettings::kOrder) +
           ": probabilities after one and after two preceding chords, and without a context.\n" +
           "# Smoothing: each count without a context plus " +
           FormatNumber(PopStatisticsSettings::kUnigramPrior) + "; each context's counts plus " +
           FormatNumber(PopStatisticsSettings::kContextPrior) +
           " times the probabilities of the next shorter context, so every list names every chord.\n";
}

} // namespace

PopStatisticsResult BuildPopStatistics(const std::vector<PopProgression>& progressions, bool minor,
                                       const StatisticsNames& names) {
    PopStatisticsResult result;
    Vocabulary vocabulary;
    std::vector<std::pair<std::vector<int>, const PopProgression*>> sequences;
    for (const PopProgression& progression : progressions) {
        if (progression.minor != minor) {
            continue;
        }
        std::vector<int> chords;
        for (const std::string& symbol : progression.chords) {
            std::string error;
            const int index = IndexOf(symbol, minor, vocabulary, error);
            if (index < 0) {
                result.message = "Line " + std::to_string(progression.lineNumber) + ": " + error + ".";
                return result;
            }
            chords.push_back(index);
        }
        sequences.emplace_back(std::move(chords), &progression);
    }
    if (sequences.empty()) {
        result.message = "The list holds no " + ModeWord(minor) + " progression.";
        return result;
    }
    if (const std::string fault = CheckDegreeCoverage(vocabulary, minor); !fault.empty()) {
        result.message = "The " + ModeWord(minor) + " chords do not cover the scale: " + fault + ".";
        return result;
    }
    Counts counts;
    counts.alone.assign(vocabulary.chords.size(), 0.0);
    for (const auto& [chords, progression] : sequences) {
        CountProgression(chords, progression->loop, progression->weight, vocabulary.chords.size(), counts);
    }
    const std::vector<double> alone = AloneProbabilities(counts);
    const std::size_t best =
        static_cast<std::size_t>(std::max_element(alone.begin(), alone.end()) - alone.begin());
    const PopChord& tonic = vocabulary.chords[best];
    if (tonic.jazz_base != 1 || tonic.jazz_base_shift != 0 || tonic.jazz_bass != 0) {
        result.message = "The most probable " + ModeWord(minor) + " chord is \"" + tonic.name +
                         "\", not the tonic; the final harmony of a piece would be it.";
        return result;
    }
    std::string& out = result.text;
    out = Header(vocabulary, static_cast<int>(sequences.size()), minor, names);
    // The reader ignores lines before the first section marker only while they hold no marker.
    if (!VARNEL_ASSERT(out.find("# chords") == std::string::npos &&
                       out.find("# statistics") == std::string::npos)) {
        result.message = "The file header holds a section marker.";
        return result;
    }
    out += "\n# chords: name TAB degree shift quality alteration bass bass-shift\n";
    for (const PopChord& chord : vocabulary.chords) {
        out += ChordLine(chord);
    }
    out += "\n# statistics, n-gram order " + std::to_string(PopStatisticsSettings::kOrder) +
           ": context TAB chord TAB probability\n";
    WriteList(std::string(), alone, vocabulary, out);
    // Shorter contexts first; within one length the map orders contexts by their chords' vocabulary
    // indexes, so the file does not depend on anything but the list.
    for (std::size_t length = 1; length <= PopStatisticsSettings::kOrder; ++length) {
        for (const auto& [context, row] : counts.after) {
            if (context.size() == length) {
                WriteList(ContextName(context, vocabulary), ProbabilitiesAfter(counts, context), vocabulary,
                          out);
            }
        }
    }
    result.ok = true;
    return result;
}

bool WritePopStatistics(const std::filesystem::path& listPath, const std::filesystem::path& folder,
                        std::string& report, StatisticsNames names) {
    const PopProgressionListResult list = LoadPopProgressionList(listPath);
    if (!list.Ok()) {
        report = list.message;
        return false;
    }
    names.list = listPath.filename().string();
    for (const std::string* file : {&names.majorFile, &names.minorFile}) {
        if (file->empty() || file->find('/') != std::string::npos) {
            report = "The statistics file name \"" + *file + "\" must be a bare file name.";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    report.clear();
    for (const bool minor : {false, true}) {
        const PopStatisticsResult statistics = BuildPopStatistics(list.progressions, minor, names);
        if (!statistics.ok) {
            report = listPath.string() + ": " + statistics.message;
            return false;
        }
        const std::filesystem::path target = folder / (minor ? names.minorFile : names.majorFile);
        std::string error;
        if (!platform::WriteFileAtomically(target, statistics.text, &error)) {
            report = "Cannot write \"" + target.string() + "\": " + error;
            return false;
        }
        report += "Wrote " + target.string() + "\n";
    }
    return true;
}
