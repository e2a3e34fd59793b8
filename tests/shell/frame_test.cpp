// The main frame's core without window: window placement, the command table with its menus and
// toolbars and the zoom box's text.
#include "model/app/CVarnelApp.h"
#include "model/app/CommandIds.h"
#include "model/app/StringTable.h"
#include "model/app/ZoomText.h"
#include "platform/IniFile.h"
#include "shell/frame/CommandTable.h"
#include "shell/frame/WindowPlacement.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

class PlacementTest : public ::testing::Test {
protected:
    // The body runs after home_ and app_ are constructed, although both are declared further down.
    // The settings file thus lies in a temporary folder of the test's own.
    PlacementTest() { app_.SetUserFolder(home_.Path().string()); }
    void WriteIni(const std::string& text) { std::ofstream(app_.GetIniPath()) << text; }
    // The screen is needed twice: for the geometry that applies when nothing is stored, and for
    // fitting the rectangle.
    MainWindowPlacement Place(ScreenSize screen) {
        return PlaceMainWindow(ReadMainWindowGeometry(app_, screen), screen);
    }

    testenv::ScopedTempFolder home_;
    CVarnelApp app_;
};

TEST_F(PlacementTest, WithoutSettingsTheWindowIs1000WideCentredFromTheTop) {
    // The left edge is (1920 - 1000) / 2 = 460 and the right one 460 + 1000 = 1460. The height of
    // 1000 starts at 0 and fits into 1080.
    const MainWindowPlacement placement = Place({1920, 1080});
    EXPECT_EQ(placement.left, 460);
    EXPECT_EQ(placement.top, 0);
    EXPECT_EQ(placement.right, 1460);
    EXPECT_EQ(placement.bottom, 1000);
    EXPECT_FALSE(placement.maximized);
}

TEST_F(PlacementTest, StoredRectanglesAreBroughtOntoTheScreen) {
    // A stored geometry lists show, left, top, right and bottom, where the last two are edges and
    // not sizes. Edges are moved one by one, so the window may shrink: -50 to 700 becomes 0 to
    // 700. The right and bottom edges are cut to the screen, and the left and top may lie at most
    // at the screen's size less 100. So 2500 and 1500 on 1920 x 1080 become 1820 and 980.
    const struct {
        const char* label;
        MainWindowGeometry stored;
        ScreenSize screen;
        MainWindowPlacement placed;
    } cases[] = {
        {"inside: unchanged", {1, 10, 20, 800, 600}, {1920, 1080}, {10, 20, 800, 600, false}},
        {"left and top below 0", {1, -50, -8, 700, 500}, {1920, 1080}, {0, 0, 700, 500, false}},
        {"a larger screen's rectangle",
         {1, 2500, 1500, 3500, 2400},
         {1920, 1080},
         {1820, 980, 1920, 1080, false}},
        {"right and bottom only cut", {1, 100, 100, 5000, 5000}, {1280, 800}, {100, 100, 1280, 800, false}},
        {"show 3 opens maximised", {3, 10, 20, 800, 600}, {1920, 1080}, {10, 20, 800, 600, true}},
        {"show 2 is no maximised window", {2, 10, 20, 800, 600}, {1920, 1080}, {10, 20, 800, 600, false}},
        {"a screen smaller than the kept part", {1, 30, 30, 60, 60}, {80, 60}, {-20, -40, 60, 60, false}},
    };
    for (const auto& c : cases) {
        // The small screen shows the order of the steps. For 80 x 60 the limits are 80 - 100 = -20
        // and 60 - 100 = -40, and these negative values stay. If raising to 0 came after the
        // limit, both would end at 0.
        const MainWindowPlacement p = PlaceMainWindow(c.stored, c.screen);
        EXPECT_EQ(p.left, c.placed.left) << c.label;
        EXPECT_EQ(p.top, c.placed.top) << c.label;
        EXPECT_EQ(p.right, c.placed.right) << c.label;
        EXPECT_EQ(p.bottom, c.placed.bottom) << c.label;
        EXPECT_EQ(p.maximized, c.placed.maximized) << c.label;
    }
}

TEST_F(PlacementTest, TheGeometryIsWrittenAndReadBack) {
    // The two arguments are stored apart: the first comes back through ReadMainWindowGeometry, the
    // second is found under the four keys checked below.
    WriteMainWindowGeometry(app_, {3, 12, 34, 1012, 734}, {1, 2, 3, 4});
    // The stored values must win here; the screen passed in must not alter them.
    const MainWindowGeometry read = ReadMainWindowGeometry(app_, {1920, 1080});
    EXPECT_EQ(read.show, 3);
    EXPECT_EQ(read.left, 12);
    EXPECT_EQ(read.top, 34);
    EXPECT_EQ(read.right, 1012);
    EXPECT_EQ(read.bottom, 734);
    for (const auto& [key, value] :
         {std::pair{"UpX", 1}, std::pair{"UpY", 2}, std::pair{"DownX", 3}, std::pair{"DownY", 4}}) {
        // The default of -1 differs from all four values, so a key that was not written fails the
        // check.
        EXPECT_EQ(platform::GetProfileInt(app_.GetIniPath(), "Geometry", key, -1), value) << key;
    }
    // A stored show value of 3 must survive the way through the file and come out as a maximised
    // window.
    EXPECT_TRUE(Place({1920, 1080}).maximized);
}

TEST(CommandTableTest, HintsAndTooltipsComeFromThePrompt) {
    // The table's prompt supplies both the hint and the tooltip, and in one case they are the same
    // text. The menu text is the caption, followed by a tab and the key where the command has one,
    // so "&Midi fast import..." ends without a tab.
    const struct {
        int id;
        const char* hint;
        const char* tooltip;
        const char* menu;
    } cases[] = {
        {cmd::kFileNew, "Start new varnel document", "New varnel document", "&New\tCtrl+N"},
        {cmd::kScore, "Compose complete piece", "Score", "&Score\tF5"},
        {cmd::kMidiFastImport, "Midi - quick import", "Midi - quick import", "&Midi fast import..."},
        {cmd::kOnlineUpdate, "Set behavior for automatic update", "Free Online Update",
         "Free Online Update..."},
        {cmd::kVoiceSoprano, "Edit the soprano voice", "Edit soprano voice", "Edit soprano voice\tShift+F5"},
        {cmd::kOctavePlus2, "Enter two octaves higher", "Octave +2", "Octave +2\tShift+F4"},
        {cmd::kZoomBox, "Adjust the zoom factor", "Zoom factor", "Zoom factor"},
    };
    for (const auto& c : cases) {
        const CommandInfo* command = FindCommand(c.id);
        // The assertion ends the test before a null pointer would be dereferenced below.
        ASSERT_NE(command, nullptr) << c.id;
        EXPECT_EQ(HintOf(*command), c.hint) << c.id;
        EXPECT_EQ(TooltipOf(*command), c.tooltip) << c.id;
        EXPECT_EQ(MenuTextOf(*command), c.menu) << c.id;
    }
    // An id that is not in the table gives null, which callers have to expect.
    EXPECT_EQ(FindCommand(4711), nullptr);
}

TEST(CommandTableTest, DigitsLettersAndTheirShiftsAreNeverKeys) {
    // They reach the main frame through the score view; as keys they would fire on auto-repeat and
    // while typing outside the score.
    const std::set<std::string> keys = [] {
        std::set<std::string> all;
        for (const CommandInfo& command : CommandTable()) {
            all.insert(command.key);
        }
        return all;
    }();
    for (const std::string& key : keys) {
        // This takes the part after the last plus sign, or the whole key if there is none:
        // "Shift+F5" gives "F5" and "Ctrl+O" gives "O". An empty key gives an empty part and
        // passes.
        const std::string last = key.substr(key.rfind('+') == std::string::npos ? 0 : key.rfind('+') + 1);
        const bool single = last.size() == 1;
        // A single character is allowed only together with Ctrl. "Ctrl+O" passes, whereas "A" or
        // "Shift+A" would fail; function keys are longer than one character and are not affected.
        EXPECT_FALSE(single && key.find("Ctrl") == std::string::npos) << key;
    }
    // The octave commands are reached by offsets from kOctaveMinus2, so their ids must stay
    // consecutive for F2, F3 and F4 to be found at 1, 2 and 3.
    const struct {
        int id;
        const char* key;
    } named[] = {{cmd::kVoiceSoprano, "Shift+F5"}, {cmd::kVoiceBass, "Shift+F8"},
                 {cmd::kOctaveMinus2, "Shift+F2"}, {cmd::kOctaveMinus2 + 1, "F2"},
                 {cmd::kOctaveMinus2 + 2, "F3"},   {cmd::kOctaveMinus2 + 3, "F4"},
                 {cmd::kOctavePlus2, "Shift+F4"},  {cmd::kFileOpen, "Ctrl+O"}};
    for (const auto& n : named) {
        // The keys are C strings, so the macro for text is needed; a plain comparison would
        // compare addresses. The result of FindCommand is used without a check, so every id listed
        // here must be in the table.
        EXPECT_STREQ(FindCommand(n.id)->key, n.key) << n.id;
    }
    // A command without a key holds an empty string and not null. The set of keys above depends on
    // that, since it builds a std::string from each one.
    EXPECT_STREQ(FindCommand(cmd::kWholeNote)->key, "");
    EXPECT_STREQ(FindCommand(cmd::kPlaceholdersShown)->key, "");
}

TEST(CommandTableTest, MenusShowTheirCommandsAndTheFileMenusDiffer) {
    const auto titles = [](std::span<const MenuDefinition> menus) {
        std::vector<std::string> all;
        for (const MenuDefinition& menu : menus) {
            all.emplace_back(menu.title);
        }
        return all;
    };
    // The order matters to the checks below, which take the first menu as File, the last as Help
    // and index 3 of the score menus as Compose.
    EXPECT_EQ(titles(NoScoreMenus()), (std::vector<std::string>{"&File", "&Windows", "&Help"}));
    EXPECT_EQ(titles(ScoreMenus()), (std::vector<std::string>{"&File", "&Edit", "&Document", "&Compose",
                                                              "&Analyze", "&Music", "&Windows", "&Help"}));
    const auto has = [](const MenuDefinition& menu, int id) {
        return std::any_of(menu.items.begin(), menu.items.end(),
                           [id](const MenuItem& i) { return i.id == id; });
    };
    for (const std::span<const MenuDefinition> menus : {NoScoreMenus(), ScoreMenus()}) {
        for (const int id :
             {cmd::kFileNew, cmd::kFileOpen, cmd::kPrintSetup, cmd::kFileImport, cmd::kMidiFastImport}) {
            EXPECT_TRUE(has(menus.front(), id)) << id;
        }
        for (const int id : {cmd::kHelpIndex, cmd::kOnlineUpdate, cmd::kAppAbout}) {
            EXPECT_TRUE(has(menus.back(), id)) << id;
        }
    }
    // The form commands are reached through the Compose menu: the Control toolbar's reset drops the
    // canon and fugue buttons, and varying a phrase, the figured-bass realisation and the passing notes
    // have no button at all.
    for (const int id : {cmd::kPhraseVariation, cmd::kVaryPhrase, cmd::kAccompaniment, cmd::kCanon,
                         cmd::kFugue, cmd::kFiguredBass, cmd::kPassingNotes}) {
        EXPECT_TRUE(has(ScoreMenus()[3], id)) << id;
    }
    // An item's own caption takes precedence over the one in the command table, and null means
    // that the table's caption applies. This lets one command carry a different access key in each
    // File menu.
    const auto openCaption = [](const MenuDefinition& file) {
        for (const MenuItem& item : file.items) {
            if (item.id == cmd::kFileOpen) {
                return std::string(item.caption != nullptr ? item.caption : FindCommand(item.id)->caption);
            }
        }
        return std::string();
    };
    EXPECT_EQ(openCaption(NoScoreMenus().front()), "O&pen...");
    EXPECT_EQ(openCaption(ScoreMenus().front()), "&Open...");
    // Every command a menu or toolbar names is in the table.
    for (const std::span<const MenuDefinition> menus : {NoScoreMenus(), ScoreMenus()}) {
        for (const MenuDefinition& menu : menus) {
            for (const MenuItem& item : menu.items) {
                // Items with an id of 0 or below name no command and are not looked up. In the
                // toolbars only 0 has this role.
                EXPECT_TRUE(item.id <= 0 || FindCommand(item.id) != nullptr) << item.id;
            }
        }
    }
    for (const std::span<const int> bar : {ControlToolbarLayout(), NotesToolbarLayout()}) {
        for (const int id : bar) {
            EXPECT_TRUE(id == 0 || FindCommand(id) != nullptr) << id;
        }
    }
}

TEST(CommandTableTest, TheResetTakesOutCanonFugueAndVoiceLeading) {
    const std::span<const int> layout = ControlToolbarLayout();
    const std::vector<int> reset = ResetControlToolbar(layout);
    // The layout as it stands, without the three buttons; the rest keeps its order.
    std::vector<int> expected(layout.begin(), layout.end());
    // The erase returns how many entries it removed, so the assertion also proves that the layout
    // holds each of the three buttons exactly once.
    for (const int id : {cmd::kCanon, cmd::kFugue, cmd::kVoiceLeading}) {
        ASSERT_EQ(std::erase(expected, id), 1u) << id;
    }
    EXPECT_EQ(reset, expected);
    // The three buttons are already gone from this layout, and still three more entries are
    // dropped. The reset therefore goes by position and not by command id, so calling it twice
    // damages the toolbar.
    EXPECT_EQ(ResetControlToolbar(reset).size(), reset.size() - 3)
        << "a second reset counts from the layout it gets";

    // Without the score button the reset has no place to count from and returns the layout
    // unchanged.
    const std::vector<int> withoutScore = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ResetControlToolbar(withoutScore), withoutScore);
    // Here the score button is present but only three entries follow it, too few for the reset, so
    // nothing is removed, not even in part.
    const std::vector<int> tooShort = {1, cmd::kScore, 2, 3, 4};
    EXPECT_EQ(ResetControlToolbar(tooShort), tooShort);
}

TEST(ZoomTextTest, TheBoxTextGivesAZoomInRange) {
    // The number at the start of the text counts and is held between 30 and 500: "25%" gives 30
    // and "1000" gives 500. Text without a leading number gives 100, and so does "0", which is not
    // raised to 30. "%50" starts with another character and also gives 100. A number too large for
    // an int must end at 500 and not wrap round.
    const struct {
        const char* text;
        int zoom;
    } cases[] = {{"1000", 500},
                 {"abc", 100},
                 {"0", 100},
                 {"25%", 30},
                 {"150%", 150},
                 {"", 100},
                 {"75 %", 75},
                 {"%50", 100},
                 {"30", 30},
                 {"500", 500},
                 {"99999999999999999999", 500}};
    for (const auto& c : cases) {
        EXPECT_EQ(zoomtext::ParseZoomText(c.text), c.zoom) << c.text;
    }
    // The percent sign added here is accepted by ParseZoomText, so a formatted text can be read
    // back.
    EXPECT_EQ(zoomtext::FormatZoomText(30), "30%");
}

// The texts of the program's tables speak with one voice: one spelling (the menus' "Analyze",
// "Harmonize", "Realize"), the keys named as the platform names them ("Ctrl+Z", "Del"), and none of
// the slips that were once in them.
TEST(ProgramTextsTest, OneSpellingAndThePlatformsKeyNames) {
    std::vector<std::pair<std::string, std::string>> texts; // where, text
    // All 16-bit ids are tried, as the table of strings is reached only by id here. Ids without a
    // text give an empty string and are skipped.
    for (int id = 0; id <= 0xFFFF; ++id) {
        if (const std::string text = LoadStringText(id); !text.empty()) {
            texts.emplace_back("string " + std::to_string(id), text);
        }
    }
    for (const CommandInfo& command : CommandTable()) {
        texts.emplace_back("command " + std::to_string(command.id), command.caption);
        texts.emplace_back("prompt " + std::to_string(command.id), command.prompt);
    }
    for (const std::span<const MenuDefinition> bar : {NoScoreMenus(), ScoreMenus()}) {
        for (const MenuDefinition& menu : bar) {
            texts.emplace_back("menu", menu.title);
            for (const MenuItem& item : menu.items) {
                // A null caption means that the item shows the table's caption, which the loop
                // over the commands has already collected.
                if (item.caption != nullptr) {
                    texts.emplace_back("menu item " + std::to_string(item.id), item.caption);
                }
            }
        }
    }
    // The search respects letter case, so some words lack their first letter: "ealise" finds both
    // "Realise" and "realise". The tab before "Entf" limits that entry to a key name behind a menu
    // caption.
    const char* const avoided[] = {"ealise",  "nalyse",   "ecognise", "behaviour", "colour",
                                   "Licence", "metre",    "Strg+",    "\tEntf",    "Traininig",
                                   "eigth",   "MusixXML", "Fermate",  "half tone", "Arrow key"};
    for (const auto& [where, text] : texts) {
        for (const char* word : avoided) {
            EXPECT_EQ(text.find(word), std::string::npos)
                << where << ": \"" << text << "\" has \"" << word << "\"";
        }
    }
}

} // namespace
