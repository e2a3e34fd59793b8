// The document side of the import commands: a MIDI or notation file into a new score, and its name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CVarnelDoc;
class MidiScan;
class VoiceMappingProvider;

/// What the import needs of the windows; the Qt shell implements it, tests script it.
class ImportUi {
public:
    virtual ~ImportUi() = default;

    /// A voice-assignment dialog for a notation file (a child of the main window).
    virtual std::unique_ptr<VoiceMappingProvider> CreateVoiceMappingProvider() = 0;
    /// Shows the track and channel choice of a scanned MIDI file, which edits the scan's choices;
    /// true when the user confirmed it. The import then reads the file with those choices.
    virtual bool RunMidiTrackDialog(MidiScan& scan) = 0;
    /// The titles of the open documents other than `doc`, in the order the shell lists them.
    virtual std::vector<std::string> GetOtherDocumentTitles(const CVarnelDoc& doc) const = 0;
    /// Asks for a path with the save dialog of document files and saves there; false when the user
    /// cancelled or the save failed.
    virtual bool SaveDocumentWithDialog(CVarnelDoc& doc) = 0;

protected:
    ImportUi() = default;
    ImportUi(const ImportUi&) = default;
    ImportUi& operator=(const ImportUi&) = default;
};

/// The kind of a file by its first bytes: "MThd" a MIDI file, "PK" a notation file (a zip), anything
/// else (a shorter file too) unknown. The name plays no part.
enum class ImportKind { kUnknown, kMidi, kNotation };
ImportKind DetectImportKind(std::string_view firstBytes);

/// The name of an imported document: the file name cut at its last "." with ".vrn" added; while the
/// title of another open document names the same file (letter case aside, with or without ".vrn"),
/// "_1", "_2", ... is put before ".vrn".
std::string MakeImportDocumentName(const std::string& fileName, const std::vector<std::string>& otherTitles);

/// Imports the file into the new, empty document by its kind, with the MIDI track dialog or the
/// notation voice dialog, and names the document after the file in the file's folder (it is not
/// saved; the path is proposed, so that its first save asks for a name when a file of that name exists). The
/// file's folder becomes the import folder. The document is busy from the opening of the file until it is
/// named. An unreadable file gives the read-failure message and leaves the document as it was; an unknown
/// kind gives message 61225 and an empty document named after the file.
void ImportFile(CVarnelDoc& doc, const std::string& path, ImportUi& ui);

/// Scans the MIDI file and imports it with the user's choice: 0 confirmed and imported, 5 cancelled,
/// 1-4 the scan failed (messages 61227-61230, error icon), 2 also when a chunk proves damaged while
/// importing (61228).
int ImportMidi(CVarnelDoc& doc, const std::string& path, ImportUi& ui);

/// Imports the MIDI file with the scan's default choice and saves the document beside it under the
/// file's name with ".vrn" (through the save dialog when that file exists; after Cancel the name stays
/// proposed, and the next save asks again): 0 when imported, else the
/// scan's code 1-4, or 2 for a damaged chunk, each shown as "File: <path>  <message>".
int ImportMidiFast(CVarnelDoc& doc, const std::string& path, ImportUi& ui);
