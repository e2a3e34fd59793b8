// Tests for loading harmonisation styles into the process-wide networks and statistics.
#include "engine/statistics/ChordprobModel.h"
#include "engine/styleprep/PrepareStil.h"
#include "engine/styleprep/StilNetze.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/options/StyleNames.h"
#include "styles/Stilliste.h"
#include "tests/engine/NetFileChanges.h"
#include "tests/engine/SavedNetText.h"
#include "tests/engine/StyleNetText.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kStatistics = "# chords\n"
                                    "I\t1 0   0 0\n"
                                    "V\t5 0   0 0\n"
                                    "# statistics\n"
                                    "\tI\t0.6\n"
                                    "\tV\t0.4\n"
                                    "I\tV\t1.0\n";

// Remembers every message text; answers OK.
class RecordingPresenter : public MessagePresenter {
public:
    int Show(const std::string& text, unsigned, int) override {
        texts.push_back(text);
        return kIdOk;
    }
    std::vector<std::string> texts;
};

std::string WithName(int id, const std::string& name) {
    std::string text = LoadStringText(id);
    text.replace(text.find("%s"), 2, name);
    return text;
}

class StylePreparationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        fs::create_directories(Folder());
        app_.SetUserFolder(temp_.Path().string());
        app_.SetMessagePresenter(&presenter_);
        catalogue_.SetNetworksFolder(Folder());
        WriteFile(Folder() + "pop_dur.txt", kStatistics);
        WriteFile(Folder() + "pop_moll.txt", kStatistics);
        popIndex_ = AddStatisticsStyle(std::string(kPopStyleName), "pop_dur.txt", "pop_moll.txt");
        ForgetPreparedStil();
    }
    void TearDown() override { app_.SetMessagePresenter(nullptr); }

    std::string Folder() const { return temp_.Path().string() + "/networks/"; }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    int AddStatisticsStyle(const std::string& name, const std::string& major, const std::string& minor) {
        StilEintrag entry;
        entry.name = name;
        entry.akkordschema = 3;
        entry.files[StilEintrag::MarkovSlot(0)] = major;
        entry.files[StilEintrag::MarkovSlot(1)] = minor;
        return catalogue_.AddStil(entry);
    }
    // A network style whose eight network files do not exist.
    int AddMissingNetworkStyle(const std::string& name) {
        StilEintrag entry;
        entry.name = name;
        entry.akkordschema = 3;
        for (int mode = 0; mode < 2; ++mode) {
            for (int net = 0; net < kStilNetzCount; ++net) {
                entry.files[StilEintrag::NetzSlot(mode, net)] =
                    name + "_" + std::to_string(mode) + std::to_string(net) + ".net";
            }
        }
        return catalogue_.AddStil(entry);
    }

    testenv::ScopedTempFolder temp_;
    testenv::ScopedEnv home_{"HOME", temp_.Path().string()};
    CVarnelApp app_;
    RecordingPresenter presenter_;
    Stilliste catalogue_;
    int popIndex_ = -1;
};

TEST_F(StylePreparationTest, StatisticsStyleLoadsItsStatisticsFile) {
    const int index = AddStatisticsStyle("Chorales", "pop_dur.txt", "pop_moll.txt");
    catalogue_.ElementAt(index).networksChanged = true;
    for (int mode = 0; mode < 2; ++mode) {
        EXPECT_EQ(LoadStilNetze(catalogue_, catalogue_.ElementAt(index), mode), 0);
        EXPECT_TRUE(GetChordprobModel(mode).HasChords());
        EXPECT_EQ(GetLoadedStilIndex(mode), index);
    }
    EXPECT_FALSE(catalogue_.ElementAt(index).networksChanged);
}

TEST_F(StylePreparationTest, MissingNetworksCountOneFailureEach) {
    const int stats = AddStatisticsStyle("Chorales", "pop_dur.txt", "pop_moll.txt");
    ASSERT_EQ(LoadStilNetze(catalogue_, catalogue_.ElementAt(stats), 0), 0);
    const int index = AddMissingNetworkStyle("Broken");
    EXPECT_EQ(LoadStilNetze(catalogue_, catalogue_.ElementAt(index), 0), kStilNetzCount);
    // The earlier style's statistics are gone and nothing else is loaded.
    EXPECT_FALSE(GetChordprobModel(0).HasChords());
    EXPECT_EQ(GetLoadedStilIndex(0), -1);
}

TEST_F(StylePreparationTest, NetworkStyleMarksAllFourNetworks) {
    const int index = AddMissingNetworkStyle("Trained");
    for (int n = 0; n < kStilNetzCount; ++n) {
        WriteFile(Folder() + catalogue_.ElementAt(index).NetzFile(0, n), StyleNetText(3, 0, n));
    }
    ASSERT_EQ(LoadStilNetze(catalogue_, catalogue_.ElementAt(popIndex_), 0), 0);
    EXPECT_EQ(LoadStilNetze(catalogue_, catalogue_.ElementAt(index), 0), 0);
    for (int n = 0; n < kStilNetzCount; ++n) {
        EXPECT_EQ(GetStilNetz(0, n).GetStilIndex(), index);
    }
    // Loading a style empties the statistics of the style before.
    EXPECT_EQ(GetChordprobModel(0).GetStilIndex(), -1);
    EXPECT_EQ(GetLoadedStilIndex(0), index);

    // One unreadable network among four readable ones is one failure, and no index is set.
    WriteFile(Folder() + catalogue_.ElementAt(index).NetzFile(0, 2), "no network");
    EXPECT_EQ(LoadStilNetze(catalogue_, catalogue_.ElementAt(index), 0), 1);
    EXPECT_EQ(GetLoadedStilIndex(0), -1);
}

TEST_F(StylePreparationTest, FileNamesOutsideTheNetworksFolderAreNotOpened) {
    // The traversal target exists, so only the name check can make these loads fail.
    WriteFile(temp_.Path().string() + "/outside.txt", kStatistics);
    const std::array<std::string, 6> names = {"../outside.txt", "sub/pop_dur.txt", "sub\\pop_dur.txt",
                                              "C:pop_dur.txt",  "pop\x01.txt",     ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const int index = AddStatisticsStyle("Unsafe", name, name);
        EXPECT_EQ(LoadStilNetze(catalogue_, catalogue_.ElementAt(index), 0), 1);
        EXPECT_FALSE(GetChordprobModel(0).HasChords());
        catalogue_.RemoveAt(index);
    }
}

TEST_F(StylePreparationTest, MissingMajorNetworksFallBackToPopStyle) {
    AddMissingNetworkStyle("Broken");
    KompPar komp;
    komp.style = "Broken";
    EXPECT_EQ(PrepareStil(catalogue_, komp, false), 1);
    // A major document hears only about the major networks.
    ASSERT_EQ(presenter_.texts.size(), 1u);
    EXPECT_EQ(presenter_.texts[0], WithName(33076, "Broken"));
    EXPECT_EQ(GetLoadedStilIndex(0), popIndex_);
    EXPECT_EQ(GetLoadedStilIndex(1), popIndex_);
    EXPECT_EQ(GetPreparedStilName(), "Broken");
    EXPECT_EQ(komp.style, "Broken");

    // Prepared and unchanged: nothing is loaded, so the removed fallback files are not missed.
    presenter_.texts.clear();
    fs::remove(Folder() + "pop_dur.txt");
    EXPECT_EQ(PrepareStil(catalogue_, komp, false), 1);
    EXPECT_TRUE(presenter_.texts.empty());

    // A reload mark loads again; now the fallback fails too and the preparation is not kept.
    catalogue_.ElementAt(catalogue_.FindStil("Broken")).networksChanged = true;
    EXPECT_EQ(PrepareStil(catalogue_, komp, false), 0);
    ASSERT_EQ(presenter_.texts.size(), 2u);
    EXPECT_EQ(presenter_.texts[1], WithName(33030, std::string(kPopStyleName)));
    EXPECT_EQ(GetPreparedStilName(), "");
}

// A network file that is missing, holds garbage, was cut short, lost links, holds a link that cannot be
// one (a repeated source, an output feeding a hidden unit), a second unit line for a unit, a weight that is
// no number or has other widths than its place needs cannot run: in the window the style falls back with its
// message, in a batch run the preparation fails and says which file and why. Files the program writes for
// that place load.
TEST_F(StylePreparationTest, DamagedNetworkFailsAsAMissingOne) {
    // A 3 - 2 - 1 net: its last unit (6) has its unit line on line 16 and its weights on line 17.
    using netfilechanges::WithToken;
    const SavedNetText saved = SmallSavedNet();
    const std::string& small = saved.whole;
    const std::string& cut = saved.cutAfterTopology;
    const std::string lastUnit = small.substr(0, small.find('\n', small.rfind("\n6 0") + 1) + 1);
    const auto [inputs, outputs] = NetWidths(StyleNetText(3, 0, 0));
    const std::string inversion = StyleNetText(3, 0, 1);
    const auto [iInputs, iOutputs] = NetWidths(inversion);
    std::string nanWeight = small;
    nanWeight.replace(nanWeight.rfind(" 0  "), 2, " nan");
    const struct {
        const char* what;
        std::optional<std::string> text; ///< none: no file
        std::string problem;
    } cases[] = {
        {"missing", std::nullopt, "it cannot be opened"},
        {"garbage", "garbage\n\x01\x02\n", "line 2: no topology line"},
        {"cut after the topology line", cut, "line 3: no unit line for unit 4"},
        {"cut after a unit line", cut + "4 0\n0 1\n", "line 5: no unit line for unit 5"},
        {"cut right after the last unit line", lastUnit,
         "line 16: the file ends after the unit line of unit 6"},
        {"cut inside the last weights line", small.substr(0, small.size() - 4),
         "line 17: the file ends inside the weights line of unit 6"},
        {"a weight that is no number", nanWeight,
         "line 17: the weight of the link from unit 5 to unit 6 is no finite number"},
        {"a from repeated", WithToken(small, 17, 2, "5"),
         "line 17: the weights line of unit 6 links from unit 5 twice"},
        {"an output feeding a hidden unit", WithToken(small, 13, 2, "6"),
         "line 13: the weights line of unit 4 links from unit 6, which is not in a layer below it"},
        {"a weight that is a word", WithToken(small, 17, 1, "abc"),
         "line 17: the weights line of unit 6 holds \"abc\" where a weight belongs"},
        {"a second unit line for a unit", small + "5 0 4\n0 0  1 0  2 0  3 0  \n",
         "line 18: a second unit line for unit 5 (the first is line 14)"},
        {"the inversion net in its place", inversion,
         "it reads " + std::to_string(iInputs) + " inputs and gives " + std::to_string(iOutputs) +
             " outputs, where the major function network of the chord schema \"Jazz\" reads " +
             std::to_string(inputs) + " and gives " + std::to_string(outputs)},
        {"written by the program", StyleNetText(3, 0, 0), ""},
    };
    for (const auto& c : cases) {
        for (const bool batch : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (batch ? ", batch" : ", window"));
            const int index = AddMissingNetworkStyle("Broken");
            for (int net = 0; net < kStilNetzCount; ++net) {
                WriteFile(Folder() + catalogue_.ElementAt(index).NetzFile(0, net), StyleNetText(3, 0, net));
            }
            const std::string first = catalogue_.ElementAt(index).NetzFile(0, 0);
            fs::remove(Folder() + first);
            if (c.text) {
                WriteFile(Folder() + first, *c.text);
            }
            app_.SetBatchMode(batch);
            presenter_.texts.clear();
            ForgetPreparedStil();
            KompPar komp;
            komp.style = "Broken";
            testing::internal::CaptureStderr();
            const int prepared = PrepareStil(catalogue_, komp, false);
            testing::internal::GetCapturedStderr();
            app_.SetBatchMode(false);
            if (c.problem.empty()) {
                EXPECT_EQ(prepared, 1);
                EXPECT_EQ(GetLoadedStilIndex(0), index);
                EXPECT_TRUE(presenter_.texts.empty());
            } else if (batch) {
                EXPECT_EQ(prepared, 0);
                EXPECT_EQ(GetStyleProblem(), "\"" + first + "\" of style \"Broken\": " + c.problem);
                EXPECT_EQ(GetPreparedStilName(), "");
            } else {
                EXPECT_EQ(prepared, 1);
                EXPECT_EQ(presenter_.texts, std::vector<std::string>{WithName(33076, "Broken")});
                EXPECT_EQ(GetLoadedStilIndex(0), popIndex_);
            }
            catalogue_.RemoveAt(index);
        }
    }
}

TEST_F(StylePreparationTest, MinorMessageNamesTheStyleOrTheComposerStyle) {
    struct Case {
        std::string style;
        std::string message;
    };
    const std::array<Case, 2> cases = {{
        {"Broken", WithName(33077, "Broken")},
        {std::string(ComposerStyleName), LoadStringText(61233)},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const int index = AddMissingNetworkStyle(c.style);
        presenter_.texts.clear();
        KompPar komp;
        komp.style = c.style;
        EXPECT_EQ(PrepareStil(catalogue_, komp, true), 1);
        ASSERT_EQ(presenter_.texts.size(), 1u);
        EXPECT_EQ(presenter_.texts[0], c.message);
        EXPECT_EQ(GetLoadedStilIndex(1), popIndex_);
        catalogue_.RemoveAt(index);
    }
}

TEST_F(StylePreparationTest, StyleMissingFromTheCatalogueIsReplacedByPopStyle) {
    KompPar komp;
    komp.style = "Gone";
    komp.distance = 8;
    EXPECT_EQ(PrepareStil(catalogue_, komp, false), 1);
    ASSERT_EQ(presenter_.texts.size(), 1u);
    EXPECT_EQ(presenter_.texts[0], std::string("Style Gone ") + LoadStringText(33021));
    EXPECT_EQ(komp.style, kPopStyleName);
    EXPECT_EQ(komp.distance, catalogue_.ElementAt(popIndex_).komp.distance);
    EXPECT_EQ(GetLoadedStilIndex(0), popIndex_);
}

TEST_F(StylePreparationTest, EmptyCatalogueCannotPrepare) {
    Stilliste empty;
    KompPar komp;
    EXPECT_EQ(PrepareStil(empty, komp, false), 0);
    ASSERT_EQ(presenter_.texts.size(), 1u);
    EXPECT_EQ(presenter_.texts[0], WithName(33030, std::string(kPopStyleName)));
}

} // namespace
