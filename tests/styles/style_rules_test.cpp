// The rules of the style windows without a window: which commands a style allows, the checks of the
// style modification dialog's OK and whether its scores must be analysed again, score rows and dropped
// names, the import dialog's checks, and the Info text.
#include "compose/training/StyleInfo.h"
#include "styles/StyleButtons.h"
#include "styles/StyleChange.h"
#include "styles/StyleImportCheck.h"
#include "tests/compose/TrainingFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace trainingtest {
namespace {

// Calls the style functions directly and compares their results with tables of cases, building
// each style in memory with Style, which fills in just a name and training scores. The button,
// path, source and Info tests need no files. The tests on StyleChangeRulesTest share a catalogue
// holding "Jazz style" at index 0 and "S" at index 1, plus score and pattern files whose ages are
// set by hand, because the need for a new analysis depends on which file is newer. Cases that
// touch those files rely on WriteFiles restoring them before the next case runs.
StilEintrag Style(const std::string& name, std::vector<std::string> training = {}) {
    StilEintrag style;
    style.name = name;
    for (std::string& path : training) {
        style.trainingScores.Add(std::move(path));
    }
    return style;
}

// A style counts as in training when the mark is set and the training name equals its own: mark 1
// with "Mine" takes modify, remove, export and info away from "Mine", while mark 0 with "Mine"
// changes nothing. With mark 1 and "Other", "Mine" loses only the train button.
TEST(StyleButtonsTest, FollowTheSelectedStyleAndTheTraining) {
    struct Case {
        const char* what;
        bool selected;
        StilEintrag style;
        int mark;
        const char* trainingName;
        StyleButtonStates expected; // copy, modify, remove, train, export, info
    };
    const StilEintrag user = Style("Mine", {"/s/a.vrn"});
    const StilEintrag builtIn = Style("Jazz style", {"/s/a.vrn"});
    const Case cases[] = {
        {"no selection", false, user, 0, "", {}},
        {"no training scores", true, Style("Empty"), 0, "", {false, false, true, false, false, false}},
        {"no training scores, built in", true, Style("Pop style"), 0, "", {}},
        {"no training scores, in training", true, Style("Empty"), 1, "Empty", {}},
        {"a user style", true, user, 0, "", {true, true, true, true, true, true}},
        {"a built-in style", true, builtIn, 0, "", {true, false, false, false, true, true}},
        {"in training by name", true, user, 1, "Mine", {true, false, false, true, false, false}},
        {"built in and in training",
         true,
         builtIn,
         1,
         "Jazz style",
         {true, false, false, false, false, false}},
        {"another style while one trains", true, user, 1, "Other", {true, true, true, false, true, true}},
        {"the name without the mark", true, user, 0, "Mine", {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        // No selection is passed as a null pointer, so the style stored in that row is never
        // looked at.
        EXPECT_EQ(ButtonStatesFor(c.selected ? &c.style : nullptr, c.mark, c.trainingName), c.expected)
            << c.what;
    }
}

TEST(StyleChangeTest, ScorePathsRowsAndNames) {
    struct Split {
        const char* path;
        const char* folder;
        const char* name;
    };
    // Both separators split a path, and the last one found is dropped from the folder. A file
    // directly under the root therefore gives the same empty folder as a bare file name.
    for (const Split& c : {Split{"/home/u/Example/Chorale 001.vrn", "/home/u/Example", "Chorale 001.vrn"},
                           Split{"C:\\Daten\\Bach\\a.vrn", "C:\\Daten\\Bach", "a.vrn"},
                           Split{"a.vrn", "", "a.vrn"}, Split{"/a.vrn", "", "a.vrn"}}) {
        const ScorePathParts parts = SplitScorePath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
    struct Name {
        const char* path;
        bool score;
    };
    // The ending must be exactly ".vrn" in either case, dot included: "vrn" alone fails, while
    // ".vrn" with nothing before it passes.
    for (const Name& c :
         {Name{"/x/A.vrnx", false}, Name{"/x/A.vr", false}, Name{"/x/A.VRN", true}, Name{"/x/b.vrn", true},
          Name{"/x/c.VrN", true}, Name{"vrn", false}, Name{".vrn", true}}) {
        EXPECT_EQ(IsScoreFileName(c.path), c.score) << c.path;
    }
    std::vector<ScoreRow> rows = {{"/x/a.vrn", false}};
    // Of the four paths, "/x/a.vrn" is already a row and the second "/x/b.vrn" repeats the one
    // just added, so two are appended. "/x/A.vrn" is a path of its own because case counts here.
    // The existing row keeps its test setting, and new rows start as training scores.
    EXPECT_EQ(AddScoreRows(rows, {"/x/a.vrn", "/x/b.vrn", "/x/b.vrn", "/x/A.vrn"}), 2);
    EXPECT_EQ(rows, (std::vector<ScoreRow>{{"/x/a.vrn", false}, {"/x/b.vrn", true}, {"/x/A.vrn", true}}));
    EXPECT_EQ(CopyStyleName("Jazz style"), "Jazz styleCopy");
}

TEST(StyleChangeTest, OpensTheSourceByMode) {
    Stilliste catalogue;
    StilEintrag jazz = Style("Jazz style", {"/s/a.vrn"});
    // These three values are set so that the modes can be told apart: a copy must carry the
    // distance of 8 over but not the 200 epochs, and a change must keep the 200.
    jazz.akkordschema = 3;
    jazz.komp.distance = 8;
    jazz.anzEpochen = 200;
    catalogue.AddStil(jazz);
    StilEintrag source;
    StilEintrag edited;
    // Set before the call to show that preparing a new style does not reset the composing values
    // the caller already has in the edited style.
    edited.komp.cadence = 2;
    PrepareStyleChange(catalogue, kNewStyle, -1, source, edited);
    EXPECT_EQ(source.akkordschema, 3) << "a new style starts at the jazz schema";
    EXPECT_TRUE(source.trainingScores.IsEmpty());
    EXPECT_EQ(edited.komp.cadence, 2) << "clearing keeps the composing defaults";

    // The same source and edited objects go through all three calls, so each call must overwrite
    // what the one before left. Here the jazz style's own score must not appear in the copy,
    // although the source has one.
    PrepareStyleChange(catalogue, kCopyStyle, 0, source, edited);
    EXPECT_EQ(edited.name, "Jazz styleCopy");
    EXPECT_EQ(edited.komp.distance, 8);
    EXPECT_EQ(edited.anzEpochen, StilEintrag::kDefaultEpochs) << "a copy learns with the defaults";
    EXPECT_TRUE(edited.trainingScores.IsEmpty()) << "the dialog's rows give the scores";

    // Follows the copy on purpose: the epochs, just set to the default, and the name "Jazz
    // styleCopy" must both return to the catalogue's values.
    PrepareStyleChange(catalogue, kChangeStyle, 0, source, edited);
    EXPECT_EQ(edited.anzEpochen, 200);
    EXPECT_EQ(edited.name, "Jazz style");
}

/// A catalogue with "Jazz style" and a user style "S" whose scores were analysed into "hfd_S.pat".
class StyleChangeRulesTest : public TrainingSandbox {
protected:
    void SetUp() override {
        TrainingSandbox::SetUp();
        // The folder has to exist before WriteFiles puts the scores into it.
        fs::create_directories(temp_.Path() / "scores");
        WriteFiles();
        source_ = Style("S", {Score("a.vrn").string(), Score("b.vrn").string()});
        source_.testScores.Add(Score("c.vrn").string());
        // This is the one pattern file "S" names, so the age or absence of this single file
        // decides whether its analysis is still current.
        source_.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = "hfd_S.pat";
        source_.akkordschema = 2;
        StilEintrag jazz = Style("Jazz style");
        catalogue_.AddStil(jazz);
        // Added second, so "S" has index 1, which the tests pass as the source index. The
        // catalogue is filled from source_ here; the tests also hand source_ itself to the checks
        // as the unedited style.
        catalogue_.AddStil(source_);
    }
    /// The scores two hours old, the pattern file written an hour after them.
    void WriteFiles() {
        for (const char* name : {"a.vrn", "b.vrn", "c.vrn"}) {
            Write(Score(name), "score");
            // The age is set after writing, since writing stamps the file with the current time
            // and would undo it.
            SetAge(Score(name), std::chrono::hours(2));
        }
        Write(NetworksPath("hfd_S.pat"), "patterns");
        SetAge(NetworksPath("hfd_S.pat"), std::chrono::hours(1));
    }
    fs::path Score(const char* name) const { return temp_.Path() / "scores" / name; }
    // Moves the file's time back from now by the given age; an age of zero makes it look just
    // saved, newer than the hour-old pattern file.
    static void SetAge(const fs::path& path, std::chrono::hours age) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }
    std::vector<ScoreRow> Rows() const {
        return {{Score("a.vrn").string(), true},
                {Score("b.vrn").string(), true},
                {Score("c.vrn").string(), false}};
    }
    // Compares with source_ as it stands at the time of the call, so a test can replace source_ to
    // pose another starting state.
    bool Needs(int mode, const StilEintrag& edited) const {
        return NeedsAnalysis(mode, edited, source_, Networks(), (temp_.Path() / "data").string() + "/");
    }

    StilEintrag source_;
};

TEST_F(StyleChangeRulesTest, ValidateChecksTheNameThenTheScores) {
    struct Case {
        const char* what;
        int mode;
        int sourceIndex;
        const char* name;
        std::vector<ScoreRow> rows;
        StyleChangeProblem expected;
    };
    const std::vector<ScoreRow> training = {{"/s/a.vrn", true}};
    // The source index separates a style from its rivals: "S" at index 1 may keep its name when
    // changed, but a copy of it may not take that name. Built-in names such as "Reger" are refused
    // even though this catalogue has no such style.
    const Case cases[] = {
        {"a new name", kNewStyle, -1, "New", training, StyleChangeProblem::kNone},
        {"another style's name", kChangeStyle, 1, "Jazz style", training, StyleChangeProblem::kNameInUse},
        {"the changed style keeps its name", kChangeStyle, 1, "S", training, StyleChangeProblem::kNone},
        {"a copy under the source's name", kCopyStyle, 1, "S", training, StyleChangeProblem::kNameInUse},
        {"a built-in name not in the catalogue", kNewStyle, -1, "Reger", training,
         StyleChangeProblem::kNameInUse},
        {"renamed to a built-in name", kChangeStyle, 1, "Bach I", training, StyleChangeProblem::kNameInUse},
        {"a separator", kNewStyle, -1, "Rock/Pop", training, StyleChangeProblem::kUnsafeName},
        {"a backslash", kNewStyle, -1, "Rock\\Pop", training, StyleChangeProblem::kUnsafeName},
        {"two dots", kNewStyle, -1, "a..b", training, StyleChangeProblem::kUnsafeName},
        {"a colon", kNewStyle, -1, "C:x", training, StyleChangeProblem::kUnsafeName},
        {"only test scores",
         kNewStyle,
         -1,
         "New",
         {{"/s/a.vrn", false}},
         StyleChangeProblem::kNoTrainingScore},
        {"no scores", kNewStyle, -1, "New", {}, StyleChangeProblem::kNoTrainingScore},
    };
    for (const Case& c : cases) {
        StilEintrag edited;
        // One branch is a temporary, so the conditional yields a new object in either case, and
        // the const reference keeps it alive until the end of the loop body.
        const StilEintrag& source = c.sourceIndex >= 0 ? catalogue_[c.sourceIndex] : StilEintrag{};
        EXPECT_EQ(ValidateStyleChange(catalogue_, c.mode, c.sourceIndex, source, c.name, c.rows, 1, edited),
                  c.expected)
            << c.what;
    }
    StilEintrag edited;
    // The schema argument 0 must replace the source's 2, and the rows alone decide the scores: the
    // unticked "b.vrn" becomes a test score and the other two training scores, whatever "S" held
    // before.
    ASSERT_EQ(ValidateStyleChange(catalogue_, kChangeStyle, 1, source_, "T",
                                  {{"/s/b.vrn", false}, {"/s/a.vrn", true}, {"/s/c.vrn", true}}, 0, edited),
              StyleChangeProblem::kNone);
    EXPECT_EQ(edited.name, "T");
    EXPECT_EQ(edited.trainingScores, (SortStringArray{"/s/a.vrn", "/s/c.vrn"})) << "in row order";
    EXPECT_EQ(edited.testScores, (SortStringArray{"/s/b.vrn"}));
    EXPECT_EQ(edited.akkordschema, 0);
    EXPECT_NE(UnsafeStyleNameText("Rock/Pop").find("\"/\""), std::string::npos);
}

TEST_F(StyleChangeRulesTest, AnalysisIsNeededWhenWhatItReadsChanged) {
    struct Case {
        const char* what;
        int mode;
        // Receives the edited copy to alter, but a case may also change files on disk instead and
        // leave the style as it is.
        std::function<void(StilEintrag&)> change;
        bool needed;
    };
    const Case cases[] = {
        {"untouched change", kChangeStyle, [](StilEintrag&) {}, false},
        {"reordered scores", kChangeStyle,
         [this](StilEintrag& e) {
             // Same two scores in the other order: the set of scores matters for the analysis, not
             // their sequence.
             e.trainingScores = SortStringArray{Score("b.vrn").string(), Score("a.vrn").string()};
         },
         false},
        {"learning values and name", kChangeStyle,
         [](StilEintrag& e) {
             // None of these three values asks for a new analysis, unlike ana_distance further
             // down, which does although it sits in the same komp member as distance.
             e.name = "T";
             e.anzEpochen = 99;
             e.komp.distance = 8;
         },
         false},
        {"training to test", kChangeStyle,
         [this](StilEintrag& e) {
             e.trainingScores = SortStringArray{Score("a.vrn").string()};
             e.testScores.Add(Score("b.vrn").string());
         },
         true},
        {"a score saved after the analysis", kChangeStyle,
         [this](StilEintrag&) { SetAge(Score("b.vrn"), std::chrono::hours(0)); }, true},
        {"another analysis step", kChangeStyle, [](StilEintrag& e) { e.komp.ana_distance = 8; }, true},
        {"another chord schema", kChangeStyle, [](StilEintrag& e) { e.akkordschema = 3; }, true},
        {"a score more", kChangeStyle, [](StilEintrag& e) { e.testScores.Add("/s/d.vrn"); }, true},
        {"the pattern file gone", kChangeStyle,
         [this](StilEintrag&) { fs::remove(NetworksPath("hfd_S.pat")); }, true},
        {"a new style", kNewStyle, [](StilEintrag&) {}, true},
        {"a copy", kCopyStyle, [](StilEintrag&) {}, true},
    };
    for (const Case& c : cases) {
        // Restores files and ages before each case. Without it the freshly saved "b.vrn" would
        // make the later cases need analysis for the wrong reason, and the removed pattern file
        // would stay missing.
        WriteFiles();
        StilEintrag edited = source_;
        c.change(edited);
        EXPECT_EQ(Needs(c.mode, edited), c.needed) << c.what;
    }
    StilEintrag noPatterns = source_;
    noPatterns.files = {};
    // Source and edited style are now equal and "hfd_S.pat" is still on disk, so the result can
    // only come from the style naming no pattern file.
    source_ = noPatterns;
    EXPECT_TRUE(Needs(kChangeStyle, noPatterns)) << "a style never analysed";
}

TEST_F(StyleChangeRulesTest, ImportChecksTheFolderOnlyWithScoresThenTheName) {
    const std::string existing = (temp_.Path() / "scores").string();
    const std::string missing = (temp_.Path() / "nowhere").string();
    struct Case {
        const char* name;
        bool withScores;
        std::string folder;
        StyleImportCheck expected;
    };
    // The folder matters only when scores are imported; without them even a missing one passes. An
    // existing user style leads to a question instead of a refusal, and "s" is a different name
    // from "S".
    const Case cases[] = {
        {"New", true, existing, StyleImportCheck::kOk},
        {"New", true, missing, StyleImportCheck::kFolderMissing},
        {"New", true, "", StyleImportCheck::kFolderMissing},
        {"New", false, missing, StyleImportCheck::kOk},
        {"Jazz style", false, "", StyleImportCheck::kBuiltInName},
        {"Reger", false, "", StyleImportCheck::kBuiltInName},
        {"S", false, "", StyleImportCheck::kAskOverwrite},
        {"s", false, "", StyleImportCheck::kOk},
        {"../x", false, "", StyleImportCheck::kUnsafeName},
    };
    const fs::path before = fs::current_path();
    for (const Case& c : cases) {
        EXPECT_EQ(CheckStyleImport(catalogue_, c.name, c.withScores, c.folder), c.expected)
            << c.name << " " << c.folder;
    }
    // Checking a folder must not leave the program working in it, so the current path is compared
    // across all cases.
    EXPECT_EQ(fs::current_path(), before);
    // Without scores the folder is empty whatever was typed. With them a separator is added unless
    // the path already ends in one, and a backslash counts as such.
    EXPECT_EQ(ImportScoreFolder(false, "/x"), "");
    EXPECT_EQ(ImportScoreFolder(true, "/x"), "/x/");
    EXPECT_EQ(ImportScoreFolder(true, "/x/"), "/x/");
    EXPECT_EQ(ImportScoreFolder(true, "C:\\x\\"), "C:\\x\\");
}

TEST(StyleInfoTest, TextOfCountsAndQualities) {
    StilEintrag style = Style("S");
    // Holds the style by reference, so a pattern file named between two calls changes the next
    // Info text.
    const auto pattern = [&style](int mode, int net, const char* name) {
        style.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 0, net))] = name;
    };
    const std::string none =
        "Style name: S\r\n\r\nAnalyze varnel files:\r\nNone\r\n\r\nTraining statistics:\r\n";
    EXPECT_EQ(StyleInfoText(style, StyleQualities()), none + "No networks trained\r\n");

    // The counts are training major, training minor, test major and test minor, while the text
    // lists both major lines first. The zero for minor test files produces no line.
    style.analysisCounts = {12, 3, 2, 0};
    pattern(0, 0, "hfd_S.pat");
    StyleQualities majorOnly;
    // Quality 0 is the major harmony function and 2 the major upper voices. Values print with two
    // decimals, so 58.512 becomes 58.51, and quality 2, which has no test value, ends its row
    // after the training column.
    majorOnly.training[0] = 87.6f;
    majorOnly.test[0] = 58.512f;
    majorOnly.training[2] = 100.0f;
    const std::string rule(89, '-');
    EXPECT_EQ(StyleInfoText(style, majorOnly), "Style name: S\r\n\r\nAnalyze varnel files:\r\nTraining files "
                                               "- major: 12\r\nTest files - major: 2\r\n"
                                               "Training files - minor: 3\r\n\r\nTraining statistics:\r\n"
                                               "Classification quality (in %)\t\tTraining\tTest\r\n" +
                                                   rule +
                                                   "\r\nHarmonization function (major)\t\t87.60\t58.51" +
                                                   "\r\nHarmonization - upper voices (major)\t100.00");

    // Minor nets are measured, but without a minor harmony-function training pattern file they are not
    // listed; with it they are.
    StyleQualities both = majorOnly;
    both.training[4] = 50.0f;
    both.training[7] = 25.5f;
    both.test[7] = 20.0f;
    const std::string withoutMinor = StyleInfoText(style, both);
    EXPECT_EQ(withoutMinor, StyleInfoText(style, majorOnly));
    pattern(1, 0, "hfm_S.pat");
    const std::string withMinor = StyleInfoText(style, both);
    // Cutting off the length of the shorter text leaves just what was appended, which shows that
    // the minor rows come last.
    EXPECT_EQ(withMinor.substr(withoutMinor.size()),
              "\r\nHarmonization function (minor)\t\t50.00\r\nPassing notes (minor)\t\t\t25.50\t20.00");

    // A test quality alone still heads the table, but makes no row.
    StyleQualities testOnly;
    testOnly.test[1] = 40.0f;
    const std::string text = StyleInfoText(style, testOnly);
    EXPECT_TRUE(text.ends_with(rule)) << text;
}

TEST_F(StyleChangeRulesTest, QualitiesOfMissingNetsStayUnmeasured) {
    StilEintrag style = source_;
    // Names a net file that is never written, so loading it fails, while the other net slots stay
    // without a name.
    style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_S.net";
    const StyleQualities qualities = MeasureStyleQualities(style, Networks());
    for (int k = 0; k < StilEintrag::kNetzSlots; ++k) {
        // A negative quality means not measured; a failed load must leave that value, not a zero
        // that would read as a real result.
        EXPECT_LT(qualities.training[static_cast<std::size_t>(k)], 0.0f) << k;
        EXPECT_LT(qualities.test[static_cast<std::size_t>(k)], 0.0f) << k;
    }
    // Exactly one message: slots without a net name are passed over silently.
    EXPECT_EQ(boxes_.Count("cannot be loaded"), 1) << "the one named net says why";
}

} // namespace
} // namespace trainingtest
