// The application's document commands and the save question of every close.
#include "shell/ui/ApplicationCommands.h"

#include "document/CVarnelDoc.h"
#include "exchange/export/ExportCommand.h"
#include "exchange/handover/NotationHandOver.h"
#include "exchange/handover/NotationProgramWindows.h"
#include "exchange/ui/CImportVoiceSelect.h"
#include "exchange/ui/CMidiSel.h"
#include "exchange/ui/QtExportUi.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/CommandIds.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/ui/DialogFilter.h"
#include "platform/Folders.h"
#include "platform/KeyStore.h"
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/FileDialogs.h"
#include "shell/ui/MainFrameWindow.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/PrinterSetup.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kDocumentFilterId = 32902;
constexpr int kImportTitleId = 32805;
constexpr int kImportFilterId = 33019;
constexpr int kFastImportTitleId = 33116;
// This literal goes through ::DialogFilter just as the filters loaded from the string table do.
constexpr const char* kFastImportFilter = "MIDI (*.mid) |*.mid||";
// Kept without its dot: the save dialog gets it bare, and the proposed file name adds the dot
// itself.
constexpr const char* kDocumentExtension = "vrn";
/// New documents are titled with this and a number.
constexpr const char* kUntitledName = "varnel";
/// A stored folder of fewer characters is not used.
constexpr std::size_t kMinFolderLength = 2;

/// The wait cursor for the time of a save.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. Doing it in
    // constructor and destructor covers the early return of a failed save too.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away an override that someone else
    // had set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Equal text matches even when the file no longer exists. Otherwise the file system decides, which
// also finds one file under two spellings or behind a link; an error there counts as a different
// file.
bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

// Dots are resolved in the text alone, so "/a/b/../c.vrn" becomes "/a/c.vrn" without a look at the
// disk, and links stay as they are. When no absolute path can be made, the path comes back
// unchanged.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

/// An imported score is shown: its first view runs the repaint after an edit.
void RepaintFirstView(CVarnelDoc& doc) {
    if (auto* view = dynamic_cast<CVarnelView*>(doc.GetFirstView())) {
        view->UpdateAfterEdit();
    }
}

} // namespace

const std::string& ApplicationCommands::DocumentFilter() {
    // Built at the first call and kept from then on, so the string table has to be readable by
    // that time.
    static const std::string filter = ::DialogFilter(LoadStringText(kDocumentFilterId));
    return filter;
}

std::string ApplicationCommands::SaveQuestion(const CVarnelDoc& doc) {
    return "Save changes to " + doc.GetTitle() + "?";
}

// All three are held by reference and not owned, so they must outlive this object.
ApplicationCommands::ApplicationCommands(MainFrameWindow& window, VarnelApplication& application,
                                         FileDialogs& dialogs)
    : window_(window), application_(application), dialogs_(dialogs) {}

ApplicationCommands::~ApplicationCommands() = default;

bool ApplicationCommands::IsPlaying() const {
    return window_.Frame().GetPlayingDocument() != nullptr;
}

std::string ApplicationCommands::DialogFolder(const std::string& folder) {
    // With the minimum of 2, an empty string or "/" gives no folder, while "/a" is passed on.
    return folder.size() >= kMinFolderLength ? folder : std::string();
}

bool ApplicationCommands::NewWindowMaximized() const {
    const CChildFrame* active = window_.ActiveChild();
    // The answer depends on the window active at this moment, so callers ask before they add the
    // new one.
    return active == nullptr || active->isMaximized();
}

CVarnelDoc* ApplicationCommands::NewDocumentWindow(bool maximized) {
    auto doc = std::make_unique<CVarnelDoc>();
    if (!doc->OnNewDocument()) {
        return nullptr;
    }
    // The number rises only after the new-document step succeeded, so a failure leaves no gap. The
    // count starts at 0 and is raised first, which makes the first title "varnel1".
    doc->SetTitle(kUntitledName + std::to_string(++untitledCount_));
    // The pointer is taken before the move, because the window owns the document afterwards. It is
    // good only as long as that window lives.
    CVarnelDoc* created = doc.get();
    window_.AddChildFrame(std::move(doc), maximized);
    return created;
}

// ---- new and open ----

void ApplicationCommands::OnFileNew() {
    if (IsPlaying()) {
        return;
    }
    NewDocumentWindow(NewWindowMaximized());
}

CVarnelDoc* ApplicationCommands::OpenDocumentFile(const std::string& path) {
    if (IsPlaying()) {
        return nullptr;
    }
    // The absolute form serves both the comparison with the open scores and the path the document
    // keeps, so later opens compare like with like.
    const std::string absolute = AbsolutePath(path);
    for (CChildFrame* child : window_.ChildFrames()) {
        // An import only proposes its name: the file of that name is another score.
        if (!child->GetDocument().GetPathName().empty() && !child->GetDocument().IsPathProposed() &&
            IsSameFile(child->GetDocument().GetPathName(), absolute)) {
            // The score is not read again here, so unsaved changes in the open window stay.
            window_.MdiArea().setActiveSubWindow(child);
            return &child->GetDocument();
        }
    }
    const bool maximized = NewWindowMaximized();
    auto doc = std::make_unique<CVarnelDoc>();
    // The file is read before any window exists: on failure the unique_ptr drops the document and
    // the main window is unchanged.
    if (!doc->OnOpenDocument(absolute)) {
        return nullptr;
    }
    doc->SetPathName(absolute, true);
    CVarnelDoc* opened = doc.get();
    window_.AddChildFrame(std::move(doc), maximized);
    return opened;
}

void ApplicationCommands::OnFileOpen() {
    const std::vector<std::string> files = dialogs_.OpenFiles(
        &window_, "Open", DocumentFilter(), DialogFolder(window_.Frame().GetWorkingDir()), false);
    // An empty list from the dialog opens nothing. A file that fails to open does not stop the
    // ones after it.
    for (const std::string& file : files) {
        OpenDocumentFile(file);
    }
}

std::vector<std::string> ApplicationCommands::RecentFiles() const {
    return application_.App().GetRecentFileList().GetPaths();
}

void ApplicationCommands::OnOpenRecentFile(int index) {
    const std::vector<std::string> paths = RecentFiles();
    // Playing has to be tested here as well: OpenDocumentFile also returns null while a score
    // plays, and the code below would then drop a perfectly readable file from the list.
    if (index < 0 || index >= static_cast<int>(paths.size()) || IsPlaying()) {
        return;
    }
    const std::string path = paths[static_cast<std::size_t>(index)];
    if (OpenDocumentFile(path) == nullptr) {
        application_.App().GetRecentFileList().Remove(path);
    }
}

bool ApplicationCommands::ProcessCommandLine(const std::vector<std::string>& arguments) {
    // A named score that fails to open is reported as false and does not fall back to a new score.
    if (const std::string score = NamedScore(arguments); !score.empty()) {
        return OpenDocumentFile(score) != nullptr;
    }
    OnFileNew();
    return true;
}

bool ApplicationCommands::PrintFromCommandLine(const CommandLinePrint& print) {
    if (print.file.empty()) {
        ShowMessageBox("No score is named to print.", kMbOk | kMbIconExclamation, 0);
        return false;
    }
    CVarnelDoc* doc = OpenDocumentFile(print.file);
    // Both a failed open and a first view of another type end up as null here, so one test covers
    // them.
    CVarnelView* view = doc != nullptr ? dynamic_cast<CVarnelView*>(doc->GetFirstView()) : nullptr;
    if (view == nullptr) {
        return false;
    }
    const bool printed = print.kind == CommandLinePrint::Kind::kPrintTo ? view->OnFilePrintTo(print.printer)
                                                                        : view->OnFilePrintDirect();
    // Closing comes after printing because the view belongs to the score window. The result is
    // kept in a local for that reason. Every open score window is closed, not just the printed
    // one.
    CloseAllWithoutAsking();
    return printed;
}

// ---- imports ----

void ApplicationCommands::OnFileImport() {
    const std::vector<std::string> files = dialogs_.OpenFiles(
        &window_, LoadStringText(kImportTitleId), ::DialogFilter(LoadStringText(kImportFilterId)),
        DialogFolder(window_.Frame().GetImportDir()), true);
    for (const std::string& file : files) {
        // Each file gets its own document and window before its import runs. The maximised look is
        // asked anew for each file, and if no document can be made the remaining files are
        // skipped.
        CVarnelDoc* doc = NewDocumentWindow(NewWindowMaximized());
        if (doc == nullptr) {
            return;
        }
        // This object is passed as the ImportUi, so the import can come back for the voice
        // mapping, the MIDI track dialog, the titles of the other scores and the save dialog.
        ImportFile(*doc, file, *this);
        RepaintFirstView(*doc);
    }
}

void ApplicationCommands::OnMidiFastImport() {
    const std::vector<std::string> files =
        dialogs_.OpenFiles(&window_, LoadStringText(kFastImportTitleId), ::DialogFilter(kFastImportFilter),
                           DialogFolder(window_.Frame().GetImportDir()), true);
    // An empty list must end here, since front() below needs at least one file.
    if (files.empty()) {
        return;
    }
    // The folder of the first file is taken, so "/midi/a.mid" stores "/midi". It is stored before
    // the imports run and so does not depend on how they end.
    window_.Frame().SetImportDir(std::filesystem::path(files.front()).parent_path().string());
    for (const std::string& file : files) {
        CVarnelDoc* doc = NewDocumentWindow(NewWindowMaximized());
        if (doc == nullptr) {
            return;
        }
        ImportMidiFast(*doc, file, *this);
        RepaintFirstView(*doc);
    }
}

// ---- saving ----

bool ApplicationCommands::SaveDocument(CVarnelDoc& doc) {
    // A score without a file of its own, or whose proposed name (an import's) names a file that is
    // there, is saved through the dialog, which proposes that name and asks before it replaces a file.
    const std::string path = doc.GetPathName();
    // The pointer goes to the local copy of the path, not into the document, whose path is set
    // anew at the end of the save. Null sends the save to the dialog.
    return SaveDocumentWithDialog(doc, &window_, doc.MaySaveToPathUnasked() ? &path : nullptr);
}

bool ApplicationCommands::SaveDocumentAs(CVarnelDoc& doc) {
    return SaveDocumentWithDialog(doc, &window_, nullptr);
}

// The target is settled first, from the given path or the dialog, then made absolute, written, and
// only then given to the document. Each early return leaves the document's path as it was.
bool ApplicationCommands::SaveDocumentWithDialog(CVarnelDoc& doc, QWidget* parent, const std::string* path) {
    std::string target = path != nullptr ? *path : std::string();
    if (target.empty()) {
        std::string initial = doc.GetPathName();
        // The document's own or proposed path is offered first. Without one, the working folder
        // and the title make it: "/scores" and "varnel3" give "/scores/varnel3.vrn". If no folder
        // is stored, the bare file name is offered.
        if (initial.empty()) {
            const std::filesystem::path folder = DialogFolder(window_.Frame().GetWorkingDir());
            initial = (folder / (doc.GetTitle() + "." + kDocumentExtension)).string();
        }
        const std::optional<std::string> chosen =
            dialogs_.SaveFile(parent, "Save As", DocumentFilter(), kDocumentExtension, initial);
        // No value and an empty name are both taken as a cancelled dialog.
        if (!chosen || chosen->empty()) {
            return false;
        }
        target = *chosen;
    }
    target = AbsolutePath(target);
    {
        // The cursor object lives in a block of its own, so the wait cursor starts after the
        // dialog has closed and ends once the file is written.
        const WaitCursor wait;
        // The save writes a temporary file and renames it over the target: a failure leaves an older
        // file of that name as it was, so nothing is deleted here.
        if (!doc.OnSaveDocument(target)) {
            return false;
        }
    }
    // Set only after the write succeeded; otherwise the document would carry the name of a file
    // that does not hold it.
    doc.SetPathName(target, true);
    return true;
}

void ApplicationCommands::OnSaveAll() {
    for (CChildFrame* child : window_.ChildFrames()) {
        CVarnelDoc& doc = child->GetDocument();
        // Both conditions are needed: an emptied score that has a file is still written to it.
        // Whether a score was changed is not asked, so unchanged ones are saved as well.
        if (doc.GetPathName().empty() && doc.IsEmpty()) {
            continue;
        }
        SaveDocument(doc);
    }
}

bool ApplicationCommands::OnCloseAll() {
    for (CChildFrame* child : window_.ChildFrames()) {
        // close() runs the frame's closeEvent, which asks SaveModified, and returns false when
        // that event was ignored.
        if (!child->close()) {
            return false;
        }
    }
    return true;
}

bool ApplicationCommands::SaveAllModified() {
    for (CChildFrame* child : window_.ChildFrames()) {
        // This only asks and saves; no window closes. Scores saved before a Cancel stay saved. One
        // answered with No stays modified, so an ordinary close would ask about it again.
        if (!SaveModified(child->GetDocument())) {
            return false;
        }
    }
    return true;
}

void ApplicationCommands::CloseAllWithoutAsking() {
    for (CChildFrame* child : window_.ChildFrames()) {
        // The flag must be set before close(), because closeEvent reads it to decide whether to
        // ask.
        child->SetCloseWithoutAsking();
        child->close();
    }
}

// ---- the application's commands ----

bool ApplicationCommands::OnCommand(int id) {
    // The ids of the recent files are consecutive, so the difference is the list index:
    // kRecentFile1 + 2 opens the entry at index 2.
    if (id >= cmd::kRecentFile1 && id <= cmd::kRecentFile4) {
        OnOpenRecentFile(id - cmd::kRecentFile1);
        return true;
    }
    switch (id) {
    case cmd::kFileNew:
        OnFileNew();
        return true;
    case cmd::kFileOpen:
        OnFileOpen();
        return true;
    case cmd::kFileImport:
        OnFileImport();
        return true;
    case cmd::kMidiFastImport:
        OnMidiFastImport();
        return true;
    case cmd::kPrintSetup:
        RunPrinterSetup(&window_);
        return true;
    case cmd::kAppExit:
        window_.close();
        return true;
    case cmd::kHelpIndex:
        application_.OnHelpIndex();
        return true;
    case cmd::kOnlineUpdate:
        application_.OnOnlineUpdate(static_cast<QWidget*>(&window_));
        return true;
    case cmd::kAppAbout:
        application_.OnAppAbout(static_cast<QWidget*>(&window_));
        return true;
    case cmd::kStyleEditor:
        application_.OnStilbearbeitung();
        return true;
    case cmd::kStyleAssistant:
        application_.OnStilassistent();
        return true;
    default:
        // False tells the caller that the command is not one of these; true means it was handled,
        // not that it succeeded.
        return false;
    }
}

bool ApplicationCommands::OnUpdateCommand(int id, CommandState& state) {
    if (id >= cmd::kRecentFile1 && id <= cmd::kRecentFile4) {
        // With two files in the list, indices 0 and 1 are enabled and 2 and 3 are not.
        state.enabled = id - cmd::kRecentFile1 < static_cast<int>(RecentFiles().size());
        return true;
    }
    switch (id) {
    case cmd::kFileNew:
    case cmd::kFileOpen:
    case cmd::kFileImport:
    case cmd::kMidiFastImport:
    case cmd::kPrintSetup:
    case cmd::kAppExit:
    case cmd::kHelpIndex:
    case cmd::kOnlineUpdate:
    case cmd::kAppAbout:
        // The state is left as the caller set it; true only says that the command is known here.
        return true;
    case cmd::kStyleEditor:
        state.enabled = application_.CanShowStyleEditor();
        return true;
    case cmd::kStyleAssistant:
        state.enabled = application_.CanRunStyleAssistant();
        return true;
    default:
        return false;
    }
}

// ---- the document's commands and the save question ----

bool ApplicationCommands::SaveModified(CVarnelDoc& doc) {
    if (!doc.IsModified()) {
        return true;
    }
    // The result means "may close". Yes passes on the outcome of the save, so cancelling the save
    // dialog also keeps the score open. No lets it close with its changes unsaved, and every other
    // answer counts as Cancel.
    switch (ShowMessageBox(SaveQuestion(doc), kMbYesNoCancel | kMbIconExclamation, 0)) {
    case kIdYes:
        return SaveDocument(doc);
    case kIdNo:
        return true;
    default:
        return false;
    }
}

bool ApplicationCommands::OnDocumentCommand(CVarnelDoc& doc, int id) {
    switch (id) {
    case cmd::kFileSave:
        // The outcome of the save is not passed on, since the return value only says whether the
        // id was a document command.
        SaveDocument(doc);
        return true;
    case cmd::kFileSaveAs:
        SaveDocumentAs(doc);
        return true;
    case cmd::kSaveAll:
        OnSaveAll();
        return true;
    case cmd::kFileClose:
        for (CChildFrame* child : window_.ChildFrames()) {
            // The window is found by the document's address, as titles need not be unique. Its
            // close() comes back to SaveModified through closeEvent, so the user can still cancel.
            if (&child->GetDocument() == &doc) {
                child->close();
            }
        }
        return true;
    case cmd::kExport: {
        QtExportUi ui(&window_);
        OnExport(doc, ui);
        return true;
    }
    case cmd::kExportChordDescription:
        OnExportChordDescription(doc);
        return true;
    case cmd::kToBrevant: {
        // The notation program is looked up in the user's and the system's key store; no window of it
        // can be reached on this desktop, so the score is handed over by starting the program.
        const platform::KeyStore userStore(platform::RegistryFile());
        const platform::KeyStore systemStore(platform::SystemRegistryFile());
        NoNotationProgramWindows windows;
        OnToBrevant(doc, {{&userStore, &systemStore}, &windows, application_.App().GetUserFolder()});
        return true;
    }
    default:
        return false;
    }
}

bool ApplicationCommands::OnUpdateDocumentCommand(CVarnelDoc& doc, int id, CommandState& state) {
    // The chord description is the one command here with a check mark; for the others only the id
    // is recognised and the state stays untouched.
    if (id == cmd::kExportChordDescription) {
        state.checked = IsExportChordDescriptionChecked(doc);
        return true;
    }
    return id == cmd::kFileSave || id == cmd::kFileSaveAs || id == cmd::kSaveAll || id == cmd::kFileClose ||
           id == cmd::kExport || id == cmd::kToBrevant;
}

// ---- what the imports ask of the windows ----

std::unique_ptr<VoiceMappingProvider> ApplicationCommands::CreateVoiceMappingProvider() {
    return std::make_unique<CImportVoiceSelect>(&window_);
}

bool ApplicationCommands::RunMidiTrackDialog(MidiScan& scan) {
    // A function set through SetMidiTrackDialog takes precedence; while it is empty, the real
    // dialog opens over the main window.
    return midiTrackDialog_ ? midiTrackDialog_(scan) : RunMidiSelDialog(scan, &window_);
}

std::vector<std::string> ApplicationCommands::GetOtherDocumentTitles(const CVarnelDoc& doc) const {
    std::vector<std::string> titles;
    for (CChildFrame* child : window_.ChildFrames()) {
        // Compared by address, so another score that happens to have the same title is still
        // listed.
        if (&child->GetDocument() != &doc) {
            titles.push_back(child->GetDocument().GetTitle());
        }
    }
    return titles;
}

bool ApplicationCommands::SaveDocumentWithDialog(CVarnelDoc& doc) {
    // The import's form of the save has no path to give, so it goes through the dialog every time,
    // with the document's path as the proposal if it has one.
    return SaveDocumentWithDialog(doc, &window_, nullptr);
}
