// Tests of the shipped chord statistics of "Pop style" and "Jazz style": the statistics of both modes,
// the style catalogue that names them, and the tool that makes the statistics from the progression lists.
#include "engine/harmonie/NoteRelations.h"
#include "engine/harmonie/Parameter.h"
#include "engine/motifs/Motiv.h"
#include "engine/statistics/ChordprobModel.h"
#include "engine/styleprep/PrepareStil.h"
#include "engine/styleprep/StilNetze.h"
#include "model/app/CVarnelApp.h"
#include "model/options/StyleNames.h"
#include "model/values/Tonleiter.h"
#include "platform/Random.h"
#include "platform/WholeFile.h"
#include "styles/Stilliste.h"
#include "tests/document/DocumentFixture.h"
#include "tests/platform/TestEnvironment.h"
#include "tools/popstats/PopChord.h"
#include "tools/popstats/PopStatistics.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kNetworks = fs::path(VARNEL_SOURCE_DATA_DIR) / "networks";
const fs::path kProgressionList = kNetworks / "pop-progressions.txt";

/// One mode's shipped file, a key of that mode to try it in, and the names of its tonic, a chord before
/// the dominant and its dominant.
struct ModeCase {
    const char* file;
    int mode;
    Tonleiter key;
    const char* tonic;
    const char* subdominant;
    const char* dominant;
};

Tonleiter Key(int tonic, int minor) {
    Tonleiter key{static_cast<int8_t>(tonic), minor, 0};
    key.ComputeSignature();
    return key;
}

const ModeCase kModes[] = {
    {"Popstil_d.mm", 0, Key(0, 0), "I", "IV", "V"},        // C major
    {"Popstil_m.mm", 1, Key(9, 1), "i", "iv", "V"},        // A minor
    {"Jazzstil_d.mm", 0, Key(0, 0), "Imaj7", "ii7", "V7"}, // C major
    {"Jazzstil_m.mm", 1, Key(9, 1), "i7", "ii7b5", "V7"},  // A minor
};

std::string ReadText(const fs::path& path) {
    const platform::FileReadResult file = platform::ReadWholeFile(path);
    EXPECT_EQ(file.status, platform::FileReadResult::Status::kOk) << path;
    return file.bytes;
}

std::vector<std::string> Split(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (true) {
        const std::size_t stop = text.find(delimiter, pos);
        parts.push_back(text.substr(pos, stop == std::string::npos ? std::string::npos : stop - pos));
        if (stop == std::string::npos) {
            return parts;
        }
        pos = stop + 1;
    }
}

/// The raw lines of a statistics file by section, as the reader splits them.
struct RawFile {
    std::vector<std::string> chordLines;
    std::vector<std::string> statisticsLines;
};

RawFile ReadRaw(const fs::path& path) {
    RawFile raw;
    std::istringstream in(ReadText(path));
    std::vector<std::string>* section = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.find("# chords") != std::string::npos) {
            section = &raw.chordLines;
        } else if (line.find("# statistics") != std::string::npos) {
            section = &raw.statisticsLines;
        } else if (section != nullptr && !line.empty()) {
            section->push_back(line);
        }
    }
    return raw;
}

std::string ChordName(const std::string& chordLine) {
    return chordLine.substr(0, chordLine.find('\t'));
}

class ShippedPopStatisticsTest : public ::testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override {
        const ChordStatisticsLoadResult loaded = model_.LoadChordStatistics(kNetworks / GetParam().file);
        ASSERT_TRUE(loaded.Ok()) << loaded.message;
        raw_ = ReadRaw(kNetworks / GetParam().file);
        ASSERT_FALSE(raw_.chordLines.empty());
    }

    Harmonie InKey(const std::string& name) const {
        const Harmonie* chord = model_.FindChord(name);
        EXPECT_NE(chord, nullptr) << name;
        Harmonie harmonie = chord != nullptr ? *chord : Harmonie{};
        harmonie.tonartindex = GetParam().key.GetIndex();
        return harmonie;
    }

    ChordprobModel model_;
    RawFile raw_;
};

TEST_P(ShippedPopStatisticsTest, LoadsWithTheStatedOrderAndTheTonicMostProbable) {
    EXPECT_EQ(model_.GetOrdnung(), PopStatisticsSettings::kOrder);
    const Chordprobliste* unconditional = model_.FindList("");
    ASSERT_NE(unconditional, nullptr);
    // The final harmony of a piece is the most probable chord overall.
    EXPECT_EQ(unconditional->ElementAt(0).name, GetParam().tonic);
}

TEST_P(ShippedPopStatisticsTest, ChordLinesHaveSevenTokensOfKnownTexts) {
    const std::set<std::string> qualities = {"",     "m",    "7",    "maj7", "m7",  "6",    "m6",   "9",
                                             "sus4", "sus2", "add9", "aug",  "dim", "dim7", "maj9", "m9"};
    const std::set<std::string> alterations = {"", "b5", "sus4"};
    std::set<std::string> names;
    for (const std::string& line : raw_.chordLines) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string name = line.substr(0, tab);
        EXPECT_FALSE(name.empty()) << line;
        EXPECT_EQ(name.find_first_of(", \t"), std::string::npos) << line;
        EXPECT_TRUE(names.insert(name).second) << "twice: " << line;
        const std::vector<std::string> tokens = Split(line.substr(tab + 1), ' ');
        ASSERT_EQ(tokens.size(), 6u) << line;
        const Harmonie& chord = *model_.FindChord(name);
        EXPECT_GE(chord.jazz_base, 1) << line;
        EXPECT_LE(chord.jazz_base, 7) << line;
        EXPECT_GE(chord.jazz_bass, 0) << line;
        EXPECT_LE(chord.jazz_bass, 7) << line;
        EXPECT_TRUE(qualities.count(tokens[2]) == 1) << line;
        EXPECT_TRUE(alterations.count(tokens[3]) == 1) << line;
        // Two names for one harmony would make the context of the second unreachable.
        EXPECT_EQ(*model_.FindName(chord), name) << line;
    }
}

TEST_P(ShippedPopStatisticsTest, EveryScaleDegreeIsAToneOfSeveralChords) {
    for (int8_t degree = 1; degree <= 7; ++degree) {
        const Note note{degree, 4, 0, 0};
        int chords = 0;
        for (const std::string& line : raw_.chordLines) {
            chords += FindInHarmonie(note, InKey(ChordName(line)), GetParam().key) != -1 ? 1 : 0;
        }
        EXPECT_GE(chords, 2) << "degree " << int{degree};
    }
}

TEST_P(ShippedPopStatisticsTest, EveryListNamesEveryChordWithAPositiveProbability) {
    std::set<std::string> contexts;
    for (const std::string& line : raw_.statisticsLines) {
        const std::vector<std::string> tokens = Split(line, '\t');
        ASSERT_EQ(tokens.size(), 3u) << line;
        contexts.insert(tokens[0]);
    }
    // The file itself holds the empty context's list in full, not only the reader's completion.
    ASSERT_EQ(contexts.count(""), 1u);
    for (const std::string& context : contexts) {
        const Chordprobliste* list = model_.FindList(context);
        ASSERT_NE(list, nullptr) << context;
        EXPECT_EQ(list->GetSize(), static_cast<int>(raw_.chordLines.size())) << context;
        double sum = 0.0;
        for (const Chordprob& entry : *list) {
            EXPECT_GT(entry.prob, 0.0f) << context << " " << entry.name;
            sum += entry.prob;
        }
        EXPECT_NEAR(sum, 1.0, 1e-4) << context;
    }
}

TEST_P(ShippedPopStatisticsTest, PredictedHarmoniesHoldTheMelodyNote) {
    // A scale up and down, with the raised seventh of the minor key in the minor case.
    std::vector<Note> melody;
    for (int8_t degree : {1, 2, 3, 4, 5, 6, 7, 1, 7, 6, 5, 4, 3, 2, 1, 5, 1}) {
        melody.push_back(Note{degree, 4, 0, 0});
    }
    if (GetParam().mode == 1) {
        melody.push_back(Note{7, 4, 1, 0});
        melody.push_back(Note{1, 5, 0, 0});
    }
    const Motiv motif(4);
    for (const int strategy : {0, 1}) {
        for (std::uint32_t seed = 0; seed < (strategy == 0 ? 1u : 5u); ++seed) {
            platform::RandomGenerator random(seed);
            Parameterliste P;
            for (const Note& note : melody) {
                Parameter point;
                point.Choralton[0] = note;
                P.Add(point);
            }
            for (int a = 0; a < P.GetSize(); ++a) {
                ASSERT_TRUE(model_.PredictChord(P, GetParam().key, a, 12 * a, strategy, motif, 0, random));
                const Harmonie& chosen = P.ElementAt(a).Harmonie;
                ASSERT_NE(model_.FindName(chosen), nullptr);
                EXPECT_NE(FindInHarmonie(P.ElementAt(a).Choralton[0], chosen, GetParam().key), -1)
                    << "strategy " << strategy << " seed " << seed << " point " << a << ": "
                    << *model_.FindName(chosen);
            }
        }
    }
}

TEST_P(ShippedPopStatisticsTest, SubdominantAndDominantLeadHome) {
    Parameterliste P;
    for (const char* name : {GetParam().subdominant, GetParam().dominant}) {
        Parameter point;
        point.Harmonie = InKey(name);
        P.Add(point);
    }
    Parameter last;
    last.Choralton[0] = Note{1, 5, 0, 0};
    P.Add(last);
    platform::RandomGenerator random(1);
    ASSERT_TRUE(model_.PredictChord(P, GetParam().key, 2, 96, 0, Motiv(4), 0, random));
    EXPECT_EQ(*model_.FindName(P.ElementAt(2).Harmonie), GetParam().tonic);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShippedPopStatisticsTest, ::testing::ValuesIn(kModes), [](const auto& test) {
    const std::string style = test.param.file[0] == 'J' ? "Jazz" : "Pop";
    return style + (test.param.mode == 0 ? "Major" : "Minor");
});

TEST(ShippedPopStatisticsTool, RegeneratesTheShippedFilesByteForByte) {
    StatisticsNames jazz;
    jazz.style = "Jazz style";
    jazz.majorFile = "Jazzstil_d.mm";
    jazz.minorFile = "Jazzstil_m.mm";
    const std::pair<fs::path, StatisticsNames> lists[] = {
        {kProgressionList, StatisticsNames{}},
        {kNetworks / "jazz-progressions.txt", jazz},
    };
    for (const auto& [list, names] : lists) {
        testenv::ScopedTempFolder temp;
        ASSERT_FALSE(temp.Path().empty());
        std::string report;
        ASSERT_TRUE(WritePopStatistics(list, temp.Path(), report, names)) << report;
        for (const std::string& file : {names.majorFile, names.minorFile}) {
            EXPECT_TRUE(ReadText(temp.Path() / file) == ReadText(kNetworks / file))
                << file << " is out of date: run popstats on " << list;
        }
    }
}

TEST(ShippedPopStatisticsTool, RefusesOutputNamesThatAreNotBareFileNames) {
    testenv::ScopedTempFolder temp;
    for (const char* bad : {"", "../Jazzstil_d.mm", "sub/Jazzstil_d.mm"}) {
        StatisticsNames names;
        names.majorFile = bad;
        std::string report;
        EXPECT_FALSE(WritePopStatistics(kProgressionList, temp.Path(), report, names)) << bad;
        EXPECT_NE(report.find("bare file name"), std::string::npos) << report;
    }
}

TEST(ShippedPopStatisticsTool, ReadsChordSymbolsAgainstTheModesScale) {
    const struct {
        const char* symbol;
        bool minor;
        int base, shift;
        const char* info1;
        const char* info2;
        int bass, bassShift;
    } cases[] = {
        {"bVII", false, 7, -1, "", "", 0, 0},     {"bVII", true, 7, 0, "", "", 0, 0},
        {"V", true, 5, 0, "", "", 0, 0},          {"IV", true, 4, 0, "", "", 0, 0},
        {"vi", false, 6, 0, "m", "", 0, 0},       {"viio7", true, 7, 1, "dim7", "", 0, 0},
        {"ii7b5", true, 2, 0, "m7", "b5", 0, 0},  {"V7sus4", false, 5, 0, "7", "sus4", 0, 0},
        {"V/7", true, 5, 0, "", "", 7, 1},        {"i/b3", true, 1, 0, "m", "", 3, 0},
        {"Imaj9", false, 1, 0, "maj9", "", 0, 0}, {"ii9", false, 2, 0, "m9", "", 0, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<PopChord> chord = ParsePopChord(c.symbol, c.minor, error);
        ASSERT_TRUE(chord.has_value()) << c.symbol << ": " << error;
        EXPECT_EQ(chord->name, c.symbol);
        EXPECT_EQ(chord->jazz_base, c.base) << c.symbol;
        EXPECT_EQ(chord->jazz_base_shift, c.shift) << c.symbol;
        EXPECT_EQ(chord->jazz_info1, c.info1) << c.symbol;
        EXPECT_EQ(chord->jazz_info2, c.info2) << c.symbol;
        EXPECT_EQ(chord->jazz_bass, c.bass) << c.symbol;
        EXPECT_EQ(chord->jazz_bass_shift, c.bassShift) << c.symbol;
    }
    for (const char* bad : {"", "X", "Vi", "Vmaj11", "V/8", "V/", "vimaj7", "vimaj9", "bb"}) {
        std::string error;
        EXPECT_FALSE(ParsePopChord(bad, false, error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ShippedPopStatisticsTool, RejectsFaultyListsWithTheLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"major loop 1 I V\n", "line 1"},        {"# heading\n\nlydian loop 1 I V ; x\n", "line 3"},
        {"major spiral 1 I V ; x\n", "spiral"},  {"major loop 0 I V ; x\n", "weight"},
        {"major loop 1,5 I V ; x\n", "weight"},  {"major loop 1 I ; x\n", "two chords"},
        {"# only comments\n", "no progression"},
    };
    for (const auto& c : cases) {
        const PopProgressionListResult result = ReadPopProgressionList(c.text, "list.txt");
        EXPECT_FALSE(result.Ok()) << c.text;
        EXPECT_NE(result.message.find(c.expected), std::string::npos) << result.message;
    }
}

TEST(ShippedPopStatisticsTool, RefusesStatisticsThatWouldMisleadTheHarmoniser) {
    const struct {
        const char* text;
        bool minor;
        const char* expected;
    } cases[] = {
        {"major loop 1 I IV V ; x\n", false, "scale degree 1"},
        {"major loop 1 V V V V I IV vi ii iii V7 ; x\n", false, "not the tonic"},
        {"major loop 1 I Vmaj11 ; x\n", false, "Vmaj11"},
        {"major loop 1 I V ; x\n", true, "no minor progression"},
    };
    for (const auto& c : cases) {
        const PopProgressionListResult list = ReadPopProgressionList(c.text, "list.txt");
        ASSERT_TRUE(list.Ok()) << list.message;
        const PopStatisticsResult result = BuildPopStatistics(list.progressions, c.minor);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_NE(result.message.find(c.expected), std::string::npos) << result.message;
    }
}

TEST(ShippedStyleCatalogue, NamesPopStyleWithItsStatisticsAndPreparesIt) {
    const std::string path = (kNetworks / "Stilliste.txt").string();
    Stilliste catalogue;
    ASSERT_TRUE(catalogue.LoadFromFile(path));
    const int index = catalogue.FindStil(kPopStyleName);
    ASSERT_GE(index, 0);
    const StilEintrag& pop = catalogue.ElementAt(index);
    EXPECT_EQ(pop.files[StilEintrag::MarkovSlot(0)], kPopMajorStatisticsFile);
    EXPECT_EQ(pop.files[StilEintrag::MarkovSlot(1)], kPopMinorStatisticsFile);
    EXPECT_TRUE(pop.files[StilEintrag::NetzSlot(0, 0)].empty());
    EXPECT_EQ(pop.akkordschema, 3);
    // The file is exactly what the catalogue writes, so saving it back changes nothing.
    EXPECT_TRUE(catalogue.ToBytes() == ReadText(path));

    testenv::ScopedTempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    testenv::ScopedEnv home("HOME", temp.Path().string());
    CVarnelApp app;
    ScriptedPresenter presenter;
    app.SetUserFolder(temp.Path().string());
    app.SetMessagePresenter(&presenter);
    catalogue.SetNetworksFolder(kNetworks.string() + "/");
    ForgetPreparedStil();
    KompPar komp;
    komp.style = std::string(kPopStyleName);
    EXPECT_EQ(PrepareStil(catalogue, komp, false), 1);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.shown.front();
    for (int mode = 0; mode < 2; ++mode) {
        EXPECT_TRUE(GetChordprobModel(mode).HasChords()) << mode;
        EXPECT_EQ(GetLoadedStilIndex(mode), index) << mode;
    }
    ForgetPreparedStil();
    app.SetMessagePresenter(nullptr);
}

} // namespace
