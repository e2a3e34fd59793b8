// Tests of the import commands' document side: the kind by the first bytes, the dispatch to the MIDI
// and notation readers, the naming of the new score, and the fast MIDI import that saves beside the file.
#include "exchange/import/ImportCommand.h"
#include "exchange/midi/MidiImport.h"
#include "exchange/midi/MidiScan.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/RecentFileList.h"
#include "model/zip/ZipHelpers.h"
#include "platform/IniFile.h"
#include "tests/exchange/NotationFixture.h"
#include "tests/exchange/midi_data/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

/// Scripted windows: a staff-pair voice dialog, a track dialog that confirms or cancels, the titles
/// of the other open documents and a save dialog that answers as told.
class ScriptedImportUi : public ImportUi {
public:
    // The address is noted before ownership passes to the import, which leaves the pointer
    // dangling once the import has destroyed the provider. The count tells a test whether the
    // notation reader was used.
    std::unique_ptr<VoiceMappingProvider> CreateVoiceMappingProvider() override {
        auto provider = std::make_unique<StaffPairsProvider>();
        lastProvider = provider.get();
        ++providersMade;
        return provider;
    }
    // Notes how many tracks the scan offered and leaves the choice of tracks as it is. The answer
    // false stands for Cancel.
    bool RunMidiTrackDialog(MidiScan& scan) override {
        ++trackDialogs;
        scannedTracks = scan.GetTrackCount();
        return confirmTracks;
    }
    // Ignores the document passed in, so a test must itself leave out the title of the document
    // being imported.
    std::vector<std::string> GetOtherDocumentTitles(const CVarnelDoc&) const override { return titles; }
    // Answers like a user who cancels: nothing is saved and the document keeps its state. The
    // count shows that the import came to ask.
    bool SaveDocumentWithDialog(CVarnelDoc&) override {
        ++saveDialogs;
        return false;
    }

    StaffPairsProvider* lastProvider = nullptr; ///< valid only during the import
    int providersMade = 0;
    int trackDialogs = 0;
    int scannedTracks = 0;
    bool confirmTracks = true;
    int saveDialogs = 0;
    std::vector<std::string> titles;
};

/// One quarter note on channel 0.
std::string MidiBytes() {
    // 480 ticks make a quarter, and the note ends 480 ticks after it starts, so it lasts exactly
    // one quarter.
    MidiFileBuilder file(1, 480);
    file.AddChunk().NoteOn(0, 0, 72).NoteOff(480, 0, 72).End();
    return file.Bytes();
}

/// A notation file of one staff and voice holding `noteObjects` in each of its systems (one system of
/// a half note E5 unless given).
std::string NotationBytes(const fs::path& work,
                          const std::vector<std::string>& systems = {
                              "<chord><duration base=\"1/2\"/><heads><head pitch=\"E5\"/></heads></chord>"}) {
    // Builds the archive from real files in `work`, since the zip helper takes its member from
    // disk. Both files are removed at the end, so a later call in the same folder starts afresh.
    const fs::path text = work / "score.tmp";
    std::string score = "<score><systems>";
    for (const std::string& noteObjects : systems) {
        score += "<system><staves><staff><voices><voice><noteObjects>" + noteObjects +
                 "</noteObjects></voice></voices></staff></staves></system>";
    }
    // The stream is a temporary and closes at the end of this statement, so the text is completely
    // on disk before the archive reads it.
    std::ofstream(text, std::ios::binary) << score + "</systems></score>";
    const fs::path zip = work / "zip.tmp";
    ZipWriteHandle archive = OpenZipForWriting(zip);
    AddFileToZip(archive.get(), text, "score.xml");
    // The directory of a zip file is written when it is closed, so the archive must be closed
    // before its bytes are read back.
    CloseZipForWriting(std::move(archive));
    std::ifstream in(zip, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(text);
    fs::remove(zip);
    return bytes;
}

// Runs imports against a scripted user interface, with a main frame that remembers the import
// folder. Files to import go into a Music folder of their own, so the score proposed beside them
// is easy to check.
class ImportCommandTest : public DocumentTest {
protected:
    ImportCommandTest() {
        fs::create_directories(music_);
        app_.SetMainFrame(&frame_);
    }
    // The frame is a member of this class and is destroyed before the base class's members, so the
    // application must let go of it here or keep a dangling pointer.
    ~ImportCommandTest() override { app_.SetMainFrame(nullptr); }

    // The temporary stream closes within the statement, so the file is complete when its path is
    // returned. Binary mode leaves the bytes as given.
    fs::path File(const std::string& name, const std::string& bytes) const {
        const fs::path path = music_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    /// A new document imported from the file.
    std::unique_ptr<CVarnelDoc> Import(const fs::path& path) {
        auto imported = std::make_unique<CVarnelDoc>();
        imported->OnNewDocument();
        ImportFile(*imported, path.string(), ui_);
        // Checked after each import made here, refused and unreadable files included: no way out
        // of ImportFile may leave the document busy.
        EXPECT_FALSE(imported->IsBusy());
        return imported;
    }

    fs::path music_ = root_ / "Music";
    CMainFrame_t frame_;
    ScriptedImportUi ui_;
};

// Two letters are enough for a notation file but MIDI needs all four, so "PK" is known and "MTh"
// is not. The letters must stand at the very start: "xPK" is unknown, and so are empty contents.
TEST(ImportKindTest, FirstBytesDecide) {
    struct Case {
        std::string bytes;
        ImportKind kind;
    };
    const Case cases[] = {{"MThd\0\0\0\6", ImportKind::kMidi}, {"PK\3\4", ImportKind::kNotation},
                          {"PK", ImportKind::kNotation},       {"MTh", ImportKind::kUnknown},
                          {"P", ImportKind::kUnknown},         {"", ImportKind::kUnknown},
                          {"xPK", ImportKind::kUnknown},       {"RIFF", ImportKind::kUnknown}};
    for (const Case& c : cases) {
        EXPECT_EQ(DetectImportKind(c.bytes), c.kind) << c.bytes;
    }
}

// A name is taken when an open title equals it without regard to case or a .vrn ending; SONGBOOK
// and SON do not block Song. The spelling of the file is kept, so song.brvx beside SONG gives
// song_1.vrn.
TEST(ImportNameTest, TakenNamesGetANumber) {
    struct Case {
        std::string file;
        std::vector<std::string> titles;
        std::string expected;
    };
    // With the titles SONG_1 and SONG, the first pass passes SONG_1 by and meets SONG, which makes
    // the name Song_1. Only by starting over does it meet SONG_1 again and arrive at Song_2.
    const Case cases[] = {
        {"Song.mid", {}, "Song.vrn"},
        {"Song.mid", {"SONG"}, "Song_1.vrn"},
        {"Song.mid", {"SONG", "SONG_1"}, "Song_2.vrn"},
        {"Song.mid", {"SONG_1", "SONG"}, "Song_2.vrn"}, // the search starts again after each change
        {"Song.mid", {"SONG.VRN"}, "Song_1.vrn"},
        {"Song.mid", {"Song.vrn", "OTHER"}, "Song_1.vrn"},
        {"Song.mid", {"SONGBOOK", "SON"}, "Song.vrn"},
        {"a.b.mid", {}, "a.b.vrn"},
        {"Song", {}, "Song.vrn"},
        {"song.brvx", {"SONG"}, "song_1.vrn"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeImportDocumentName(c.file, c.titles), c.expected) << c.file;
    }
}

// The naming does not depend on what was read: a file of unknown format leaves the score empty but
// still gives it a path beside the file. The import folder is remembered as well, both in the
// frame and in the ini file.
TEST_F(ImportCommandTest, NamesTheScoreAfterTheFileWhateverItHolds) {
    const fs::path file = File("Song.mid", "abc");
    const auto doc1 = Import(file);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "Unknown file format");
    EXPECT_TRUE(doc1->IsEmpty());
    EXPECT_EQ(doc1->GetPathName(), (music_ / "Song.vrn").string());
    EXPECT_EQ(doc1->GetTitle(), "SONG");
    EXPECT_TRUE(static_cast<InMemoryRecentFileList&>(app_.GetRecentFileList()).Paths().empty())
        << "an import is no recent file";
    EXPECT_EQ(frame_.GetImportDir(), music_.string());
    EXPECT_EQ(platform::GetProfileString(app_.GetIniPath(), "Files", "Import Dir", "-"), music_.string());

    // Each new title joins the open ones, so the same file gives Song, then Song_1, then Song_2.
    // The names are kept apart by the open titles here, since nothing is on disk.
    ui_.titles = {doc1->GetTitle()};
    const auto doc2 = Import(file);
    EXPECT_EQ(doc2->GetPathName(), (music_ / "Song_1.vrn").string());
    ui_.titles.push_back(doc2->GetTitle());
    EXPECT_EQ(Import(file)->GetPathName(), (music_ / "Song_2.vrn").string());
    EXPECT_FALSE(fs::exists(music_ / "Song.vrn")) << "nothing is saved";
}

// The ending says MIDI and the bytes say notation; the bytes decide. One voice dialog and no track
// dialog prove which reader ran.
TEST_F(ImportCommandTest, ANotationFileNamedLikeMidiIsReadAsNotation) {
    const auto imported = Import(File("Song.mid", NotationBytes(root_)));
    EXPECT_EQ(ui_.providersMade, 1);
    EXPECT_EQ(ui_.trackDialogs, 0);
    // An ASSERT, because the next line reads the first element and must not do so in an empty
    // voice.
    ASSERT_EQ(imported->GetNotePauseCount(0), 1);
    EXPECT_EQ(imported->GetNotePause(0, 0).line, 10);
    EXPECT_EQ(imported->GetPathName(), (music_ / "Song.vrn").string());
    EXPECT_TRUE(presenter_.shown.empty());
}

// The opposite mix: MIDI bytes under the notation ending lead to the track dialog, with the one
// track of the file scanned and no voice dialog made.
TEST_F(ImportCommandTest, AMidiFileNamedLikeNotationGoesThroughTheTrackDialog) {
    const fs::path file = File("Song.brvx", MidiBytes());
    const auto confirmed = Import(file);
    EXPECT_EQ(ui_.trackDialogs, 1);
    EXPECT_EQ(ui_.scannedTracks, 1);
    EXPECT_EQ(ui_.providersMade, 0);
    EXPECT_FALSE(confirmed->IsEmpty());
    ui_.confirmTracks = false;
    auto cancelled = std::make_unique<CVarnelDoc>();
    cancelled->OnNewDocument();
    // Cancelling the track dialog has its own result, 5, and leaves the document empty. It is the
    // user's choice and no failure, so no message appears.
    EXPECT_EQ(ImportMidi(*cancelled, file.string(), ui_), 5);
    EXPECT_TRUE(cancelled->IsEmpty());
    EXPECT_TRUE(presenter_.shown.empty());
}

// A failed import shows exactly one message and leaves the score empty. Files that could be read
// but not understood still name the score; a file that could not be read does not.
TEST_F(ImportCommandTest, FailuresAreShown) {
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"a damaged MIDI file", "bad.mid", "MThd\0\0\0\6\0\1", "Midi file has error"},
        {"MIDI without notes", "empty.mid", MidiFileBuilder().Bytes(), "Midi file contains no notes"},
        {"a damaged notation file", "bad.brvx", "PK\3\4 broken",
         "brvx-Datei '" + (music_ / "bad.brvx").string() + "' cannot be loaded / unpacked."},
    };
    for (const Case& c : cases) {
        presenter_.shown.clear();
        const auto imported = Import(File(c.name, c.bytes));
        ASSERT_EQ(presenter_.shown.size(), 1u) << c.what;
        EXPECT_EQ(presenter_.shown[0], c.message) << c.what;
        EXPECT_TRUE(imported->IsEmpty()) << c.what;
        // The extension is replaced in a temporary path, so the name in the table stays as it is.
        EXPECT_EQ(imported->GetPathName(), (music_ / c.name).replace_extension(".vrn").string()) << c.what;
    }
    presenter_.shown.clear();
    const fs::path missing = music_ / "none.mid";
    const auto imported = Import(missing);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "The file could not be read: " + missing.string());
    EXPECT_EQ(imported->GetPathName(), "") << "an unreadable file names nothing";
}

TEST_F(ImportCommandTest, WhatTheScoreCannotHoldMovesNoLaterNote) {
    const auto chord = [](const std::string& base, const std::string& pitch, const std::string& dots = "") {
        return "<chord><duration base=\"" + base + "\"" + dots + "/><heads><head pitch=\"" + pitch +
               "\"/></heads></chord>";
    };
    // Three notes of 12, 12 and 48 units that follow the doubtful object; their starts show
    // whether its time was kept.
    const std::string later = chord("1/4", "E5") + chord("1/4", "F5") + chord("1/1", "G5");
    struct Case {
        const char* what;
        std::string noteObjects;
        std::vector<int> starts; ///< of the notes read, in 1/48; none: the file is refused
        std::vector<std::string> messages;
    };
    // In the first case C12 cannot be held, but its 12 units stay as a rest, so E5 starts at 24;
    // dropped without a rest it would start at 12. A dotted sixteenth takes 3 + 1.5 = 4.5 units,
    // which no whole number of units can fill, so there the whole file is refused.
    const Case cases[] = {
        {"a note above the highest key leaves a rest",
         chord("1/4", "C5") + chord("1/4", "C12") + later,
         {0, 24, 36, 48},
         {"Note object at time 1 can not be imported: bar 1: a note above the highest key"}},
        {"a dotted sixteenth refuses the file",
         chord("1/4", "C5") + chord("1/16", "D5", " dots=\"1\"") + later,
         {},
         {"Note object at time 1 can not be imported: bar 1: a dotted sixteenth cannot be held",
          "Bar 1: a dotted sixteenth cannot be held, and no rest can take its time without moving the notes "
          "after it: the file is not imported."}},
        {"a change of metre is read and told",
         "<timeSign time=\"4/4\"/>" + chord("1/1", "C5") + chord("1/1", "D5") + "<timeSign time=\"3/4\"/>" +
             chord("1/2", "E5", " dots=\"1\""),
         {0, 48, 96},
         {"The score changes metre in bar 3 (4/4 to 3/4); a score has one metre."}},
    };
    for (const Case& c : cases) {
        presenter_.shown.clear();
        const auto imported = Import(File("Song.brvx", NotationBytes(root_, {c.noteObjects})));
        std::vector<int> starts;
        int time = 0;
        // The voice stores lengths, not times, so starts are found by adding up the elements.
        // Rests add their length but give no start: 12, a rest of 12, 12, 12, 48 gives 0, 24, 36,
        // 48.
        for (int i = 0; i < imported->GetNotePauseCount(0); ++i) {
            const CNotePause& element = imported->GetNotePause(0, i);
            if (!element.IsRest()) {
                starts.push_back(time);
            }
            time += element.length;
        }
        EXPECT_EQ(starts, c.starts) << c.what;
        EXPECT_EQ(presenter_.shown, c.messages) << c.what;
        EXPECT_EQ(imported->GetPathName(), (music_ / "Song.vrn").string()) << c.what;
    }
}

// A change of metre later in a file is merely reported, but a first metre that cannot be held
// leaves nothing to count bars by, so the import is refused as a whole. The document then keeps
// 4/4 and has no bar lines.
TEST_F(ImportCommandTest, AFirstMetreTheScoreCannotHoldRefusesTheFileAsTheBatchDoes) {
    const auto chord = [](const std::string& base) {
        return "<chord><duration base=\"" + base + "\"/><heads><head pitch=\"E5\"/></heads></chord>";
    };
    const auto time = [](const std::string& metre) { return "<timeSign time=\"" + metre + "\"/>"; };
    // The second system changes to a metre the score holds: still the bars before it are not known.
    const auto imported =
        Import(File("Song.brvx", NotationBytes(root_, {time("21/8") + chord("1/1") + chord("1/1"),
                                                       time("3/4") + chord("1/2") + chord("1/4")})));
    EXPECT_TRUE(imported->IsEmpty());
    EXPECT_EQ(imported->GetTaktstrichCount(), 0);
    // Zero is no metre, so the 4/4 checked below must have been filled in by the call.
    int numerator = 0;
    int denominator = 0;
    imported->GetTaktart(numerator, denominator);
    EXPECT_EQ(std::to_string(numerator) + "/" + std::to_string(denominator), "4/4");
    EXPECT_EQ(presenter_.shown,
              (std::vector<std::string>{"Bar 1: a metre of 21/8 cannot be held, so the bars of "
                                        "the file are not known: the file is not imported."}));
    EXPECT_EQ(imported->GetPathName(), (music_ / "Song.vrn").string());
}

TEST_F(ImportCommandTest, AVoiceLongerThanTheImportTakesIsCutAndSaysSo) {
    // One tick a quarter: a gap of 2^27 quarters gives more rests than the import writes.
    MidiFileBuilder midi(1, 1);
    // The gap of 134,217,728 ticks still fits a MIDI delta time, which holds at most 268,435,455.
    // Even in rests of a whole note it comes to more than 33 million elements.
    midi.AddChunk().NoteOn(0, 0, 60).NoteOff(1, 0, 60).NoteOn(1u << 27, 0, 62).NoteOff(1, 0, 62).End();
    // The constants are one less than the number of elements a voice takes, hence the + 1 here,
    // for the score's limit below and in the expected counts.
    const std::string midiLimit = std::to_string(MidiImport::kMaxVoiceElements + 1);
    const std::string midiText = "The voice Soprano has more than " + midiLimit +
                                 " notes and rests; the MIDI import takes at most " + midiLimit +
                                 " per voice. Only the first " + midiLimit + " were imported.";
    const std::string limit = std::to_string(CVarnelDoc::kMaxVoiceElements + 1);
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        bool fast;
        std::string message;
        int elements;
    };
    // The notation case needs just one chord: its base of 16302 is read as that many elements.
    // Here the limit is the score's own, and the text differs from that of the MIDI import
    // accordingly.
    const Case cases[] = {
        {"the MIDI import", "long.mid", midi.Bytes(), false, midiText, MidiImport::kMaxVoiceElements + 1},
        {"the fast MIDI import", "fast.mid", midi.Bytes(), true,
         "File: " + (music_ / "fast.mid").string() + "  " + midiText, MidiImport::kMaxVoiceElements + 1},
        {"the notation import", "long.brvx",
         NotationBytes(root_,
                       {"<chord><duration base=\"16302\"/><heads><head pitch=\"E5\"/></heads></chord>"}),
         false,
         "The voice Soprano has 16302 notes and rests; a score holds at most " + limit +
             " per voice. Only the first " + limit + " were imported.",
         CVarnelDoc::kMaxVoiceElements + 1},
    };
    for (const Case& c : cases) {
        presenter_.shown.clear();
        const fs::path file = File(c.name, c.bytes);
        auto imported = std::make_unique<CVarnelDoc>();
        imported->OnNewDocument();
        // The fast import counts a cut voice as a success and returns 0; the cut shows only in the
        // message, which it starts with the file's path.
        if (c.fast) {
            EXPECT_EQ(ImportMidiFast(*imported, file.string(), ui_), 0) << c.what;
        } else {
            ImportFile(*imported, file.string(), ui_);
        }
        EXPECT_EQ(imported->GetNotePauseCount(0), c.elements) << c.what << ": what fits is kept";
        ASSERT_EQ(presenter_.shown.size(), 1u) << c.what;
        EXPECT_EQ(presenter_.shown[0], c.message) << c.what;
    }
}

// The first import saves without a dialog because nothing is there yet; the second finds that file
// and goes to the dialog, which is cancelled.
TEST_F(ImportCommandTest, FastImportSavesBesideTheFileAndAsksBeforeReplacing) {
    // The dot in the folder's name checks that the new extension is put on the file's name and not
    // at an earlier dot of the path.
    const fs::path folder = music_ / "my.dir";
    fs::create_directories(folder);
    const fs::path file = folder / "Song.mid";
    std::ofstream(file, std::ios::binary) << MidiBytes();

    auto first = std::make_unique<CVarnelDoc>();
    first->OnNewDocument();
    EXPECT_EQ(ImportMidiFast(*first, file.string(), ui_), 0);
    EXPECT_EQ(ui_.saveDialogs, 0);
    EXPECT_EQ(first->GetPathName(), (folder / "Song.vrn").string());
    ASSERT_TRUE(fs::exists(folder / "Song.vrn"));
    EXPECT_FALSE(first->IsModified());
    // Time and size are noted before the second import, so together they show that the file was
    // not written again.
    const auto written = fs::last_write_time(folder / "Song.vrn");
    const auto size = fs::file_size(folder / "Song.vrn");

    auto second = std::make_unique<CVarnelDoc>();
    second->OnNewDocument();
    EXPECT_EQ(ImportMidiFast(*second, file.string(), ui_), 0);
    EXPECT_EQ(ui_.saveDialogs, 1) << "the existing file is not replaced unasked";
    EXPECT_EQ(fs::last_write_time(folder / "Song.vrn"), written);
    EXPECT_EQ(fs::file_size(folder / "Song.vrn"), size);
    EXPECT_TRUE(presenter_.shown.empty());
    EXPECT_FALSE(first->IsPathProposed()) << "the first was written there: its own file";
    EXPECT_TRUE(second->IsPathProposed()) << "the dialog was cancelled: the name stays only proposed";
    // The name is only proposed and a file is there by now, so a plain save would have to ask too.
    EXPECT_FALSE(second->MaySaveToPathUnasked());

    const fs::path missing = folder / "none.mid";
    auto third = std::make_unique<CVarnelDoc>();
    third->OnNewDocument();
    // The fast import has its own result for a file that cannot be opened, 1, and puts the path
    // before the message.
    EXPECT_EQ(ImportMidiFast(*third, missing.string(), ui_), 1);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "File: " + missing.string() + "  Midi file cannot be opened");
}

// A proposed path lets a save go there unasked only while nothing of that name is there: a file, a
// folder, a link (also one that leads nowhere) all make the save ask; a path of the score's own file
// never does.
TEST_F(ImportCommandTest, AnImportsNameIsOnlyProposed) {
    const fs::path folder = music_ / "proposed";
    fs::create_directories(folder);
    std::ofstream(folder / "Song.mid", std::ios::binary) << MidiBytes();
    CVarnelDoc doc;
    doc.OnNewDocument();
    ImportFile(doc, (folder / "Song.mid").string(), ui_);
    ASSERT_EQ(doc.GetPathName(), (folder / "Song.vrn").string());
    EXPECT_TRUE(doc.IsPathProposed());
    const fs::path target = folder / "Song.vrn";
    // The last case sets the rule for the check: following the link leads to nothing, as if the
    // place were free, so the link itself must be looked at.
    const struct {
        const char* what;
        std::function<void()> make;
        bool unasked;
    } cases[] = {
        {"nothing there", [] {}, true},
        {"a file", [&] { std::ofstream(target) << "mine"; }, false},
        {"a folder", [&] { fs::create_directories(target); }, false},
        {"a link to a file", [&] { fs::create_symlink(folder / "Song.mid", target); }, false},
        {"a link that leads nowhere", [&] { fs::create_symlink(folder / "gone", target); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a file, a folder or a link alike. Of a link it removes the link and not its
        // target, so Song.mid survives for the cases after it.
        fs::remove_all(target);
        c.make();
        EXPECT_EQ(doc.MaySaveToPathUnasked(), c.unasked);
    }
    // Its own file: saved there once, the path is the score's.
    fs::remove_all(target);
    // After the save a file lies at the path, which made the save ask in the cases above. Now that
    // the path is the score's own and no longer proposed, the same file is no obstacle.
    ASSERT_TRUE(doc.OnSaveDocument(target.string()));
    doc.SetPathName(target.string(), false);
    EXPECT_FALSE(doc.IsPathProposed());
    EXPECT_TRUE(doc.MaySaveToPathUnasked());
    CVarnelDoc untitled;
    untitled.OnNewDocument();
    EXPECT_FALSE(untitled.MaySaveToPathUnasked()) << "no path: the dialog asks for one";
}

} // namespace
