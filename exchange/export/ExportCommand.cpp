// The export command: default name, save dialog, extension, overwrite question and the writers.
#include "exchange/export/ExportCommand.h"

#include "document/CVarnelDoc.h"
#include "exchange/midi/MidiWriter.h"
#include "exchange/musicxml/MusicXmlExport.h"
#include "exchange/notation/NotationWriter.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "platform/AsciiText.h"

#include <filesystem>
#include <system_error>

namespace {

// Runs the export from the menu command to the finished file. OnExport fills a request with name,
// types and folder, lets the ExportUi show the dialog, and passes the confirmed path through
// EnsureExtension and ConfirmOverwrite to the writer of the chosen type. The windows are reached
// through ExportUi, except for message boxes, which are shown directly. The type index ties the
// dialog to the switch in OnExport, so the list of types and the ExportType values must keep the
// same order.
constexpr int kExportTitleStringId = 32803;
constexpr int kReplaceQuestionStringId = 32878;
constexpr int kVersionNoteStringId = 33230;
constexpr int kFileNotSavedStringId = 61231;

CMainFrame_t* MainFrame() {
    CVarnelApp* app = GetVarnelApp();
    return app != nullptr ? app->GetMainFrame() : nullptr;
}

/// The folder the export dialog opens in: the export folder, else the score's folder, else the working
/// folder, else the user folder; the first of them that exists (a stored folder of one character counts
/// as none). Empty only when none exists: never the folder another dialog of the program left.
std::string ExportDialogFolder(const CVarnelDoc& doc, const CMainFrame_t* frame) {
    std::vector<std::string> candidates;
    if (frame != nullptr && frame->GetExportDir().size() > 1) {
        candidates.push_back(frame->GetExportDir());
    }
    if (!doc.GetPathName().empty()) {
        // A path without a folder part yields an empty string here, which the loop below skips.
        candidates.push_back(std::filesystem::path(doc.GetPathName()).parent_path().string());
    }
    if (frame != nullptr && frame->GetWorkingDir().size() > 1) {
        candidates.push_back(frame->GetWorkingDir());
    }
    if (const CVarnelApp* app = GetVarnelApp()) {
        candidates.push_back(app->GetUserFolder());
    }
    for (const std::string& folder : candidates) {
        std::error_code error;
        // The form with an error code reports an unreachable folder as false instead of throwing,
        // so the search goes on with the next candidate.
        if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
            return folder;
        }
    }
    return {};
}

} // namespace

std::vector<ExportFileType> MakeExportFileTypes() {
    const std::string note = LoadStringText(kVersionNoteStringId);
    // The position in this list plus one is the ExportType value; a new or moved entry needs the
    // enum and the switch in OnExport changed with it.
    return {
        {"brevant 2:2 (*.brvx " + note + ")", "*.brvx"},
        {"brevant 3:1 (*.brvx " + note + ")", "*.brvx"},
        {"MusicXML (*.xml)", "*.xml"},
        {"midi (*.mid)", "*.mid"},
    };
}

std::string MakeExportFilter() {
    std::string filter;
    for (const ExportFileType& type : MakeExportFileTypes()) {
        filter += type.label + "|" + type.pattern + "|";
    }
    // The last pattern already ends in a bar, so the text closes with two: "midi (*.mid)|*.mid||".
    return filter + "|";
}

std::string MakeExportDefaultName(std::string_view pathOrTitle) {
    std::string_view name = pathOrTitle;
    // The colon is cut before the separators, which removes a drive letter but also shortens a
    // title: "Suite: Air" becomes " air", with its leading blank.
    if (const std::size_t colon = name.find_last_of(':'); colon != std::string_view::npos) {
        name.remove_prefix(colon + 1);
    }
    if (const std::size_t separator = name.find_last_of("/\\"); separator != std::string_view::npos) {
        name.remove_prefix(separator + 1);
    }
    std::string lower;
    for (const char c : name) {
        // Bytes other than A to Z pass unchanged, so the result does not depend on the locale and
        // multi-byte characters stay whole.
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    // Without a dot, find gives npos and the whole name is kept; a name that begins with a dot
    // gives an empty proposal.
    return lower.substr(0, lower.find('.'));
}

std::string EnsureExtension(const std::string& name, std::string_view extension) {
    // The length test comes first because the subtraction would wrap around for a name shorter
    // than the extension. "SONG.XML" stays as it is, while "song.mid" exported as MusicXML becomes
    // "song.mid.xml".
    if (name.size() >= extension.size() &&
        platform::EqualsIgnoreAsciiCase(std::string_view(name).substr(name.size() - extension.size()),
                                        extension)) {
        return name;
    }
    return name + std::string(extension);
}

bool ConfirmOverwrite(const std::string& path) {
    std::error_code error;
    // Any entry of that name counts, an unreadable file too: it would be replaced all the same.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return true;
    }
    return ShowMessageBox(path + LoadStringText(kReplaceQuestionStringId), kMbYesNo, 0) == kIdYes;
}

bool ExportMidi(const CVarnelDoc& doc, const std::string& path, ExportUi& ui) {
    // Cancelling returns false without a message; a failed write below returns false after one.
    const std::optional<MidiExportOptions> options = ui.RunMidiExportDialog(MidiExportOptions{});
    if (!options) {
        return false;
    }
    if (!WriteMidiFile(doc, path, options->timebase, options->blank, options->percent)) {
        ShowMessageBox(std::string(LoadStringText(kFileNotSavedStringId)) + ": " + path, kMbIconExclamation,
                       0);
        return false;
    }
    return true;
}

void OnExport(CVarnelDoc& doc, ExportUi& ui) {
    ExportDialogRequest request;
    request.title = LoadStringText(kExportTitleStringId);
    // A score that has no path yet is named after its title.
    request.defaultName =
        MakeExportDefaultName(doc.GetPathName().empty() ? doc.GetTitle() : doc.GetPathName());
    request.types = MakeExportFileTypes();
    CMainFrame_t* frame = MainFrame();
    request.initialFolder = ExportDialogFolder(doc, frame);
    const std::optional<ExportDialogChoice> choice = ui.RunExportDialog(request);
    if (!choice || choice->path.empty()) {
        return;
    }
    if (frame != nullptr) {
        // Stored as soon as the dialog is confirmed, so the folder is remembered even if the
        // overwrite question is then answered with No.
        frame->SetExportDir(std::filesystem::path(choice->path).parent_path().string());
    }
    const bool symbols = doc.GetExportChordDescription();
    switch (choice->typeIndex) {
    case kExportTwoStaves:
    case kExportThreeOnOne: {
        // The extension is added before the question, so that the file checked is the one written:
        // typing "song" asks about an existing "song.brvx". The other types keep the same order.
        const std::string path = EnsureExtension(choice->path, ".brvx");
        if (ConfirmOverwrite(path)) {
            // Both notation types share this branch; the comparison tells the writer which of the
            // two layouts to use.
            ExportNotationFile(doc, path, choice->typeIndex == kExportThreeOnOne, symbols);
        }
        break;
    }
    case kExportMusicXml: {
        const std::string path = EnsureExtension(choice->path, ".xml");
        if (ConfirmOverwrite(path)) {
            ExportMusicXML(doc, path, true, symbols);
        }
        break;
    }
    // Takes kExportMidi and any index without a case of its own. The symbols flag plays no part
    // here.
    default: {
        const std::string path = EnsureExtension(choice->path, ".mid");
        if (ConfirmOverwrite(path)) {
            ExportMidi(doc, path, ui);
        }
        break;
    }
    }
    // Reached after a refused overwrite or a failed write as well; only a cancelled dialog or an
    // empty path returns earlier and leaves the busy mark alone.
    doc.SetBusy(false);
}

void OnExportChordDescription(CVarnelDoc& doc) {
    doc.SetExportChordDescription(!doc.GetExportChordDescription());
    // Without an application object the flag still changes in the document but is not stored.
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WriteMyProfileInt(ini::kExportChordDescription.section, ini::kExportChordDescription.key,
                               doc.GetExportChordDescription() ? 1 : 0);
    }
}

// Reads the same flag that OnExport hands to the notation and MusicXML writers, so the check mark
// shows what the next export will do.
bool IsExportChordDescriptionChecked(const CVarnelDoc& doc) {
    return doc.GetExportChordDescription();
}
