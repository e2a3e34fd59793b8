// No file the user has is replaced unasked: every command that writes a file under a name the user did
// not choose in a dialog that asked (the path an import gives a score, the name a save dialog proposes,
// the default names of the exports, the hand-over's file, printing into a file) leaves a file of that
// name as it is until the user confirms.
#include "compose/ui/styles/StyleWindowServices.h"
#include "exchange/export/ExportCommand.h"
#include "exchange/notation/NotationWriter.h"
#include "model/app/CommandIds.h"
#include "shell/ui/CommandRouter.h"
#include "tests/shell/ui/MainFrameFixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <functional>

namespace {

using namespace mainframetest;

constexpr const char* kUsersOwn = "the user's own file, kept";

/// A MIDI file of one track with one quarter note on middle C.
std::string MidiFile() {
    const unsigned char bytes[] = {'M', 'T', 'h',  'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                   0,   96,  'M',  'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                   60,  64,  0x60, 0x80, 60,  0,   0, 0xFF, 0x2F, 0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

class KeptFilesTest : public MainFrameTest {
protected:
    /// "hymn.mid" in the folder, imported through File > Import with the track dialog confirmed.
    void ImportMidi(const fs::path& folder, const std::string& name = "hymn") {
        WriteText(folder / (name + ".mid"), MidiFile());
        Documents().SetMidiTrackDialog([](MidiScan&) { return true; });
        dialogs_.opens.push_back({(folder / (name + ".mid")).string()});
        window_->Router().Dispatch(cmd::kFileImport);
        Settle();
    }
    /// "hymn.brvx" in the folder, imported through File > Import with the voice dialog confirmed.
    void ImportNotation(const fs::path& folder) {
        CVarnelDoc source;
        source.OnNewDocument();
        source.InsertNote(0, 0, 0, 0, 10, 12, false, 0);
        ASSERT_TRUE(ExportNotationFile(source, folder / "hymn.brvx", false, true));
        WhenDialogOpens([](QDialog& voices) { voices.accept(); });
        dialogs_.opens.push_back({(folder / "hymn.brvx").string()});
        window_->Router().Dispatch(cmd::kFileImport);
        Settle();
    }
    /// "hymn.mid" in the folder, imported through "Midi fast import".
    void FastImport(const fs::path& folder) {
        WriteText(folder / "hymn.mid", MidiFile());
        dialogs_.opens.push_back({(folder / "hymn.mid").string()});
        window_->Router().Dispatch(cmd::kMidiFastImport);
        Settle();
    }
    /// Closes every score window without a question.
    void CloseAll() {
        for (CChildFrame* child : window_->ChildFrames()) {
            child->GetDocument().SetModifiedFlag(false);
            child->close();
        }
        Settle();
    }
    /// The open score "hymn.vrn" of the folder.
    void OpenHymn(const fs::path& folder) {
        CVarnelDoc doc;
        doc.OnNewDocument();
        doc.InsertNote(0, 0, 0, 0, 10, 12, false, 0);
        ASSERT_TRUE(doc.OnSaveDocument((folder / "hymn.vrn").string()));
        ASSERT_NE(Documents().OpenDocumentFile((folder / "hymn.vrn").string()), nullptr);
        Settle();
    }
};

// The reproduction: a folder holds "hymn.vrn" and "hymn.mid" (or "hymn.brvx"); the import of the second
// is named "hymn.vrn" in that folder, and its first save must not write over the score of that name.
TEST_F(KeptFilesTest, TheFirstSaveOfAnImportDoesNotReplaceTheScoreOfItsName) {
    Start();
    for (const bool notation : {false, true}) {
        SCOPED_TRACE(notation ? "notation file" : "MIDI file");
        const fs::path folder = root_.Path() / (notation ? "brvx" : "midi");
        fs::create_directories(folder);
        WriteText(folder / "hymn.vrn", kUsersOwn);
        if (notation) {
            ImportNotation(folder);
        } else {
            ImportMidi(folder);
        }
        ASSERT_EQ(ActiveDoc().GetTitle(), "HYMN");
        EXPECT_EQ(ActiveDoc().GetPathName(), (folder / "hymn.vrn").string()) << "the name the import gives";
        const std::size_t asked = dialogs_.saveCalls.size();

        window_->Router().Dispatch(cmd::kFileSave); // Ctrl+S; the save dialog is cancelled
        EXPECT_TRUE(ReadText(folder / "hymn.vrn") == kUsersOwn) << "the score of that name is kept";
        EXPECT_EQ(dialogs_.saveCalls.size(), asked + 1) << "the save asks for a name";
        if (dialogs_.saveCalls.size() > asked) {
            EXPECT_EQ(dialogs_.saveCalls.back(), (folder / "hymn.vrn").string())
                << "proposing the import's name";
        }
        EXPECT_TRUE(ActiveDoc().IsModified()) << "nothing was saved";

        // The name the user gives is the score's own from then on: the next save asks nothing.
        dialogs_.saves = {(folder / "hymn-imported.vrn").string()};
        window_->Router().Dispatch(cmd::kFileSave);
        EXPECT_TRUE(fs::exists(folder / "hymn-imported.vrn"));
        EXPECT_EQ(ActiveDoc().GetTitle(), "HYMN-IMPORTED");
        ActiveDoc().InsertNote(0, 0, 0, 0, 12, 12, false, 0);
        window_->Router().Dispatch(cmd::kFileSave);
        EXPECT_FALSE(ActiveDoc().IsModified());
        EXPECT_TRUE(ReadText(folder / "hymn.vrn") == kUsersOwn);
        CloseAll();
    }
}

// Without a file of the import's name the first save writes it without a question, and later saves go
// there too, also when a file of that name has come meanwhile (it is the score's own file then).
TEST_F(KeptFilesTest, AnImportWhoseNameIsFreeIsSavedWithoutAQuestion) {
    Start();
    const fs::path folder = root_.Path() / "free";
    fs::create_directories(folder);
    ImportMidi(folder);
    window_->Router().Dispatch(cmd::kFileSave);
    EXPECT_TRUE(dialogs_.saveCalls.empty());
    EXPECT_TRUE(fs::exists(folder / "hymn.vrn"));
    EXPECT_FALSE(ActiveDoc().IsModified());
    ActiveDoc().InsertNote(0, 0, 0, 0, 12, 12, false, 0);
    window_->Router().Dispatch(cmd::kFileSave);
    EXPECT_TRUE(dialogs_.saveCalls.empty());
    EXPECT_FALSE(ActiveDoc().IsModified());
}

// The score whose name an import proposes is another score: opening it opens its own window.
TEST_F(KeptFilesTest, OpeningTheFileOfAnImportsNameOpensThatFile) {
    Start();
    const fs::path folder = root_.Path() / "open";
    fs::create_directories(folder);
    ImportMidi(folder);
    CVarnelDoc* imported = &ActiveDoc();
    CVarnelDoc own;
    own.OnNewDocument();
    own.InsertNote(0, 0, 0, 0, 14, 24, false, 0);
    ASSERT_TRUE(own.OnSaveDocument((folder / "hymn.vrn").string()));
    const std::size_t windows = WindowCount();
    CVarnelDoc* opened = Documents().OpenDocumentFile((folder / "hymn.vrn").string());
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, imported);
    EXPECT_EQ(WindowCount(), windows + 1);
    EXPECT_EQ(opened->GetNotePauseCount(0), 1);
    EXPECT_EQ(opened->GetNotePause(0, 0).length, 24);
}

/// One way of writing a file under a name the user did not type: what it needs before, the file it
/// writes, and the command with the user's answer to the question it asks (confirm or not).
struct Entry {
    std::string name;
    /// Sets the scene in the folder (before the file of the name is put there) and returns the file.
    std::function<fs::path(const fs::path& folder)> prepare;
    /// Runs the command; `confirm` is the user's answer to the save dialog or the replace question.
    std::function<void(const fs::path& file, bool confirm)> run;
    /// Whether the command asks also when no file of the name exists (the save dialog of a new score).
    bool asksWhenAbsent = false;
    /// Whether the question is a box (Yes or No) rather than the save dialog; the boxes of the others (the
    /// question whether to save changes) are answered Yes.
    bool asksInBox = false;
};

// The invariant: for every such command, with a file of the name present, the file is unchanged until the
// user confirms, and the user was asked; without one, the command writes it (after the dialog when it has
// one). The space: every command below x file present or absent x the answer confirm or cancel.
TEST_F(KeptFilesTest, NoCommandReplacesAFileOfItsNameUnasked) {
    // The notation program is a program that does nothing.
    fs::create_directories(root_.Path() / "config" / "varnel");
    WriteText(root_.Path() / "config" / "varnel" / "registry.ini",
              "[Software\\brevant-software\\brevant\\8.0]\nExePath=/bin/true\n");
    Start();
    /// The scripted save dialog's answer: the name it proposed, or Cancel.
    const auto saveDialogAnswers = [this](const fs::path& file, std::initializer_list<bool> confirms) {
        dialogs_.saves.clear();
        for (const bool confirm : confirms) {
            dialogs_.saves.push_back(confirm ? std::optional(file.string()) : std::nullopt);
        }
    };
    const auto exportAs = [this](int type, const std::string& extension) {
        return Entry{
            "export " + MakeExportFileTypes()[static_cast<std::size_t>(type - 1)].label,
            [this, extension](const fs::path& folder) {
                OpenHymn(folder);
                Frame().SetExportDir(folder.string());
                return folder / ("hymn" + extension);
            },
            [this, type](const fs::path& file, bool /*confirm*/) {
                // Whatever waits for a dialog that does not come goes with the command.
                QObject scope;
                // The dialog is confirmed with the name it proposes; the question follows it.
                WhenDialogOpens([type, file, &scope](QDialog& dialog) {
                    auto* files = qobject_cast<QFileDialog*>(&dialog);
                    ASSERT_NE(files, nullptr);
                    files->selectNameFilter(QString::fromStdString(MakeExportFileTypes()[type - 1].label));
                    files->selectFile(QString::fromStdString(file.stem().string()));
                    if (type == kExportMidi) {
                        // The options come after the replace question, which the box counter answers.
                        WhenReady(
                            scope,
                            [] {
                                auto* options = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                                return options != nullptr && qobject_cast<QMessageBox*>(options) == nullptr;
                            },
                            [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept(); });
                    }
                    dialog.accept();
                });
                window_->Router().Dispatch(cmd::kExport);
            },
            false, true};
    };
    /// An import, then a command that saves it with the save dialog answered.
    const auto importThen = [this, saveDialogAnswers](const char* name, bool notation,
                                                      std::function<void()> save) {
        return Entry{name,
                     [this, notation](const fs::path& folder) {
                         if (notation) {
                             ImportNotation(folder);
                         } else {
                             ImportMidi(folder);
                         }
                         return folder / "hymn.vrn";
                     },
                     [saveDialogAnswers, save = std::move(save)](const fs::path& file, bool confirm) {
                         saveDialogAnswers(file, {confirm});
                         save();
                     }};
    };
    const auto dispatch = [this](int command) {
        return [this, command] {
            window_->Router().Dispatch(command);
            Settle();
        };
    };
    const std::vector<Entry> entries = {
        importThen("import MIDI, Save", false, dispatch(cmd::kFileSave)),
        importThen("import notation file, Save", true, dispatch(cmd::kFileSave)),
        importThen("import MIDI, Save all", false, dispatch(cmd::kSaveAll)),
        importThen("import MIDI, Close, Yes to saving", false, dispatch(cmd::kFileClose)),
        // What closing the main window asks before it closes.
        importThen("import MIDI, leaving the program, Yes to saving", false,
                   [this] { Documents().SaveAllModified(); }),
        {"Midi fast import", [](const fs::path& folder) { return folder / "hymn.vrn"; },
         [this, saveDialogAnswers](const fs::path& file, bool confirm) {
             saveDialogAnswers(file, {confirm});
             FastImport(file.parent_path());
         }},
        {"Midi fast import cancelled, then Save", [](const fs::path& folder) { return folder / "hymn.vrn"; },
         [this, saveDialogAnswers](const fs::path& file, bool confirm) {
             saveDialogAnswers(file, {false, confirm});
             FastImport(file.parent_path());
             window_->Router().Dispatch(cmd::kFileSave);
         }},
        {"new score, Save",
         [this](const fs::path& folder) {
             Frame().SetWorkingDir(folder.string());
             Documents().OnFileNew();
             Settle();
             ActiveDoc().InsertNote(0, 0, 0, 0, 10, 12, false, 0);
             return folder / (ActiveDoc().GetTitle() + ".vrn");
         },
         [this, saveDialogAnswers](const fs::path& file, bool confirm) {
             saveDialogAnswers(file, {confirm});
             window_->Router().Dispatch(cmd::kFileSave);
         },
         true},
        exportAs(kExportTwoStaves, ".brvx"),
        exportAs(kExportThreeOnOne, ".brvx"),
        exportAs(kExportMusicXml, ".xml"),
        exportAs(kExportMidi, ".mid"),
        {"Display in brevant",
         [this](const fs::path& folder) {
             OpenHymn(folder);
             return userFolder_ / "_brevant" / "HYMN.brvx";
         },
         [this](const fs::path& /*file*/, bool /*confirm*/) { window_->Router().Dispatch(cmd::kToBrevant); },
         false, true},
        {"Print into a file",
         [this](const fs::path& folder) {
             OpenHymn(folder);
             return folder / "hymn.pdf";
         },
         [this](const fs::path& file, bool /*confirm*/) {
             // The print dialog's file is the one named; its OK button checks it and asks.
             WhenDialogOpens([file](QDialog& dialog) {
                 ASSERT_NE(qobject_cast<QPrintDialog*>(&dialog), nullptr);
                 for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
                     if (edit->objectName() == QStringLiteral("filename")) {
                         edit->setText(QString::fromStdString(file.string()));
                     }
                 }
                 for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
                     if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                         ok->click();
                     }
                 }
                 if (dialog.isVisible()) {
                     dialog.reject(); // the user said No to replacing, and gives up
                 }
             });
             window_->Router().Dispatch(cmd::kPrint);
         },
         false, true},
    };

    int n = 0;
    for (const Entry& entry : entries) {
        for (const bool present : {true, false}) {
            for (const bool confirm : {false, true}) {
                SCOPED_TRACE(entry.name + (present ? ", file present" : ", no file") +
                             (confirm ? ", confirmed" : ", not confirmed"));
                const fs::path folder = root_.Path() / ("case" + std::to_string(n++));
                fs::create_directories(folder);
                const fs::path file = entry.prepare(folder);
                fs::create_directories(file.parent_path());
                fs::remove(file);
                if (present) {
                    WriteText(file, kUsersOwn);
                }
                const std::size_t dialogsBefore = dialogs_.saveCalls.size();
                int boxesAsked = 0;
                {
                    BoxCounter boxes(!entry.asksInBox || confirm ? kIdYes : kIdNo);
                    entry.run(file, confirm);
                    Settle();
                    boxesAsked = boxes.count;
                }
                const bool asked =
                    entry.asksInBox ? boxesAsked > 0 : dialogs_.saveCalls.size() > dialogsBefore;
                if (present) {
                    EXPECT_TRUE(asked) << "the user is asked before the file is replaced";
                    EXPECT_EQ(ReadText(file) == kUsersOwn, !confirm)
                        << (confirm ? "replaced once the user confirmed" : "the file is unchanged");
                } else {
                    EXPECT_EQ(fs::exists(file), confirm || !entry.asksWhenAbsent);
                }
                dialogs_.saves.clear();
                // The next case starts without windows: whatever this one opened closes unasked.
                CloseAll();
                fs::remove(file);
            }
        }
    }
}

// The save dialogs of the program ask before they replace a file: the one of the scores and the one of the
// style export, each proposing a file that exists and confirmed as proposed. No leaves the dialog open
// (it is then cancelled) and the file unchanged; Yes gives the file.
TEST_F(KeptFilesTest, TheSaveDialogsAskBeforeAFileIsReplaced) {
    QtFileDialogs scoreDialogs;
    QtStyleFileDialogs styleDialogs;
    const struct {
        const char* what;
        const char* file;
        std::function<std::optional<std::string>(const fs::path&)> run;
    } dialogs[] = {
        {"scores", "hymn.vrn",
         [&](const fs::path& file) {
             return scoreDialogs.SaveFile(nullptr, "Save As", ApplicationCommands::DocumentFilter(), "vrn",
                                          file.string());
         }},
        {"style export", "mine.vsf",
         [&](const fs::path& file) {
             return styleDialogs.SaveFile(nullptr, "Export", "style files (*.vsf)|*.vsf||", "vsf",
                                          file.string());
         }},
    };
    const fs::path folder = root_.Path() / "dialogs";
    fs::create_directories(folder);
    for (const auto& d : dialogs) {
        for (const bool confirm : {false, true}) {
            SCOPED_TRACE(std::string(d.what) + (confirm ? ", Yes" : ", No"));
            const fs::path file = folder / d.file;
            WriteText(file, kUsersOwn);
            WhenDialogOpens([](QDialog& dialog) {
                ASSERT_NE(qobject_cast<QFileDialog*>(&dialog), nullptr);
                dialog.accept(); // the proposed name, as it stands
                if (dialog.isVisible()) {
                    dialog.reject();
                }
            });
            BoxCounter boxes(confirm ? kIdYes : kIdNo);
            const std::optional<std::string> chosen = d.run(file);
            EXPECT_EQ(boxes.count, 1) << "the question before replacing";
            EXPECT_EQ(chosen.has_value(), confirm);
            if (chosen) {
                EXPECT_EQ(fs::path(*chosen), file);
            }
            EXPECT_TRUE(ReadText(file) == kUsersOwn) << "a dialog writes nothing itself";
        }
    }
}

} // namespace
