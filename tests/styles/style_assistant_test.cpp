// The style assistant's driver with scripted pages: the order of the pages on every way through the
// production and the import, what each page's end does to the catalogue, and the closing texts.
#include "model/app/StringTable.h"
#include "styles/StyleAssistant.h"
#include "styles/StyleChange.h"
#include "styles/StyleFilePackage.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/styles/StyleAssistantFakes.h"

#include <gtest/gtest.h>

namespace trainingtest {
namespace {

/// Records what the assistant asked of the management window and the main window.
class RecordingHost final : public StyleAssistantHost {
public:
    // Kept as a list, not a counter, so that a test comparing it whole also notices a wrong order
    // or a line selected twice.
    void SelectStyleLine(const std::string& name) override { selected.push_back(name); }
    void StyleRemoved() override { ++removed; }
    void TrainSelectedStyle() override { ++trained; }
    void AwaitTraining() override { ++awaited; }
    void RefillStyleBox() override { ++refilled; }
    bool CadencesLoaded() const override { return cadences; }
    std::string DefaultScoreFolder() const override { return scoreFolder; }
    OverwriteQuestion* ScoreQuestion() override { return nullptr; }

    std::vector<std::string> selected;
    int removed = 0;
    int trained = 0;
    int awaited = 0;
    int refilled = 0;
    // What CadencesLoaded answers. True unless a test sets it otherwise before the run, as the
    // test of the options page does.
    bool cadences = true;
    // SetUp fills this in. A host replaced by a fresh RecordingHost has it empty again, which does
    // not matter to scripts that stay on the production pages.
    std::string scoreFolder;
};

using P = Page;
// Shorthand for the third part of a scripted answer. In the scripts below kBack goes with false
// and kFinish with true; false alone is a cancel, and a page given without any further part is
// left with Next.
constexpr int kBack = AssistantPageEnd::kBack;
constexpr int kFinish = AssistantPageEnd::kFinish;

// Fixture for running the assistant without windows: the script answers the pages, host_ records
// the calls made to the windows, and catalogue_ is the list being changed. "Jazz style" sits at
// index 0, so the one style a test produces or imports is expected at index 1 and the size goes
// from 1 to 2.
class StyleAssistantTest : public TrainingSandbox {
protected:
    // The style is put into the list in memory here. A test in which a second Stilliste loads the
    // catalogue file calls Save first, so that there is a file to load.
    void SetUp() override {
        TrainingSandbox::SetUp();
        StilEintrag jazz;
        jazz.name = "Jazz style";
        catalogue_.AddStil(jazz);
        host_.scoreFolder = (temp_.Path() / "data").string() + "/";
    }
    /// The style production step 1 makes: "Mine" with a score and its analysed pattern file.
    StilEintrag Made() {
        // The pattern file is written anew on each call, so a case that follows one whose style
        // was removed together with its files starts with the file in place again.
        StilEintrag made;
        made.name = "Mine";
        made.trainingScores.Add("/s/a.vrn");
        made.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = "hfd_Mine.pat";
        Write(NetworksPath("hfd_Mine.pat"), "patterns");
        return made;
    }
    /// Runs the assistant on the script; the pages that came.
    ScriptedPages& Run(std::vector<PageAnswer> script, int choice = 0) {
        // The pages live in the fixture so that the returned reference stays usable after this
        // method ends. The next call destroys them, so a test must be done with an earlier result
        // before it calls Run again.
        pages_ = std::make_unique<ScriptedPages>(std::move(script));
        // The option chosen on the start page: 0 leads to the production and 1 to the import; -1
        // stands for no choice made.
        pages_->chosen = choice;
        pages_->made = Made();
        // Empty unless the test has set vsf_ before this call, either by hand or through
        // WriteJazzFile.
        pages_->importPath = vsf_;
        StyleAssistant assistant(catalogue_, *pages_, host_);
        assistant.Run();
        // Fails when the assistant ended before it had asked for each scripted page, so a script
        // also states how far the run must get.
        EXPECT_TRUE(pages_->Finished()) << "the script was not used up";
        return *pages_;
    }
    /// A style file of a style "Jazz" with complete major nets and a score.
    void WriteJazzFile() {
        StilEintrag jazz;
        jazz.name = "Jazz";
        jazz.akkordschema = 3;
        const char* const nets[] = {"hfd_Jazz.net", "hud_Jazz.net", "hdd_Jazz.net", "ud_Jazz.net"};
        for (int net = 0; net < 4; ++net) {
            jazz.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, net))] = nets[net];
            Write(NetworksPath(nets[net]), "net");
        }
        Write(temp_.Path() / "a.vrn", "score");
        // The score lies outside the "data" folder that the host proposes, so an a.vrn found in
        // there later has come out of the style file.
        jazz.trainingScores.Add((temp_.Path() / "a.vrn").string());
        vsf_ = (temp_.Path() / "Jazz.vsf").string();
        // A failed ASSERT leaves this helper but not the test that called it; the failure is still
        // reported.
        ASSERT_EQ(jazz.Export(vsf_, true, Networks()), 1);
        for (const char* net : nets) {
            // The nets go once they are packed, so a net that a test finds in the networks folder
            // afterwards was put there by the import.
            fs::remove(NetworksPath(net));
        }
    }
    // Reads the file and not the list in memory, so a test can tell a change that was saved from
    // one that was merely made.
    std::string Saved() const { return Read(NetworksPath("Stilliste.txt")); }

    RecordingHost host_;
    std::unique_ptr<ScriptedPages> pages_;
    std::string vsf_;
};

TEST_F(StyleAssistantTest, ProductionPathsThroughThePages) {
    struct Case {
        const char* what;
        std::vector<PageAnswer> script;
        // The mode of each showing of step 1, in order. Going Back to it from the learning page
        // gives kNewStyle and then kChangeStyle, because the style has been added by then.
        std::vector<int> modes;
        bool styleStays;
        // Calls of TrainSelectedStyle. It is 1 as soon as the learning page ends with Next, even
        // if the options page after it is cancelled; Finish on the learning page leaves it at 0.
        int trained;
        int closingId; // 0: no closing page
        std::vector<std::string> selected;
        // Calls of StyleRemoved. Cancelling step 1 at its first showing gives 0, as no style has
        // been added yet; leaving after the learning page was reached gives 1.
        int removed;
    };
    const std::vector<std::string> mine = {"Mine"};
    const Case cases[] = {
        {"Next through every page, then Finished",
         {{P::kStart}, {P::kStyle}, {P::kLearning}, {P::kOptions}, {P::kClosing}},
         {kNewStyle},
         true,
         1,
         StyleAssistant::kTrainingStartedId,
         mine,
         0},
        {"Finish on the learning page skips the options",
         {{P::kStart}, {P::kStyle}, {P::kLearning, true, kFinish}, {P::kClosing}},
         {kNewStyle},
         true,
         0,
         StyleAssistant::kTrainLaterId,
         mine,
         0},
        {"Back on the learning page, then Next on both",
         {{P::kStart},
          {P::kStyle},
          {P::kLearning, false, kBack},
          {P::kStyle},
          {P::kLearning, true, kFinish},
          {P::kClosing}},
         {kNewStyle, kChangeStyle},
         true,
         0,
         StyleAssistant::kTrainLaterId,
         mine,
         0},
        {"Back on the learning page, then Back on step 1",
         {{P::kStart},
          {P::kStyle},
          {P::kLearning, false, kBack},
          {P::kStyle, false, kBack},
          {P::kStart, false}},
         {kNewStyle, kChangeStyle},
         false,
         0,
         0,
         {},
         1},
        {"Cancel on the learning page",
         {{P::kStart}, {P::kStyle}, {P::kLearning, false}},
         {kNewStyle},
         false,
         0,
         0,
         {},
         1},
        {"Cancel on step 1", {{P::kStart}, {P::kStyle, false}}, {kNewStyle}, false, 0, 0, {}, 0},
        {"Cancel on the options page keeps the style",
         {{P::kStart}, {P::kStyle}, {P::kLearning}, {P::kOptions, false}},
         {kNewStyle},
         true,
         1,
         0,
         mine,
         0},
        {"Cancel on the start page", {{P::kStart, false}}, {}, false, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh catalogue: a change reads the file again, so the last case's file goes too.
        catalogue_.RemoveAll();
        fs::remove(NetworksPath("Stilliste.txt"));
        StilEintrag jazz;
        jazz.name = "Jazz style";
        catalogue_.AddStil(jazz);
        host_ = RecordingHost();
        ScriptedPages& pages = Run(c.script);
        EXPECT_EQ(pages.modes, c.modes);
        EXPECT_EQ(pages.startChoices.front(), 0) << "the first option is chosen at the start";
        const int index = catalogue_.FindStil("Mine");
        EXPECT_EQ(index >= 0, c.styleStays);
        EXPECT_EQ(catalogue_.GetSize(), c.styleStays ? 2 : 1) << "never added twice";
        // The cases cancelled before a style was added are left out: the pattern file there comes
        // from Made, and no removal took place that should have deleted it.
        if (c.styleStays || c.removed > 0) {
            EXPECT_EQ(Exists(NetworksPath("hfd_Mine.pat")), c.styleStays)
                << "a removed style's files go with it";
        }
        EXPECT_EQ(host_.trained, c.trained);
        // Cancel on the options page shows why both parts are needed: trained is 1 but closingId
        // is 0, so no waiting is expected.
        EXPECT_EQ(host_.awaited, c.trained != 0 && c.closingId != 0 ? 1 : 0)
            << "a training the assistant started is settled before its closing page, if that comes";
        EXPECT_EQ(host_.selected, c.selected) << "the line selected once, after the learning page";
        EXPECT_EQ(host_.removed, c.removed);
        // The first sentence is the same for each closing page; the second depends on whether the
        // training was started or left for later.
        EXPECT_EQ(pages.closingText, c.closingId == 0 ? std::string()
                                                      : "Style Mine successfully produced.\r\n" +
                                                            std::string(LoadStringText(c.closingId)));
        if (c.modes.size() == 2) {
            // -1 stands for a style not in the list yet, and 1 is the place of "Mine" behind "Jazz
            // style".
            EXPECT_EQ(pages.indexes, (std::vector<int>{-1, 1})) << "step 1 again changes the added style";
        }
        // A case that expects a selection also expects the style to stay, so index is a place in
        // the list here. The list in memory is looked at first, then the file.
        if (!c.selected.empty()) {
            EXPECT_EQ(catalogue_[index].anzEpochen, 77);
            EXPECT_NE(Saved().find("Name\tMine"), std::string::npos) << "saved after the learning page";
        }
    }
}

TEST_F(StyleAssistantTest, OptionsPageStoresTheComposingDefaults) {
    host_.cadences = false;
    Run({{P::kStart}, {P::kStyle}, {P::kLearning}, {P::kOptions}, {P::kClosing}});
    const StilEintrag& mine = catalogue_[catalogue_.FindStil("Mine")];
    EXPECT_EQ(mine.komp.distance, 8);
    EXPECT_EQ(mine.komp.nr_of_voices, 3);
    // One entry, as the options page comes once; false is the host's answer passed on to the page.
    EXPECT_EQ(pages_->cadencesShown, (std::vector<bool>{false}));
    EXPECT_NE(Saved().find("AnzStimmen\t3"), std::string::npos);
    EXPECT_EQ(host_.refilled, 2) << "after the learning page and after the options";
}

TEST_F(StyleAssistantTest, NextWithoutAChoiceImports) {
    WriteJazzFile();
    ScriptedPages& pages = Run({{P::kStart}, {P::kImportFile}, {P::kImportOptions}, {P::kClosing}}, -1);
    EXPECT_EQ(pages.shown.back(), P::kClosing);
    ASSERT_EQ(pages.importShown.size(), 1u);
    EXPECT_EQ(pages.importShown[0].name, "Jazz");
    EXPECT_TRUE(pages.importShown[0].withScores);
    EXPECT_EQ(pages.importShown[0].folder, host_.scoreFolder);
    // "Jazz" is its own style next to "Jazz style": its own line is selected.
    EXPECT_EQ(catalogue_.FindStil("Jazz"), 1);
    EXPECT_EQ(host_.selected, (std::vector<std::string>{"Jazz"}));
    // Once here, against twice in a production that goes through the options page, since the
    // import changes the list in a single step.
    EXPECT_EQ(host_.refilled, 1);
    EXPECT_TRUE(Exists(NetworksPath("hfd_Jazz.net")));
    EXPECT_TRUE(Exists(temp_.Path() / "data" / "a.vrn")) << "the score unpacked into the proposed folder";
    EXPECT_EQ(pages.closingText,
              "Style Jazz successfully imported.\r\nEnd the style assistant with \"Finished\".");
}

TEST_F(StyleAssistantTest, ImportUnderAnotherNameWithoutScores) {
    WriteJazzFile();
    pages_ = nullptr;
    auto script = std::vector<PageAnswer>{{P::kStart}, {P::kImportFile}, {P::kImportOptions}, {P::kClosing}};
    // The pages are built by hand because importName has to be set before the assistant starts,
    // and Run has no parameter for it.
    ScriptedPages pages(script);
    pages.chosen = 1;
    pages.importPath = vsf_;
    pages.importName = "Cool";
    StyleAssistant(catalogue_, pages, host_).Run();
    EXPECT_EQ(catalogue_.FindStil("Jazz"), -1);
    ASSERT_EQ(catalogue_.FindStil("Cool"), 1);
    // The net was packed as hfd_Jazz.net, so the import has to rename the files along with the
    // style.
    EXPECT_EQ(catalogue_[1].NetzFile(0, 0), "hfd_Cool.net");
    EXPECT_NE(pages.closingText.find("Style Cool successfully"), std::string::npos);
}

TEST_F(StyleAssistantTest, BackFromImportStepOneClearsThePath) {
    WriteJazzFile();
    ScriptedPages& pages = Run({{P::kStart},
                                {P::kImportFile},
                                {P::kImportOptions, false, kBack},
                                {P::kImportFile, false, kBack},
                                {P::kStart},
                                {P::kImportFile, false}},
                               1);
    EXPECT_EQ(pages.pathsShown, (std::vector<std::string>{"", vsf_, ""}))
        << "step 2's Back keeps the path, step 1's Back clears it";
    // The choice of 1 is made during the first showing, so that showing still reports 0 and the
    // second one reports 1.
    EXPECT_EQ(pages.startChoices, (std::vector<int>{0, 1})) << "the start page shows the choice made";
    EXPECT_EQ(catalogue_.GetSize(), 1) << "nothing imported";
}

TEST_F(StyleAssistantTest, FailuresOfTheImportEndWithTheirMessage) {
    Write(temp_.Path() / "damaged.vsf", "not a zip");
    vsf_ = (temp_.Path() / "damaged.vsf").string();
    // This script has no options page: a file that cannot be read must end the run right after the
    // file page. The result is checked before the next Run replaces the pages.
    ScriptedPages& unread = Run({{P::kStart}, {P::kImportFile}}, 1);
    EXPECT_EQ(unread.shown.back(), P::kImportFile);
    EXPECT_EQ(boxes_.Count("Error initializing style import. It is not a zip archive, or cannot be opened."),
              1);

    WriteJazzFile();
    app_.SetTrainingMark(1);
    app_.SetTrainingName("Jazz");
    // Here the options page does come, because the name to import under is settled on it; the
    // refusal follows, and no closing page.
    Run({{P::kStart}, {P::kImportFile}, {P::kImportOptions}}, 1);
    EXPECT_EQ(boxes_.Count("Style cannot be imported. The style \"Jazz\" is in training."), 1)
        << "not under the name of the style in training";
    EXPECT_EQ(catalogue_.FindStil("Jazz"), -1);
    EXPECT_TRUE(host_.selected.empty());
}

// A name too long for the file names made from it: the import under it ends with the refusal, changing
// nothing; a produced style renamed to it on step 1 shown again is refused by the catalogue, its files
// stay where they are, and step 1 comes once more.
TEST_F(StyleAssistantTest, ANameTooLongForTheStyleFilesIsRefused) {
    // Longer than the 255 characters that common file systems allow for one file name, even before
    // a prefix and an ending are added.
    const std::string name(300, 'n');
    WriteJazzFile();
    ScriptedPages imported({{P::kStart}, {P::kImportFile}, {P::kImportOptions}});
    imported.chosen = 1;
    imported.importPath = vsf_;
    imported.importName = name;
    StyleAssistant(catalogue_, imported, host_).Run();
    EXPECT_EQ(boxes_.Count("Style cannot be imported. The style name \"" + name + "\" is too long: "), 1);
    EXPECT_EQ(catalogue_.GetSize(), 1);

    int shown = 0;
    bool keptWhole = false;
    // Step 1 comes three times: it makes "Mine", then gives the long name after Back from the
    // learning page, then returns because of the refusal and is cancelled.
    ScriptedPages produced(
        {{P::kStart}, {P::kStyle}, {P::kLearning, false, kBack}, {P::kStyle}, {P::kStyle, false}});
    produced.made = Made();
    produced.onStyle = [&](StilEintrag& style) {
        style.name = ++shown == 2 ? name : "Mine";
        // Checked while the third showing is up, since the cancel that follows takes the produced
        // style out again and its state could no longer be seen.
        if (shown == 3) {
            const std::vector<std::string> boxes = boxes_.Shown();
            // The last box is the one meant. The import above has left a box too, but its text
            // begins differently, so it cannot pass for this refusal.
            keptWhole = boxes.back().starts_with("The style name \"" + name + "\" is too long: ") &&
                        catalogue_.FindStil("Mine") == 1 && Exists(NetworksPath("hfd_Mine.pat"));
        }
    };
    StyleAssistant(catalogue_, produced, host_).Run();
    EXPECT_TRUE(produced.Finished());
    // The third mode is kChangeStyle as well: the refused name did not undo the adding of "Mine".
    EXPECT_EQ(produced.modes, (std::vector<int>{kNewStyle, kChangeStyle, kChangeStyle}));
    EXPECT_TRUE(keptWhole) << "the refusal shown, the style and its file kept as they were";
    EXPECT_EQ(catalogue_.FindStil(name), -1);
}

// Another running copy of the program makes a style while the assistant's step 1 is up: the
// assistant's saves keep it; and when the other copy took the very name meanwhile, step 1 refuses it,
// saying so, and comes again.
TEST_F(StyleAssistantTest, ProductionKeepsAndRefusesWhatAnotherCopyMadeMeanwhile) {
    ASSERT_TRUE(catalogue_.Save());
    // Plays the other copy with a list of its own that shares nothing but the file with
    // catalogue_, so the new style is unknown to catalogue_ in memory until it reads the file
    // again.
    const auto otherCopyAdds = [this](const std::string& name) {
        Stilliste other;
        ASSERT_TRUE(other.LoadFromFile(NetworksPath("Stilliste.txt").string()));
        StilEintrag style;
        style.name = name;
        other.AddStil(style);
        ASSERT_TRUE(other.Save());
    };
    ScriptedPages produced({{P::kStart}, {P::kStyle}, {P::kLearning, true, kFinish}, {P::kClosing}});
    produced.made = Made();
    produced.onStyle = [&](StilEintrag& /*style*/) { otherCopyAdds("Other"); };
    StyleAssistant(catalogue_, produced, host_).Run();
    EXPECT_TRUE(produced.Finished());
    for (const char* name : {"Jazz style", "Other", "Mine"}) {
        // The line end belongs to the search, so a longer name that begins the same way does not
        // count.
        EXPECT_NE(Saved().find(std::string("Name\t") + name + "\r\n"), std::string::npos) << name;
        EXPECT_GE(catalogue_.FindStil(name), 0) << name;
    }

    ScriptedPages taken({{P::kStart}, {P::kStyle}, {P::kStyle, false}});
    taken.made = Made();
    taken.made.name = "Taken";
    taken.onStyle = [&](StilEintrag& /*style*/) {
        // Done at the first showing alone; otherwise the other copy would add the name again when
        // step 1 comes back.
        if (taken.modes.size() == 1) {
            otherCopyAdds("Taken");
        }
    };
    StyleAssistant(catalogue_, taken, host_).Run();
    EXPECT_TRUE(taken.Finished());
    // kNewStyle both times, unlike after a refused rename: the style was turned down before it was
    // added, so there is nothing to change yet.
    EXPECT_EQ(taken.modes, (std::vector<int>{kNewStyle, kNewStyle}));
    EXPECT_EQ(boxes_.Count("The style name \"Taken\" has been taken meanwhile by another running copy of the "
                           "program: give the style another name."),
              1);
    // A second entry would make the last place found differ from the first.
    EXPECT_EQ(Saved().find("Name\tTaken\r\n"), Saved().rfind("Name\tTaken\r\n")) << "listed once";
}

// Step 1's analysis put the patterns of "Late" in place, and another running copy took the name before
// the assistant made the style: the refusal says so, and by the time it shows the patterns are gone
// (a crash while it is up would leave them to block the name).
TEST_F(StyleAssistantTest, ARefusedStyleLeavesNoPatternsWhileItsRefusalShows) {
    ASSERT_TRUE(catalogue_.Save());
    ScriptedPages taken({{P::kStart}, {P::kStyle}, {P::kStyle, false}});
    taken.made = Made();
    taken.made.name = "Late";
    const std::string folder = NetworksPath("").string();
    // Plays step 1's analysis in the order that matters: the name is claimed while still free, the
    // patterns are written and noted with the hold, and after that the other copy saves a style of
    // that name. Adding it earlier would make the claim fail, and the refusal under test would not
    // be reached.
    taken.onAnalysis = [&](StilEintrag& style, StyleNameHold& hold) {
        if (taken.modes.size() > 1) {
            return;
        }
        hold.SetNameMustBeFree(true);
        ASSERT_EQ(hold.Claim(folder, style.name), std::nullopt);
        Write(NetworksPath("hfd_Late.pat"), "patterns");
        hold.NotePlaced({"hfd_Late.pat"});
        Stilliste other;
        ASSERT_TRUE(other.LoadFromFile(NetworksPath("Stilliste.txt").string()));
        StilEintrag late;
        late.name = "Late";
        other.AddStil(late);
        ASSERT_TRUE(other.Save());
    };
    bool leftWhileShown = false;
    // Looks at the folder at the moment a box is up, as a check after the run could not tell when
    // the file went. Once true the flag stays true, whatever later boxes find.
    boxes_.WhenShown(
        [&](const std::string&) { leftWhileShown = leftWhileShown || Exists(NetworksPath("hfd_Late.pat")); });
    StyleAssistant(catalogue_, taken, host_).Run();
    // The callback refers to a local variable of this test, so it is taken off before that
    // variable ends.
    boxes_.WhenShown({});
    EXPECT_EQ(boxes_.Count("The style name \"Late\" has been taken meanwhile"), 1);
    EXPECT_FALSE(leftWhileShown) << "the patterns while the refusal was up";
    EXPECT_FALSE(Exists(NetworksPath("hfd_Late.pat")));
}

} // namespace
} // namespace trainingtest
