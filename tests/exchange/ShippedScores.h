// The scores the round trips take: every shipped example score and a sample of corpus chorales, with
// harmony symbols and modulations stored as a composed score keeps them.
#pragma once

#include "document/CVarnelDoc.h"
#include "harmony/chords/JazzRootName.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "harmony/symbols/CAbstractFunktion.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "model/values/KeyTables.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace shipped {

/// One score of the round trips: a shipped example (a melody, or a four-part setting) or a corpus
/// chorale (four voices).
struct ScoreSource {
    std::filesystem::path file;
    bool example = false;
    int mode = 0;           ///< the display mode its symbols are written in
    std::string group = ""; ///< put before the name: a setting shares its melody's file name
    /// The file's name as a test name: letters and digits only.
    std::string Name() const {
        std::string name;
        for (const char c : group + file.stem().string()) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                name += c;
            }
        }
        return name;
    }
};

/// Chorales of the corpus taken along: spread evenly over the whole corpus.
inline constexpr std::size_t kChoraleSample = 20;

inline void PrintTo(const ScoreSource& source, std::ostream* out) {
    *out << source.Name();
}

/// The display mode of the i-th source: the five modes in turn.
inline int ModeOf(std::size_t i) {
    static constexpr int kModes[] = {CVarnelDoc::kJazz, CVarnelDoc::kFunctionTheory, CVarnelDoc::kFiguredBass,
                                     CVarnelDoc::kRomanNumerals, CVarnelDoc::kChordDegrees};
    return kModes[i % std::size(kModes)];
}

/// The scores (".vrn") of one folder, sorted by name.
inline std::vector<std::filesystem::path> ScoresIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> scores;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".vrn") {
            scores.push_back(entry.path());
        }
    }
    std::sort(scores.begin(), scores.end());
    return scores;
}

/// The example melodies of data/Example, the four-part settings beside them, then every
/// (count / 20)-th corpus chorale.
inline std::vector<ScoreSource> Sources() {
    const std::filesystem::path examples = std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "Example";
    std::vector<ScoreSource> sources;
    for (const auto& path : ScoresIn(examples)) {
        sources.push_back({path, true, ModeOf(sources.size())});
    }
    for (const auto& path : ScoresIn(examples / "Four-part settings")) {
        sources.push_back({path, true, ModeOf(sources.size()), "Setting"});
    }
    const auto chorales = ListChoraleFiles(std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
    const std::size_t step = std::max<std::size_t>(chorales.size() / kChoraleSample, 1);
    for (std::size_t i = 0; i < chorales.size() && i / step < kChoraleSample; i += step) {
        sources.push_back({chorales[i], false, ModeOf(sources.size())});
    }
    return sources;
}

/// Reads the score into the document; false with the reason in `error`.
inline bool Load(const ScoreSource& source, CVarnelDoc& doc, std::string& error) {
    if (source.example) {
        doc.OnNewDocument();
        if (!doc.OnOpenDocument(source.file.string())) {
            error = "cannot read " + source.file.string();
            return false;
        }
        return true;
    }
    ChoraleRecord record;
    return LoadChorale(source.file, record, error) &&
           FillDocument(record, doc, ChoraleVoices::kAllFour, error);
}

/// The onsets of the score: every time at which an element of some voice starts.
inline std::vector<int> Onsets(const CVarnelDoc& doc) {
    std::set<int> onsets;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        int time = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            if (doc.GetNotePause(v, i).length > 0) {
                onsets.insert(time);
                time += doc.GetNotePause(v, i).length;
            }
        }
    }
    return {onsets.begin(), onsets.end()};
}

/// Suffix and alteration texts of jazz chord names as the program writes them.
inline constexpr std::array<std::array<const char*, 2>, 12> kJazzSuffixes{{{"", ""},
                                                                           {"m7", ""},
                                                                           {"7", ""},
                                                                           {"maj7", ""},
                                                                           {"m7", "(b5)"},
                                                                           {"7", "(b9)"},
                                                                           {"6", "/ 9"},
                                                                           {"m", ""},
                                                                           {"dim7", ""},
                                                                           {"7", "(sus4)"},
                                                                           {"9", ""},
                                                                           {"m", "(maj7)"}}};

/// Gives every onset but the last a symbol in `mode`'s own kind (jazz names for jazz, figured bass for
/// figured bass, function theory otherwise), stepping through a list of chords, and every ninth onset
/// a modulation kept as a composed score keeps it: an empty symbol in the old key and the chord in the
/// new key, which goes a fifth up and later back. A transport test: the chords mean nothing musically.
inline void GiveSymbols(CVarnelDoc& doc, int mode) {
    static const std::vector<std::vector<std::string>> kFigures = {{},    {"6"}, {"6", "4"},
                                                                   {"7"}, {"#"}, {"6", "5b"}};
    const int onsets = static_cast<int>(Onsets(doc).size());
    const Tonart home = doc.GetKey();
    Tonart key = home;
    int n = 0;
    for (int k = 0; k + 1 < onsets; ++k) {
        if (k % 9 == 8) {
            doc.SetFunktionStandard(n++, key, 0, 0, 0, 0, 0, 1, 0, 1, 0);
            const int accidentals = key == home ? std::min(home.accidentals + 1, 7) : home.accidentals;
            key = Tonart(accidentals, home.minor);
        }
        if (mode == CVarnelDoc::kJazz) {
            const auto& suffix = kJazzSuffixes[static_cast<std::size_t>(k) % kJazzSuffixes.size()];
            const int base = 1 + (k * 3) % 7;
            doc.SetFunktionJazz(n++, key, base, 0, suffix[0], suffix[1], k % 5 == 4 ? 1 + (base + 1) % 7 : 0,
                                0);
        } else if (mode == CVarnelDoc::kFiguredBass) {
            doc.SetFunktionGeneralbass(n++, key, 1, 0,
                                       kFigures[static_cast<std::size_t>(k) % kFigures.size()]);
        } else {
            doc.SetFunktionStandard(n++, key, 1 + k % 6, k % 4 == 3 ? 1 : 0, 0, k % 5 == 2 ? 3 : 0,
                                    k % 2 == 1 ? 7 : 0, 1, 0, 1, 0);
        }
    }
    doc.SetFunktionDisplayMode(mode);
}

/// The names of the keys that the symbols show: the key of the first symbol that is not empty, and
/// the new key at every change of key, trimmed.
inline std::vector<std::string> KeyNames(const CVarnelDoc& doc) {
    std::vector<std::string> names;
    bool pending = true;
    for (int s = 0; s < doc.GetFunktionCount(); ++s) {
        pending = pending || doc.IsModulationBefore(s);
        if (!doc.GetFunktion(s).IsEmpty() && pending) {
            std::string name = GetKeyNameOf(doc.GetFunktionKey(s));
            names.push_back(name.substr(name.find_first_not_of(' ')) + ":");
            pending = false;
        }
    }
    return names;
}

/// The jazz names of the symbols that are not empty ("Cmaj7", "F#m7(b5)/A"), sorted.
inline std::vector<std::string> JazzNames(const CVarnelDoc& doc) {
    std::vector<std::string> names;
    for (int s = 0; s < doc.GetFunktionCount(); ++s) {
        if (doc.GetFunktion(s).IsEmpty()) {
            continue;
        }
        Tonart key;
        CFunktionJazz jazz;
        doc.GetFunktionAsJazz(s, key, jazz);
        const std::string bass = MakeJazzRootName(key, jazz.jazz_bass, jazz.jazz_bass_shift);
        names.push_back(MakeJazzRootName(key, jazz.jazz_base, jazz.jazz_base_shift) + jazz.jazz_info1 +
                        jazz.jazz_info2 + (bass.empty() ? "" : "/" + bass));
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// How many symbols are not empty.
inline int FilledSymbols(const CVarnelDoc& doc) {
    int count = 0;
    for (int s = 0; s < doc.GetFunktionCount(); ++s) {
        count += doc.GetFunktion(s).IsEmpty() ? 0 : 1;
    }
    return count;
}

/// How many symbols show in the score in a text mode (function theory, roman numerals, chord
/// degrees): those that are not empty and have a form in the mode (the score shows "!" for the others).
inline int ShownSymbols(const CVarnelDoc& doc) {
    int count = 0;
    for (int s = 0; s < doc.GetFunktionCount(); ++s) {
        CFunktionRenderObjects items;
        int width = 0;
        if (doc.GetFunktionDisplayMode() == CVarnelDoc::kRomanNumerals) {
            doc.RenderRomanFunktion(s, items, width);
        } else if (doc.GetFunktionDisplayMode() == CVarnelDoc::kChordDegrees) {
            doc.RenderStufenFunktion(s, items, width);
        } else {
            doc.RenderStandardFunktion(s, items, width);
        }
        const bool shown = items.GetCount() > 0 && items.GetItems().front().text != " !";
        count += !doc.GetFunktion(s).IsEmpty() && shown ? 1 : 0;
    }
    return count;
}

} // namespace shipped
