// The export command: the open score written as a notation file, MusicXML or a Standard MIDI File.
#pragma once

#include "exchange/midi/MidiExportOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CVarnelDoc;

/// One entry of the export dialog's file-type list: the text shown and the pattern it filters by.
struct ExportFileType {
    std::string label;
    std::string pattern;
};

/// What the export's save dialog shows.
struct ExportDialogRequest {
    std::string title;                 ///< "Export"
    std::string defaultName;           ///< the proposed file name
    std::string initialFolder;         ///< empty: the dialog's own choice (no folder exists)
    std::vector<ExportFileType> types; ///< the four file types, in order
};

/// The confirmed dialog: the path as typed (no extension added) and the chosen type, 1 to 4.
struct ExportDialogChoice {
    std::string path;
    int typeIndex = 1;
};

/// What the export needs of the windows; the Qt shell implements it (exchange/ui), tests script it.
class ExportUi {
public:
    virtual ~ExportUi() = default;
    /// The save dialog: no read-only box, the folder must exist, no overwrite question of its own.
    /// Empty when cancelled.
    virtual std::optional<ExportDialogChoice> RunExportDialog(const ExportDialogRequest& request) = 0;
    /// The MIDI export options dialog, preset; the normalised options after OK, empty after Cancel.
    virtual std::optional<MidiExportOptions> RunMidiExportDialog(const MidiExportOptions& preset) = 0;

protected:
    ExportUi() = default;
    ExportUi(const ExportUi&) = default;
    ExportUi& operator=(const ExportUi&) = default;
};

/// The indexes of the file-type list.
enum ExportType { kExportTwoStaves = 1, kExportThreeOnOne = 2, kExportMusicXml = 3, kExportMidi = 4 };

/// The four file types: "brevant 2:2 (*.brvx since brevant 7)", "brevant 3:1 (...)", "MusicXML (*.xml)"
/// and "midi (*.mid)", the middle text being string 33230.
std::vector<ExportFileType> MakeExportFileTypes();
/// The same as one filter text, "label|pattern|" per type and a closing "|".
std::string MakeExportFilter();

/// The proposed name of an export: the text after the last ":" and the last separator, in lower case
/// (ASCII letters), cut before its first "." (".../My.Song.vrn" gives "my").
std::string MakeExportDefaultName(std::string_view pathOrTitle);

/// `name` when it ends with `extension` (letter case aside), else `name` + `extension`.
std::string EnsureExtension(const std::string& name, std::string_view extension);

/// True when no file of that name exists, or when the user answers Yes to "<path>" + string 32878.
bool ConfirmOverwrite(const std::string& path);

/// The MIDI options dialog preset to 96, 0 and 100 %, then the file; a file that cannot be written is
/// reported with its path (61231). False when cancelled or not written.
bool ExportMidi(const CVarnelDoc& doc, const std::string& path, ExportUi& ui);

/// The "Export..." command: the save dialog with the proposed name, starting in the main frame's export
/// folder, or where the score is when there is none (then in the working folder, then the user folder:
/// the first that exists, never where another dialog was last); after OK the chosen file's folder becomes the
/// export folder, the extension of the chosen type is ensured, an existing file is replaced only after Yes,
/// and the score is written in the chosen form with the document's symbols flag (MusicXML with one part per
/// voice). The document's busy mark is cleared afterwards. The process's current directory is never changed.
void OnExport(CVarnelDoc& doc, ExportUi& ui);

/// The "Export function symbols" command: inverts the document's symbols flag and stores the new value
/// (1 or 0) as [Export] "Chord_Description", which the next new document starts from.
void OnExportChordDescription(CVarnelDoc& doc);
/// Whether the command's menu item carries its check mark.
bool IsExportChordDescriptionChecked(const CVarnelDoc& doc);
