// Tests of the export command with a scripted dialog: names, extensions, the overwrite question, the
// four file types, the export folder, the symbols switch, and the MIDI options' normalisation.
#include "exchange/export/ExportCommand.h"
#include "exchange/handover/NotationHandOver.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/app/CMainFrame_t.h"
#include "platform/KeyStore.h"
#include "tests/document/TestLayouter.h"
#include "tests/exchange/ExportFixture.h"
#include "tests/exchange/NotationFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// Answers the export's dialogs from a script and records what they were shown.
class ScriptedExportUi : public ExportUi {
public:
    std::optional<ExportDialogChoice> RunExportDialog(const ExportDialogRequest& request) override {
        // The request is recorded before the answer is given, so a test can check what the dialog
        // would have shown even when the script cancels it.
        requests.push_back(request);
        return choice;
    }
    std::optional<MidiExportOptions> RunMidiExportDialog(const MidiExportOptions& preset) override {
        presets.push_back(preset);
        return midiOptions;
    }

    // Left unset, this answers as Cancel. A value stays in force for each later call until a test
    // replaces it.
    std::optional<ExportDialogChoice> choice;
    // Set from the start, so a MIDI export runs through unless a test resets it to play Cancel in
    // the options dialog.
    std::optional<MidiExportOptions> midiOptions = MidiExportOptions{};
    std::vector<ExportDialogRequest> requests;
    std::vector<MidiExportOptions> presets;
};

class ExportCommandTest : public NotationTest {
protected:
    // Each test starts from one note of 48 units in each voice, closed by a bar line. The frame is
    // registered with the application because the export folder is read from it and stored in it.
    // The folder "out" has to exist before OutFiles runs, since a directory iterator throws on a
    // missing folder.
    ExportCommandTest() {
        app_.SetMainFrame(&frame_);
        for (int v = 0; v < 4; ++v) {
            Note(v, 0, v < 2 ? 8 : 20, 48);
        }
        Bars(48, 48);
        fs::create_directories(root_ / "out");
    }
    // The frame belongs to this class and is destroyed before the base fixture's application,
    // which would otherwise be left with a dangling pointer.
    ~ExportCommandTest() override { app_.SetMainFrame(nullptr); }

    /// Runs the command with the dialog confirming `name` in the output folder and the type.
    void Export(const std::string& name, int type) {
        // The name is joined as a relative path, so it may contain a folder: "plain/a.mid" ends up
        // below "out". The choice stays set after the call.
        ui_.choice = ExportDialogChoice{(root_ / "out" / name).string(), type};
        OnExport(*doc, ui_);
    }
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / "out")) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted to make the result
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    CMainFrame_t frame_;
    ScriptedExportUi ui_;
};

TEST(ExportNamesTest, DefaultNames) {
    struct Case {
        const char* pathOrTitle;
        const char* name;
    };
    // The name is the part behind the last slash, backslash or colon, cut at its first dot and put
    // in lower case. "My.Song.vrn" therefore gives "my", and ".hidden" gives nothing because its
    // first dot stands at the front.
    const Case cases[] = {{"Choral", "choral"},
                          {"/home/anna/Scores/My.Song.vrn", "my"},
                          {"C:\\Scores\\My.Song.vrn", "my"},
                          {"ZWEI TEILE.VRN", "zwei teile"},
                          {"host:Motette", "motette"},
                          {"", ""},
                          {".hidden", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(MakeExportDefaultName(c.pathOrTitle), c.name) << c.pathOrTitle;
    }
}

TEST(ExportNamesTest, EnsureExtensionComparesWithoutCase) {
    struct Case {
        const char* typed;
        const char* result;
    };
    // Only the end of the name counts, dot included. "Choral.MID" already ends in the extension
    // and keeps its capitals, "a.mid.bak" has it in the middle and gets a second one, and "mid"
    // lacks the dot.
    const Case cases[] = {
        {"Choral.MID", "Choral.MID"},       {"x", "x.mid"},     {"a.mid.bak", "a.mid.bak.mid"},
        {"a.mid_old.mid", "a.mid_old.mid"}, {"mid", "mid.mid"}, {"", ".mid"}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnsureExtension(c.typed, ".mid"), c.result) << c.typed;
    }
}

TEST(ExportNamesTest, FileTypesAndTheirFilter) {
    // Labels and patterns alternate between single bars, and a double bar closes the list. Both
    // brevant types share the pattern *.brvx, so the extension cannot tell them apart; the chosen
    // type has to.
    EXPECT_EQ(MakeExportFilter(),
              "brevant 2:2 (*.brvx since brevant 7)|*.brvx|brevant 3:1 (*.brvx since brevant 7)|"
              "*.brvx|MusicXML (*.xml)|*.xml|midi (*.mid)|*.mid||");
}

TEST_F(ExportCommandTest, TheDialogProposesTheNameAndStartsInTheExportFolder) {
    doc->SetPathName((root_ / "Choral.Final.vrn").string(), false);
    fs::create_directories(root_ / "exports");
    frame_.SetExportDir((root_ / "exports").string());
    // No choice is scripted, so this export is cancelled, but its request has been recorded by
    // then.
    OnExport(*doc, ui_);
    ASSERT_EQ(ui_.requests.size(), 1u);
    const ExportDialogRequest& request = ui_.requests[0];
    EXPECT_EQ(request.title, "Export");
    EXPECT_EQ(request.defaultName, "choral");
    EXPECT_EQ(request.initialFolder, (root_ / "exports").string());
    ASSERT_EQ(request.types.size(), 4u);
    EXPECT_EQ(request.types[2].label, "MusicXML (*.xml)");
    EXPECT_EQ(request.types[3].pattern, "*.mid");
    // This folder does exist, so the fall-back to the score's folder comes from the length of the
    // path and not from a missing folder.
    frame_.SetExportDir("/");
    OnExport(*doc, ui_);
    EXPECT_EQ(ui_.requests[1].initialFolder, root_.string()) << "a folder of one character is none";
}

// The dialog never opens where another dialog of the program last was: in the export folder, else where
// the score is, else in the working folder, else in the user folder; the first of them that exists.
TEST_F(ExportCommandTest, TheDialogOpensInTheExportFolderElseWhereTheScoreIs) {
    struct Case {
        const char* label;
        std::string exportDir;
        std::string score; ///< the score's path; empty: not saved yet
        std::string workingDir;
        std::string opensIn;
    };
    const std::string exports = (root_ / "exports").string();
    const std::string scores = (root_ / "scores").string();
    const std::string work = (root_ / "work").string();
    const std::string user = (root_ / "user").string();
    const std::string score = scores + "/Choral.vrn";
    const std::string gone = (root_ / "gone").string();
    // Each row takes away one more candidate. In the last one the export, score and working
    // folders all point to "gone", which is never created, so only the user folder is left.
    const Case cases[] = {
        {"the export folder", exports, score, work, exports},
        {"no export folder yet", "", score, work, scores},
        {"the export folder is gone", gone, score, work, scores},
        {"a new score", "", "", work, work},
        {"a new score, no working folder", "", "", "", user},
        {"nothing that exists", gone, gone + "/Choral.vrn", gone, user},
    };
    // Only the folders are made and not the score file, so the score's folder is accepted without
    // Choral.vrn being there.
    for (const std::string& folder : {exports, scores, work, user}) {
        fs::create_directories(folder);
    }
    app_.SetUserFolder(user);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        frame_.SetExportDir(c.exportDir);
        frame_.SetWorkingDir(c.workingDir);
        doc->SetPathName(c.score, false);
        // The scripted dialog is shared by the rows; without clearing it, the first request would
        // still be that of an earlier row.
        ui_.requests.clear();
        OnExport(*doc, ui_);
        ASSERT_EQ(ui_.requests.size(), 1u);
        EXPECT_EQ(ui_.requests[0].initialFolder, c.opensIn);
    }
}

TEST_F(ExportCommandTest, CancelWritesNothingAndLeavesTheDocument) {
    // A finished export clears the busy mark, so it is set here to show that a cancelled one
    // leaves it alone.
    doc->SetBusy(true);
    OnExport(*doc, ui_);
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_TRUE(doc->IsBusy()) << "a cancelled dialog changes nothing";
    EXPECT_EQ(frame_.GetExportDir(), "");
}

TEST_F(ExportCommandTest, TheChosenTypeDecidesTheFormatAndItsExtension) {
    struct Case {
        const char* typed;
        int type;
        const char* written;
        std::string start;
    };
    // The last column holds the first bytes of each format: PK for a zip container, the XML
    // declaration, and MThd for a MIDI header. They do not tell the two brvx layouts apart.
    const Case cases[] = {
        {"choral", kExportTwoStaves, "choral.brvx", "PK"},
        {"sat", kExportThreeOnOne, "sat.brvx", "PK"},
        {"Choral.XML", kExportMusicXml, "Choral.XML", "<?xml"},
        {"Choral.MID", kExportMidi, "Choral.MID", "MThd"},
        {"x", kExportMidi, "x.mid", "MThd"},
        {"a.mid.bak", kExportMidi, "a.mid.bak.mid", "MThd"},
        {"a.mid_old.mid", kExportMidi, "a.mid_old.mid", "MThd"},
    };
    for (const Case& c : cases) {
        // The export of the row before cleared the mark, so it has to be set again for the check
        // below to mean anything.
        doc->SetBusy(true);
        Export(c.typed, c.type);
        const fs::path written = root_ / "out" / c.written;
        ASSERT_TRUE(fs::exists(written)) << c.typed;
        EXPECT_EQ(ReadFileText(written).substr(0, c.start.size()), c.start) << c.typed;
        EXPECT_FALSE(doc->IsBusy()) << "the busy mark is cleared after an export";
        EXPECT_EQ(frame_.GetExportDir(), (root_ / "out").string());
        fs::remove(written);
    }
    // The folder goes into the stored profile as well as into the frame.
    EXPECT_EQ(app_.GetMyProfileString("Files", "Export Dir"), (root_ / "out").string());
    // Only the MIDI rows reach the options dialog, so the first preset belongs to "Choral.MID" and
    // shows the defaults.
    ASSERT_FALSE(ui_.presets.empty());
    EXPECT_EQ(ui_.presets[0].timebase, 96);
    EXPECT_EQ(ui_.presets[0].blank, 0);
    EXPECT_EQ(ui_.presets[0].percent, 100);
}

TEST_F(ExportCommandTest, TheMidiOptionsGoIntoTheFile) {
    ui_.midiOptions = MidiExportOptions{240, 4, 50};
    Export("opt.mid", kExportMidi);
    const std::string file = ReadFileText(root_ / "out" / "opt.mid");
    // A MIDI header chunk is 14 bytes long: the tag, a four-byte length, then format, track count
    // and division of two bytes each.
    ASSERT_GE(file.size(), 14u);
    // The division is stored high byte first at offsets 12 and 13, here 0 * 256 + 240. The casts
    // matter because char may be signed, and the byte 240 would then read as -16.
    EXPECT_EQ(static_cast<unsigned char>(file[12]) * 256 + static_cast<unsigned char>(file[13]), 240);
    ui_.midiOptions.reset();
    Export("cancelled.mid", kExportMidi);
    EXPECT_FALSE(fs::exists(root_ / "out" / "cancelled.mid"))
        << "Cancel in the options dialog writes nothing";
}

TEST_F(ExportCommandTest, AnExistingFileIsReplacedOnlyAfterYes) {
    { std::ofstream(root_ / "out" / "old.mid") << "old contents"; }
    presenter_.answers = {kIdNo};
    Export("old.mid", kExportMidi);
    EXPECT_EQ(ReadFileText(root_ / "out" / "old.mid"), "old contents");
    ASSERT_EQ(presenter_.shown.size(), 1u);
    // The question names the full path, so the user sees which folder the file would be replaced
    // in.
    EXPECT_EQ(presenter_.shown[0],
              (root_ / "out" / "old.mid").string() + "\nexists already. Would you like to replace the file?");
    EXPECT_TRUE(ui_.presets.empty()) << "No asks for no options";
    presenter_.answers = {kIdYes};
    // The name is typed without an extension here. The question still comes up, which shows that
    // the extension is added before the command looks for an existing file.
    Export("old", kExportMidi);
    EXPECT_EQ(ReadFileText(root_ / "out" / "old.mid").substr(0, 4), "MThd");
    EXPECT_EQ(presenter_.shown.size(), 2u);
    Export("new", kExportMusicXml);
    EXPECT_EQ(presenter_.shown.size(), 2u) << "no question for a new file";
}

TEST_F(ExportCommandTest, AMidiFileThatCannotBeWrittenIsReported) {
    { std::ofstream(root_ / "out" / "plain") << "x"; }
    // "plain" is a regular file, so nothing can be created below it, whatever rights the test runs
    // with. The target does not exist either, so the single message is the failure and not the
    // overwrite question.
    Export("plain/a.mid", kExportMidi);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0],
              "The file could not be saved: " + (root_ / "out" / "plain" / "a.mid").string());
}

TEST_F(ExportCommandTest, TheSymbolsSwitchIsRememberedForNewDocuments) {
    // The starting value is read and not assumed, so the test holds whichever way the switch
    // stands at first.
    const bool first = doc->GetExportChordDescription();
    EXPECT_EQ(IsExportChordDescriptionChecked(*doc), first);
    OnExportChordDescription(*doc);
    EXPECT_EQ(doc->GetExportChordDescription(), !first);
    // The default 7 is neither 0 nor 1, so a value that was never stored cannot pass for a stored
    // one.
    EXPECT_EQ(app_.GetMyProfileInt("Export", "Chord_Description", 7), first ? 0u : 1u);
    CVarnelDoc next;
    EXPECT_EQ(next.GetExportChordDescription(), !first) << "a new document takes the value stored last";
    OnExportChordDescription(*doc);
    EXPECT_EQ(doc->GetExportChordDescription(), first);
    EXPECT_EQ(app_.GetMyProfileInt("Export", "Chord_Description", 7), first ? 1u : 0u)
        << "toggled twice, the stored value is the first again";
}

TEST(MidiExportOptionsTest, EditTextsAreNormalised) {
    struct Case {
        const char* text;
        int timebase;
        int blank;
        int percent;
    };
    // Each text goes through all three rules. Time bases come out as multiples of four from 24 to
    // 9600, so 98 gives 96; blanks are held to 0 to 32; note lengths above 100 become 100. Text
    // without a number counts as 0, which gives 24, 0 and 100: a note length of zero or less means
    // full length.
    const Case cases[] = {
        {"100", 100, 32, 100}, {"98", 96, 32, 98},      {"10", 24, 10, 10},  {"20000", 9600, 32, 100},
        {"50 %", 48, 32, 50},  {" 50% ", 48, 32, 50},   {"0", 24, 0, 100},   {"", 24, 0, 100},
        {"-3", 24, 0, 100},    {"40", 40, 32, 40},      {"abc", 24, 0, 100}, {"24", 24, 24, 24},
        {"23", 24, 23, 23},    {"9601", 9600, 32, 100}, {"1", 24, 1, 1},     {"101", 100, 32, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormaliseMidiTimebase(c.text), c.timebase) << "time base '" << c.text << "'";
        EXPECT_EQ(NormaliseMidiBlank(c.text), c.blank) << "blank '" << c.text << "'";
        EXPECT_EQ(NormaliseMidiNoteLength(c.text), c.percent) << "note length '" << c.text << "'";
    }
    // The percent sign written here is accepted again when the text is read back, as the "50 %"
    // row above shows.
    EXPECT_EQ(FormatMidiNoteLength(50), "50 %");
    EXPECT_EQ(FormatMidiNumber(96), "96");
}

} // namespace

/// A seeded score of four voices over four 4/4 bars: quarters, eighths, rests and groups of three
/// triplet eighths (which the quarter-note layout breaks at a system's end where one falls there), some
/// harmony symbols, and an edit taken back, so that the history has a step to redo.
void FillRandomScore(CVarnelDoc& doc, std::mt19937& random) {
    // Gives 0 to count - 1. The count is the divisor and must be positive.
    const auto pick = [&random](int count) {
        return static_cast<int>(random() % static_cast<unsigned>(count));
    };
    // A quarter is 12 units and a bar 48, so four bars make 192.
    constexpr int kEnd = 192;
    doc.SetBusy(true);
    // The marks go on once every element stands: an insertion checks the groups around it.
    std::vector<std::pair<int, int>> groups;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const int lowest = v < 2 ? 8 : -2;
        int t = 0;
        while (t < kEnd) {
            // A triplet group fills 12 units, so kind 3 is drawn only while that much room is
            // left.
            const int kind = kEnd - t >= 12 ? pick(4) : pick(3);
            if (kind == 3) {
                // The count before the insertions is the index of the group's first note. Elements
                // are only appended here, so it stays valid until the marks are set.
                groups.emplace_back(v, doc.GetNotePauseCount(v));
                for (int k = 0; k < 3; ++k) {
                    doc.InsertNote(v, doc.GetNotePauseCount(v), 0, 0, lowest + pick(10), 4, false, 0);
                }
                t += 12;
                continue;
            }
            // Times are multiples of 6, so the room left is either 6 or at least 12. At 186 only
            // an eighth fits, and forcing it makes each voice end exactly at 192.
            const int length = kind == 0 || kEnd - t < 12 ? 6 : 12;
            if (kind == 2) {
                doc.InsertRest(v, doc.GetNotePauseCount(v), length);
            } else {
                doc.InsertNote(v, doc.GetNotePauseCount(v), 0, pick(3) - 1, lowest + pick(10), length, false,
                               0);
            }
            t += length;
        }
    }
    for (const auto& [v, i] : groups) {
        doc.GetNotePause(v, i).triplet = CNotePause::kTripletFirst;
        doc.GetNotePause(v, i + 1).triplet = CNotePause::kTripletInner;
        doc.GetNotePause(v, i + 2).triplet = CNotePause::kTripletLast;
    }
    for (int t = 48; t <= kEnd; t += 48) {
        doc.InsertTaktstrich(static_cast<unsigned>(t), t == kEnd ? CTaktstrich::kFinal : CTaktstrich::kPlain,
                             false);
    }
    doc.AddFunktionenForOnsets();
    // The step is 1 to 3, so some functions stay without a symbol.
    for (int n = 0; n < doc.GetFunktionCount(); n += 1 + pick(3)) {
        StoreFunction(
            doc, n, std::nullopt,
            {.function_type = pick(2) == 0 ? CFunktionStandard::kTonic : CFunktionStandard::kDominant});
    }
    doc.SetBusy(false);
    // The score is back as it was after Undo, but with a step to redo. The modified flag is
    // cleared last, so an export that sets it shows up.
    doc.InsertNote(0, 0, 0, 0, 12, 12, false, 0);
    doc.Undo();
    doc.SetModifiedFlag(false);
}

/// What an export may not change: the score, its undo history, its modified flag and its busy mark.
struct ScoreState {
    std::string bytes;
    int snapshots = 0;
    int lastAction = 0;
    bool canRedo = false;
    bool modified = false;
    bool busy = false;
    // The comparison covers each member, so a new field joins it by itself; Of fills them by
    // position and must keep their order.
    bool operator==(const ScoreState&) const = default;

    static ScoreState Of(const CVarnelDoc& doc) {
        return {doc.SaveToBytes(), doc.GetUndoSnapshotCount(), doc.GetLastActionCode(),
                doc.CanRedo(),     doc.IsModified(),           doc.IsBusy()};
    }
};

// Every export (the four file types of the export command and the hand-over to the notation program)
// writes the score as it stands and leaves it, its undo history and its modified flag as they were:
// seeded scores with triplet groups that the quarter-note layout breaks, each exported every way.
TEST_F(ExportCommandTest, EveryExportLeavesTheScoreAndItsHistoryAsTheyWere) {
    TestLayouter quarters;
    // The layouter is declared before this scope object and so outlives it.
    ScopedScoreLayouter use{&quarters};
    platform::KeyStore user(root_ / "user.ini");
    const platform::KeyStore system(root_ / "system.ini");
    const std::string key = std::string(kNotationProgramKey) + "\\8.0";
    ASSERT_TRUE(user.CreateKey(key));
    // This program ends at once with success and does nothing, which makes it a harmless target
    // for the hand-over.
    ASSERT_TRUE(user.SetValue(key, "ExePath", "/bin/true"));
    const NotationHandOverContext handOver{{&user, &system}, nullptr, root_ / "user"};
    const struct {
        const char* name;
        int type; ///< the export's file type; 0 the hand-over
        const char* file;
    } paths[] = {{"brevant 2:2", kExportTwoStaves, "out/two.brvx"},
                 {"brevant 3:1", kExportThreeOnOne, "out/three.brvx"},
                 {"MusicXML", kExportMusicXml, "out/score.xml"},
                 {"MIDI", kExportMidi, "out/score.mid"},
                 {"Display in brevant", 0, "user/_brevant/Random.brvx"}};
    int brokenGroups = 0;
    int threeOnOneRefused = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        doc->SetTitle("Random");
        FillRandomScore(*doc, random);
        // The count below reads each note's system, so the score must be laid out first.
        quarters.LayoutScore(*doc);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int i = 0; i + 2 < doc->GetNotePauseCount(v); ++i) {
                brokenGroups += doc->GetNotePause(v, i).IsTripletStart() &&
                                doc->GetNotePause(v, i).systemLine != doc->GetNotePause(v, i + 2).systemLine;
            }
        }
        for (const auto& path : paths) {
            SCOPED_TRACE(path.name);
            // A file left by the seed before would bring up the overwrite question, which the
            // message count below would take for a refusal. Removing a missing file is no error.
            fs::remove(root_ / path.file);
            const ScoreState before = ScoreState::Of(*doc);
            // The counter belongs to the class and not to one document, so snapshots of a scratch
            // copy count too.
            const std::uint64_t snapshots = CVarnelDoc::SnapshotsMade();
            const std::size_t shown = presenter_.shown.size();
            if (path.type == 0) {
                OnToBrevant(*doc, handOver);
            } else {
                Export(fs::path(path.file).filename().string(), path.type);
            }
            // Three voices on one staff hold one rhythm: a score whose upper voices go apart in triplets
            // is refused with a message, and nothing is written.
            const bool refused = presenter_.shown.size() > shown;
            // Exactly one of the two must hold: the file was written, or a message was shown.
            EXPECT_NE(fs::exists(root_ / path.file), refused);
            EXPECT_TRUE(!refused || path.type == kExportThreeOnOne) << presenter_.shown.back();
            threeOnOneRefused += refused;
            EXPECT_TRUE(ScoreState::Of(*doc) == before) << "the score or its history changed";
            // The scratch copy keeps no history either: a snapshot of it would copy the score once more.
            EXPECT_EQ(CVarnelDoc::SnapshotsMade(), snapshots) << "an undo snapshot was taken";
        }
    }
    // Without a broken group in the eight scores, the test would pass without touching the case it
    // is for.
    EXPECT_GT(brokenGroups, 0) << "some triplet group crosses a system's end";
    EXPECT_LT(threeOnOneRefused, 8) << "some score is written on one staff too";
}
