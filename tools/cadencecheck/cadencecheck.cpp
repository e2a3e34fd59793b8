// Checks the cadence file against the chorale corpus: the share of phrase endings (fermatas) at which
// some cadence matches, per built-in style, the way the harmoniser looks for cadences.
#include "engine/cadences/Kadenzliste.h"
#include "model/options/StyleNames.h"
#include "tools/cadencecheck/ChoraleMelody.h"
#include "tools/chorales/ChoraleJson.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Harmonic rhythm of a quarter note, in sixteenths.
constexpr int kDistance = 4;

// Time points inside phrases (more than `kNearEnd` time points before a fermata) and how many of them
// find a cadence when cadences may end anywhere: a database that matches everywhere would make the
// harmoniser string cadences together.
struct Anywhere {
    int points = 0;
    int withMatch = 0;
    long matches = 0;
};

constexpr int kNearEnd = 4;

// The counts of one built-in style.
struct StyleCase {
    StyleCase(std::string styleName, int styleSchema) : name(std::move(styleName)), schema(styleSchema) {}
    std::string name;
    int schema = 0;
    int matched = 0;          ///< fermatas with a match
    std::map<int, int> usage; ///< cadence index -> fermatas it matches
    Anywhere anywhere;
};

struct Options {
    std::filesystem::path corpus;
    std::filesystem::path cadences;
    bool listUnmatched = false;
    bool listUsage = false;
};

// The pitch classes of the melody before and at the fermata, for the list of unmatched endings.
std::string Describe(const ChoraleMelody& melody, int fermataOnset) {
    std::string text;
    const int step = ChoraleMelody::kUnitsPerSixteenth * 2;
    for (int t = std::max(0, fermataOnset - 8 * step); t <= fermataOnset; t += step) {
        bool last = false;
        const Tonmuster p = melody.BuildPattern(t, step, last);
        text += (p.tones.empty() ? std::string("?") : std::to_string(p.tones[0])) + " ";
    }
    return text;
}

// Marks which cadences match at the fermata element for one style; true when any does.
bool Matches(const Kadenzliste& db, const ChoraleMelody& melody, int fermataElement, StyleCase& style) {
    const int onset = melody.GetElements()[static_cast<std::size_t>(fermataElement)].onset;
    const int phraseStart = melody.PhraseStartOf(onset);
    const int step = ChoraleMelody::kUnitsPerSixteenth * ((db.raster * kDistance) / 4);
    std::set<int> used;
    for (const int t : melody.TimePoints(kDistance)) {
        if (t < phraseStart || t > onset) {
            continue;
        }
        bool lastPhrase = false;
        const Tonmuster pattern = melody.BuildPattern(t, step, lastPhrase);
        Kadmatchliste found;
        db.FindMatches(pattern, melody.IsMinor() ? 1 : 0, style.schema, style.name, found, lastPhrase);
        for (const Kadmatch& m : found.matches) {
            used.insert(m.kadenz);
        }
    }
    for (const int k : used) {
        style.usage[k] += 1;
    }
    return !used.empty();
}

// Counts, for the time points of one melody that lie well inside a phrase, those where some cadence
// matches without the fermata alignment.
void CountAnywhere(Kadenzliste& db, const ChoraleMelody& melody, StyleCase& style) {
    Anywhere& count = style.anywhere;
    const int step = ChoraleMelody::kUnitsPerSixteenth * ((db.raster * kDistance) / 4);
    const int quarter = ChoraleMelody::kUnitsPerSixteenth * kDistance;
    std::vector<int> fermataOnsets;
    for (const int k : melody.FermataElements()) {
        fermataOnsets.push_back(melody.GetElements()[static_cast<std::size_t>(k)].onset);
    }
    db.ausrichtung = 0;
    for (const int t : melody.TimePoints(kDistance)) {
        const bool nearEnd = std::any_of(fermataOnsets.begin(), fermataOnsets.end(),
                                         [&](int f) { return f >= t && f - t <= kNearEnd * quarter; });
        if (nearEnd) {
            continue;
        }
        bool lastPhrase = false;
        const Tonmuster pattern = melody.BuildPattern(t, step, lastPhrase);
        Kadmatchliste found;
        db.FindMatches(pattern, melody.IsMinor() ? 1 : 0, style.schema, style.name, found, lastPhrase);
        ++count.points;
        count.withMatch += found.matches.empty() ? 0 : 1;
        count.matches += static_cast<long>(found.matches.size());
    }
    db.ausrichtung = 1;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    std::vector<std::string> positional;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--unmatched") {
            options.listUnmatched = true;
        } else if (arg == "--usage") {
            options.listUsage = true;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    options.corpus = positional[0];
    options.cadences = positional[1];
    return true;
}

// Counts the fermatas of one chorale for every style.
void CheckChorale(Kadenzliste& db, const std::filesystem::path& file, const ChoraleMelody& melody,
                  const Options& options, std::vector<StyleCase>& styles) {
    for (StyleCase& style : styles) {
        CountAnywhere(db, melody, style);
    }
    for (const int element : melody.FermataElements()) {
        for (std::size_t s = 0; s < styles.size(); ++s) {
            const bool hit = Matches(db, melody, element, styles[s]);
            styles[s].matched += hit ? 1 : 0;
            if (!hit && s == 0 && options.listUnmatched) {
                const int onset = melody.GetElements()[static_cast<std::size_t>(element)].onset;
                std::printf("unmatched %s %s at %d: %s\n", file.filename().string().c_str(),
                            melody.IsMinor() ? "minor" : "major", onset, Describe(melody, onset).c_str());
            }
        }
    }
}

void PrintReport(const Kadenzliste& db, const std::vector<StyleCase>& styles, int chorales, int fermatas,
                 bool listUsage) {
    std::printf("%d cadences, %d chorales, %d fermatas\n", static_cast<int>(db.kadenzen.size()), chorales,
                fermatas);
    for (const StyleCase& s : styles) {
        const Anywhere& a = s.anywhere;
        std::printf("%-12s %5d of %5d fermatas matched (%.1f %%); inside phrases %.1f %% of %d time points "
                    "match (%.1f matches each)\n",
                    s.name.c_str(), s.matched, fermatas, fermatas > 0 ? 100.0 * s.matched / fermatas : 0.0,
                    a.points > 0 ? 100.0 * a.withMatch / a.points : 0.0, a.points,
                    a.withMatch > 0 ? static_cast<double>(a.matches) / a.withMatch : 0.0);
        if (!listUsage) {
            continue;
        }
        for (const auto& [index, count] : s.usage) {
            const Kadenz& cadence = db.kadenzen[static_cast<std::size_t>(index)];
            std::printf("    cadence %d %s %s: %d\n", index + 1, cadence.idiom.c_str(),
                        cadence.cadence_type.c_str(), count);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: cadencecheck <chorale folder> <Kadenz.txt> [--unmatched] [--usage]\n");
        return 2;
    }
    Kadenzliste db;
    std::string error;
    if (!db.Load(options.cadences, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // As the harmoniser sets it when cadences may only end at phrase ends.
    db.ausrichtung = 1;
    std::vector<StyleCase> styles{{std::string(ChoraleStyleName), 0},
                                  {std::string(kPopStyleName), 3},
                                  {std::string(SecondChoraleStyleName), 0},
                                  {std::string(ComposerStyleName), 1},
                                  {std::string(kJazzStyleName), 3}};
    int fermatas = 0;
    int chorales = 0;
    for (const auto& file : ListChoraleFiles(options.corpus)) {
        const auto melody = ChoraleMelody::Read(file, error);
        if (!melody) {
            std::fprintf(stderr, "%s\n", error.c_str());
            continue;
        }
        ++chorales;
        fermatas += static_cast<int>(melody->FermataElements().size());
        CheckChorale(db, file, *melody, options, styles);
    }
    if (chorales == 0) {
        std::fprintf(stderr, "no chorale files in %s\n", options.corpus.string().c_str());
        return 1;
    }
    PrintReport(db, styles, chorales, fermatas, options.listUsage);
    return 0;
}
