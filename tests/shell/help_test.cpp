// Help: the contexts and the pages they open, the index command, and the shipped help pages (every
// topic has its anchor, every link resolves).
#include "model/app/CVarnelApp.h"
#include "model/app/CommandIds.h"
#include "model/app/HelpHandler.h"
#include "shell/help/HelpBrowser.h"
#include "shell/help/HelpSystem.h"
#include "shell/help/HelpTopics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The path climbs from the test data to the pages that are shipped, so these tests check the real
// help and not a copy.
const fs::path kHelpFolder = fs::path(VARNEL_TEST_DATA_DIR) / ".." / ".." / "data" / "help";

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The pattern needs one group in parentheses, as only its text is kept; repeated finds fall
// together in the set. The iterator refers to the text and the pattern without copying them.
// Temporaries are fine as arguments, because they live until the call has ended.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

// Only anchors with name as the first attribute are found. The delimiter "re" is needed because
// the pattern itself contains a parenthesis followed by a quote, which would end a plain raw
// string.
std::set<std::string> AnchorsOf(const fs::path& page) {
    return Matches(ReadText(page), std::regex(R"re(<a\s+name="([^"]+)")re"));
}

// An empty href is collected too, and the link test then takes it as a link to the page itself.
std::set<std::string> LinksOf(const fs::path& page) {
    return Matches(ReadText(page), std::regex(R"re(href="([^"]*)")re"));
}

// Stands in for a real browser and opens nothing. The "#" is added even without an anchor, so the
// index page is recorded as "index.html#".
class RecordingBrowser final : public HelpBrowser {
public:
    void ShowPage(const fs::path& page, const std::string& anchor) override {
        shown.push_back(page.filename().string() + "#" + anchor);
        folders.insert(page.parent_path().string());
    }
    void CloseAll() override {}
    std::vector<std::string> shown;
    std::set<std::string> folders;
};

TEST(HelpTest, ContextsOpenTheirTopicOrTheIndex) {
    struct Case {
        std::uint32_t data;
        unsigned command;
        HelpTarget target;
    };
    // The data is a base plus an id, and the base decides whether the id belongs to a command or a
    // dialog. The same id under the wrong base, or with no base, finds no topic. Whatever finds
    // none, and any help command other than kHelpContext, falls back to the index page without an
    // anchor.
    const Case cases[] = {
        {kHelpCommandBase + cmd::kHarmonize, kHelpContext, {"varnel-de.html", "ID_HARMONISIEREN"}},
        // The style assistant's pages.
        {kHelpDialogBase + 8036, kHelpContext, {"varnel-de.html", "ID_STILASSISTENT"}},
        {kHelpDialogBase + 8030, kHelpContext, {"varnel-de.html", "ID_STILASSISTENT"}},
        // Rhythmic playing in and its voice choice.
        {kHelpDialogBase + 142, kHelpContext, {"varnel-de.html", "ID_HOEREN_RHYTH"}},
        {kHelpDialogBase + 137, kHelpContext, {"varnel-de.html", "ID_HOEREN_RHYTH"}},
        {kHelpCommandBase + cmd::kWholeNote + 2, kHelpContext, {"varnel-de.html", "ID_NOTE"}}, // the crotchet
        {kHelpCommandBase + cmd::kSixteenthRest, kHelpContext, {"varnel-de.html", "ID_PAUSE"}},
        {kHelpCommandBase + cmd::kHelpIndex, kHelpContext, {"varnel-de.html", "ID_HELP_INDEX"}},
        // The accompaniment pattern and the MIDI export options.
        {kHelpDialogBase + 8067, kHelpContext, {"varnel-de.html", "IDD_BEGLEITMUSTER"}},
        {kHelpDialogBase + 702, kHelpContext, {"varnel-de.html", "ID_FILE_EXPORT"}},
        {kHelpCommandBase + 32893, kHelpContext, {"index.html", ""}}, // a command without a topic
        {kHelpCommandBase + 0, kHelpContext, {"index.html", ""}},     // a message box without help id
        {kHelpDialogBase + cmd::kHarmonize, kHelpContext, {"index.html", ""}}, // a command id is no dialog id
        {cmd::kHarmonize, kHelpContext, {"index.html", ""}},
        {kHelpCommandBase + cmd::kHarmonize, 2, {"index.html", ""}}, // any other command
        {kHelpCommandBase + cmd::kHarmonize, kHelpIndex, {"index.html", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(ResolveHelp(c.data, c.command), c.target);
    }
}

TEST(HelpTest, TopicTableHoldsEveryContextOnceInOrder) {
    const auto topics = HelpTopics();
    // The two totals differ because several contexts share a topic: 136 contexts lead to 92
    // symbols. A new context changes the first number, and also the second if its symbol is new.
    EXPECT_EQ(topics.size(), 136u); // with the MIDI export options dialog (702)
    std::set<std::string> symbols;
    for (std::size_t i = 0; i < topics.size(); ++i) {
        symbols.insert(topics[i].symbol);
        if (i > 0) {
            // Strictly ascending order also rules out a context that appears twice.
            EXPECT_LT(topics[i - 1].context, topics[i].context) << topics[i].symbol;
        }
        EXPECT_EQ(FindHelpTopic(topics[i].context), std::string(topics[i].symbol));
    }
    EXPECT_EQ(symbols.size(), 92u);
}

TEST(HelpTest, IndexCommandFollowsThePromptContext) {
    CVarnelApp app;
    app.SetHelpFolder("/opt/varnel/help");
    RecordingBrowser browser;
    HelpSystem help(browser, app);
    // The app keeps a pointer to the handler, and help is declared after app and so destroyed
    // before it. The handler is therefore taken out again at the end of the test.
    app.SetHelpHandler(&help);
    struct Case {
        std::uint32_t promptContext;
        std::vector<std::string> shown;
    };
    // A context of 0 and a command without a topic both open the index, while for 0x3F107 no page
    // may be shown at all.
    const Case cases[] = {
        {0, {"index.html#"}},
        {0x3F107, {}},
        {kHelpCommandBase + cmd::kHarmonize, {"varnel-de.html#ID_HARMONISIEREN"}},
        {kHelpCommandBase + 0, {"index.html#"}}, // a box without a help id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.promptContext);
        // Only the pages are cleared for each case. The folders gather over all cases and are
        // checked once after the loop.
        browser.shown.clear();
        app.SetPromptContext(c.promptContext);
        app.ShowHelpIndex();
        EXPECT_EQ(browser.shown, c.shown);
    }
    EXPECT_EQ(browser.folders, std::set<std::string>{"/opt/varnel/help"});
    app.SetHelpHandler(nullptr);
    app.SetPromptContext(0);
    app.ShowHelpIndex(); // nothing installed: nothing happens
}

TEST(HelpPagesTest, EveryContextFindsItsAnchor) {
    // If the page were missing, the set would be empty and every topic would fail below.
    const std::set<std::string> anchors = AnchorsOf(kHelpFolder / kHelpTopicsPage);
    for (const HelpTopic& topic : HelpTopics()) {
        EXPECT_EQ(anchors.count(topic.symbol), 1u) << topic.symbol;
    }
}

TEST(HelpPagesTest, EveryLinkResolvesAndTheIndexLinksEveryTopic) {
    const char* pages[] = {kHelpIndexPage, kHelpTopicsPage, kPlaybackHelpPage};
    // The anchors of all three pages are collected first, since a link may point to a page that
    // comes later in the list.
    std::map<std::string, std::set<std::string>> anchors;
    for (const char* page : pages) {
        anchors[page] = AnchorsOf(kHelpFolder / page);
    }
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        // Without this check a missing page would read as empty text, have no links and pass the
        // loop unnoticed.
        ASSERT_TRUE(fs::is_regular_file(kHelpFolder / page));
        const std::string text = ReadText(kHelpFolder / page);
        EXPECT_EQ(text.find("<script"), std::string::npos);
        for (const std::string& link : LinksOf(kHelpFolder / page)) {
            SCOPED_TRACE(link);
            // A link "varnel-de.html#ID_NOTE" splits into the file and the anchor. "#ID_NOTE" has
            // no file and means the current page, and a link without "#" is a file as a whole.
            const std::size_t hash = link.find('#');
            const std::string file = link.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
            EXPECT_EQ(file.find('/'), std::string::npos) << "links stay inside the help folder";
            const std::string target = file.empty() ? page : file;
            // The assertion also protects the lookup below, which would otherwise add an empty
            // entry for an unknown page.
            ASSERT_EQ(anchors.count(target), 1u) << "a link to a page that is not one of the help pages";
            if (!anchor.empty()) {
                EXPECT_EQ(anchors[target].count(anchor), 1u);
            }
        }
    }
    const std::set<std::string> indexLinks = LinksOf(kHelpFolder / kHelpIndexPage);
    for (const HelpTopic& topic : HelpTopics()) {
        // The whole link with its anchor must be there; a link to the topics page alone does not
        // count for any topic.
        EXPECT_EQ(indexLinks.count(std::string(kHelpTopicsPage) + "#" + topic.symbol), 1u) << topic.symbol;
    }
    EXPECT_EQ(indexLinks.count(kPlaybackHelpPage), 1u);
}

} // namespace
