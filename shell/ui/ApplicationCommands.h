// The application's document commands: new, open, import, save, save all, close all, recent files,
// and the save question that every way of closing a changed score asks.
#pragma once

#include "exchange/import/ImportCommand.h"
#include "model/app/CommandTarget.h"
#include "shell/startup/RunModes.h"
#include "shell/ui/CChildFrame.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CVarnelDoc;
class FileDialogs;
class MainFrameWindow;
class MidiScan;
class QWidget;
class VarnelApplication;

/// Keeps the open documents (each in its score window of the main window) and runs the application's
/// commands on them. It is the application's stop on the command route, the owner the child frames ask
/// before they close, and the import commands' ImportUi. New and open are refused while a score plays.
/// Saving never deletes a file: a save goes to a temporary file renamed over the target, so a failed
/// save leaves the old file as it was.
class ApplicationCommands final : public CommandTarget, public ChildFrameOwner, public ImportUi {
public:
    /// The filter of the document dialogs ("varnel files (*.vrn)").
    static const std::string& DocumentFilter();
    /// "Save changes to %s?" with the document's title: Yes, No or Cancel.
    static std::string SaveQuestion(const CVarnelDoc& doc);

    ApplicationCommands(MainFrameWindow& window, VarnelApplication& application, FileDialogs& dialogs);
    ~ApplicationCommands() override;
    ApplicationCommands(const ApplicationCommands&) = delete;
    ApplicationCommands& operator=(const ApplicationCommands&) = delete;

    // ---- new and open ----
    /// A new, empty score in a window (maximised when it is the first one); nothing while a score plays.
    void OnFileNew();
    /// Opens the document file in a window, or activates the window that shows it already. None while a
    /// score plays or when the file cannot be read (its message was shown). The new window keeps the look
    /// of the active one: maximised when that one is (or when there is none).
    CVarnelDoc* OpenDocumentFile(const std::string& path);
    void OnFileOpen();
    /// Opens the recent file at the index (0-3); a file that cannot be opened leaves the list.
    void OnOpenRecentFile(int index);
    /// The documents named among the program's arguments (the first that is no switch); none named
    /// opens a new score. False when the named document cannot be opened.
    bool ProcessCommandLine(const std::vector<std::string>& arguments);
    /// The command line's print switches: the named score is opened (its window is made, the main
    /// window stays hidden), printed on the default printer or the named one through the score view's
    /// printing, and closed again without a question. True when its sheets were printed; a score that
    /// cannot be read, a missing name and a printer that is not installed print nothing.
    bool PrintFromCommandLine(const CommandLinePrint& print);

    // ---- imports ----
    /// Notation and MIDI files, several at once, each into a new score window; the dialog starts in
    /// the import folder.
    void OnFileImport();
    /// MIDI files imported without asking and saved beside them; their folder becomes the import folder.
    void OnMidiFastImport();
    /// Replaces the MIDI track dialog of the import (tests); null goes back to the dialog.
    void SetMidiTrackDialog(std::function<bool(MidiScan&)> dialog) { midiTrackDialog_ = std::move(dialog); }

    // ---- saving ----
    /// Saves to the document's path, or asks for one when it has none or when its path is only proposed
    /// (an import's) and a file of that name exists. Every save of the commands goes through here: Save,
    /// Save all and the question whether to save before a score or the program closes.
    bool SaveDocument(CVarnelDoc& doc);
    /// Asks for a path and saves there.
    bool SaveDocumentAs(CVarnelDoc& doc);
    /// Saves the document to `path`, or to a path asked with the save dialog when none (or an empty
    /// one) is given. On success the document takes the path and it enters the recent files; false
    /// when cancelled or failed. Nothing is deleted on failure.
    bool SaveDocumentWithDialog(CVarnelDoc& doc, QWidget* parent, const std::string* path);
    /// Every open document in the order they were opened: an empty one without file is skipped, one
    /// without file is saved under a name asked for (Cancel leaves it unsaved and goes on), the others
    /// to their files.
    void OnSaveAll();
    /// Closes the score windows one after the other, each changed score asked to be saved first; a
    /// Cancel stops and leaves the rest open. False when one stayed open.
    bool OnCloseAll();
    /// The main window's closing: every changed document is asked to be saved; false on Cancel (or a
    /// failed save), with every document left open.
    bool SaveAllModified();
    /// Closes every score window without asking (after SaveAllModified).
    void CloseAllWithoutAsking();

    // ---- CommandTarget: the application's commands ----
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // ---- ChildFrameOwner ----
    bool SaveModified(CVarnelDoc& doc) override;
    bool OnDocumentCommand(CVarnelDoc& doc, int id) override;
    bool OnUpdateDocumentCommand(CVarnelDoc& doc, int id, CommandState& state) override;

    // ---- ImportUi ----
    std::unique_ptr<VoiceMappingProvider> CreateVoiceMappingProvider() override;
    bool RunMidiTrackDialog(MidiScan& scan) override;
    std::vector<std::string> GetOtherDocumentTitles(const CVarnelDoc& doc) const override;
    bool SaveDocumentWithDialog(CVarnelDoc& doc) override;

private:
    bool IsPlaying() const;
    /// A new document (its new-document step run) in a new window, numbered for its title.
    CVarnelDoc* NewDocumentWindow(bool maximized);
    /// Whether a new window takes the maximised look: the active window's, or maximised without one.
    bool NewWindowMaximized() const;
    std::vector<std::string> RecentFiles() const;
    /// The folder a dialog starts in: the stored one when it is set (2 characters at least).
    static std::string DialogFolder(const std::string& folder);

    MainFrameWindow& window_;
    VarnelApplication& application_;
    FileDialogs& dialogs_;
    std::function<bool(MidiScan&)> midiTrackDialog_;
    int untitledCount_ = 0;
};
