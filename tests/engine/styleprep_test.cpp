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
#include <random>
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

    // A style trained for the modes asked (0 major, 1 minor): the four nets of each named and written.
    int AddTrainedStyle(const std::string& name, const std::vector<int>& modes) {
        StilEintrag entry;
        entry.name = name;
        entry.akkordschema = 3;
        for (const int mode : modes) {
            for (int net = 0; net < kStilNetzCount; ++net) {
                const std::string file = name + "_" + std::to_string(mode) + std::to_string(net) + ".net";
                entry.files[StilEintrag::NetzSlot(mode, net)] = file;
                WriteFile(Folder() + file, StyleNetText(3, mode, net));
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

// A style trained from scores of one mode has networks of that mode only. Each mode it has networks for is
// set with them; a piece in the other mode falls back to "Pop style" with the message for that mode.
TEST_F(StylePreparationTest, EachModeAStyleHasNetworksForIsSetWithThem) {
    constexpr int kOwn = -2; // the style's own index
    const struct {
        const char* what;
        std::vector<int> modes;
        bool minorKey;
        std::array<int, 2> loaded; ///< kOwn or "Pop style"'s index, by mode
        int message;               ///< the string shown, 0 none
    } cases[] = {
        {"major only, major piece", {0}, false, {kOwn, popIndex_}, 0},
        {"major only, minor piece", {0}, true, {kOwn, popIndex_}, 33077},
        {"minor only, minor piece", {1}, true, {popIndex_, kOwn}, 0},
        {"minor only, major piece", {1}, false, {popIndex_, kOwn}, 33076},
        {"both, major piece", {0, 1}, false, {kOwn, kOwn}, 0},
        {"both, minor piece", {0, 1}, true, {kOwn, kOwn}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int index = AddTrainedStyle("Trained", c.modes);
        presenter_.texts.clear();
        ForgetPreparedStil();
        KompPar komp;
        komp.style = "Trained";
        EXPECT_EQ(PrepareStil(catalogue_, komp, c.minorKey), 1);
        for (int mode = 0; mode < 2; ++mode) {
            const int expected = c.loaded[static_cast<std::size_t>(mode)];
            EXPECT_EQ(GetLoadedStilIndex(mode), expected == kOwn ? index : expected) << "mode " << mode;
        }
        const std::vector<std::string> shown = c.message == 0
                                                   ? std::vector<std::string>{}
                                                   : std::vector<std::string>{WithName(c.message, "Trained")};
        EXPECT_EQ(presenter_.texts, shown);
        EXPECT_EQ(GetStyleNotice(), shown.empty() ? std::string() : shown[0]);
        EXPECT_EQ(komp.style, "Trained");
        catalogue_.RemoveAt(index);
    }
}

// A piece in a mode the prepared style falls back in hears of it once, also when a piece of the other
// mode prepared the style: composing a major piece first must not leave a minor one set with other
// networks in silence.
// Over styles naming any of the eight nets and the two statistics files, each file there or not, for a
// piece in either mode, in the window and in a batch run: a mode is set with the style's own files exactly
// when the style has them (a network style, one naming a harmony-function net of either mode: the four
// nets of the mode; any other style: the mode's statistics). Every other mode is set with "Pop style"'s,
// and the piece's mode then carries the message, shown in the window. Only a batch run whose style names
// files of the piece's mode that cannot be read refuses, naming the file.
TEST_F(StylePreparationTest, EachModeIsSetWithTheStylesOwnFilesOrSaysSo) {
    std::array<std::array<std::string, kStilNetzCount>, 2> netTexts;
    for (int mode = 0; mode < 2; ++mode) {
        for (int net = 0; net < kStilNetzCount; ++net) {
            netTexts[mode][net] = StyleNetText(3, mode, net);
        }
    }
    std::mt19937 random(20261217u);
    constexpr int kCases = 200;
    for (int n = 0; n < kCases; ++n) {
        // Bits 0-7 the net slots (4 x mode + net), 8-9 the statistics files. The nets of each mode take one
        // of the shapes a catalogue holds: none, all four, all but one, the function net alone, all but it.
        unsigned named = 0;
        for (unsigned mode = 0; mode < 2; ++mode) {
            const unsigned shapes[] = {0x0u, 0xFu, 0xFu & ~(1u << (random() % 4u)), 0x1u, 0xEu};
            named |= shapes[random() % std::size(shapes)] << (4 * mode);
        }
        named |= (random() % 4u) << 8;
        // Every named file there, or each with a chance of three in four.
        unsigned present = 0x3FFu;
        if (random() % 2u == 0u) {
            for (unsigned bit = 0; bit < 10; ++bit) {
                if (random() % 4u == 0u) {
                    present &= ~(1u << bit);
                }
            }
        }
        const bool minorKey = random() % 2u == 1u;
        const bool batch = random() % 2u == 1u;
        SCOPED_TRACE("case " + std::to_string(n) + ": named " + std::to_string(named) + ", present " +
                     std::to_string(present) + (minorKey ? ", minor" : ", major") + (batch ? ", batch" : ""));
        StilEintrag entry;
        entry.name = "Gen";
        entry.akkordschema = 3;
        const auto there = [&](unsigned bit) { return (named & present & (1u << bit)) != 0; };
        for (unsigned bit = 0; bit < 10; ++bit) {
            const std::string file = "gen" + std::to_string(bit);
            fs::remove(Folder() + file);
            if ((named & (1u << bit)) == 0) {
                continue;
            }
            const int slot =
                bit < 8 ? StilEintrag::NetzSlot(bit / 4, bit % 4) : StilEintrag::MarkovSlot(bit - 8);
            entry.files[static_cast<std::size_t>(slot)] = file;
            if (there(bit)) {
                WriteFile(Folder() + file, bit < 8 ? netTexts[bit / 4][bit % 4] : std::string(kStatistics));
            }
        }
        const bool networkStyle = (named & 0x11u) != 0;
        std::array<bool, 2> own{};
        std::array<bool, 2> namesFiles{};
        for (unsigned mode = 0; mode < 2; ++mode) {
            own[mode] = networkStyle ? there(4 * mode) && there(4 * mode + 1) && there(4 * mode + 2) &&
                                           there(4 * mode + 3)
                                     : there(8 + mode);
            namesFiles[mode] = (named & (1u << (networkStyle ? 4 * mode : 8 + mode))) != 0;
        }
        const int index = catalogue_.AddStil(entry);
        const std::size_t mode = minorKey ? 1 : 0;
        app_.SetBatchMode(batch);
        presenter_.texts.clear();
        ForgetPreparedStil();
        KompPar komp;
        komp.style = "Gen";
        const int prepared = PrepareStil(catalogue_, komp, minorKey);
        app_.SetBatchMode(false);
        if (batch && !own[mode] && namesFiles[mode]) {
            EXPECT_EQ(prepared, 0);
            EXPECT_NE(GetStyleProblem().find("of style \"Gen\""), std::string::npos) << GetStyleProblem();
        } else {
            EXPECT_EQ(prepared, 1);
            for (int m = 0; m < 2; ++m) {
                EXPECT_EQ(GetLoadedStilIndex(m), own[static_cast<std::size_t>(m)] ? index : popIndex_)
                    << "mode " << m;
            }
            const std::string notice = own[mode] ? "" : WithName(minorKey ? 33077 : 33076, "Gen");
            EXPECT_EQ(GetStyleNotice(), notice);
            EXPECT_EQ(presenter_.texts, batch || notice.empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{notice});
        }
        catalogue_.RemoveAt(index);
    }
}

TEST_F(StylePreparationTest, TheFallbackOfAModeIsToldToTheFirstPieceInThatMode) {
    const int index = AddTrainedStyle("Major", {0});
    const std::string minorMessage = WithName(33077, "Major");
    const struct {
        bool minorKey;
        std::vector<std::string> shown;
    } steps[] = {
        {false, {}},
        {true, {minorMessage}},
        {true, {}},
        {false, {}},
    };
    KompPar komp;
    komp.style = "Major";
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++step));
        presenter_.texts.clear();
        EXPECT_EQ(PrepareStil(catalogue_, komp, s.minorKey), 1);
        EXPECT_EQ(presenter_.texts, s.shown);
        EXPECT_EQ(GetLoadedStilIndex(s.minorKey ? 1 : 0), s.minorKey ? popIndex_ : index);
    }
    // A new preparation (the style's nets were trained again) tells it again.
    catalogue_.ElementAt(index).networksChanged = true;
    presenter_.texts.clear();
    EXPECT_EQ(PrepareStil(catalogue_, komp, true), 1);
    EXPECT_EQ(presenter_.texts, std::vector<std::string>{minorMessage});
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

// A score whose style name is empty, composed first after the start, is set in "Pop style" like any
// score whose style is missing: an empty name is no style that was prepared.
TEST_F(StylePreparationTest, AnEmptyStyleNameIsAStyleMissingFromTheCatalogue) {
    const int other = AddStatisticsStyle("Chorales", "pop_dur.txt", "pop_moll.txt");
    ASSERT_EQ(LoadStilNetze(catalogue_, catalogue_.ElementAt(other), 0), 0);
    ForgetPreparedStil();
    KompPar komp;
    komp.style.clear();
    EXPECT_EQ(PrepareStil(catalogue_, komp, false), 1);
    EXPECT_EQ(presenter_.texts, std::vector<std::string>{"Style  " + std::string(LoadStringText(33021))});
    EXPECT_EQ(komp.style, kPopStyleName);
    EXPECT_EQ(GetLoadedStilIndex(0), popIndex_);
    EXPECT_EQ(GetLoadedStilIndex(1), popIndex_);
}

TEST_F(StylePreparationTest, EmptyCatalogueCannotPrepare) {
    Stilliste empty;
    KompPar komp;
    EXPECT_EQ(PrepareStil(empty, komp, false), 0);
    ASSERT_EQ(presenter_.texts.size(), 1u);
    EXPECT_EQ(presenter_.texts[0], WithName(33030, std::string(kPopStyleName)));
}

} // namespace
