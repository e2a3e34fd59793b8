// The installer's own texts by id, and the formatting of texts with placeholders.
#include "installer/InstallerTexts.h"

#include "platform/AsciiText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vandre {

namespace {

// Turns message numbers into the installer's fixed German texts and fills the "%s" gaps in such
// templates with values. An id is looked up in one constant table; the template, from there or
// from another source, is then walked byte by byte, with its own characters and the inserted
// values limited separately. Both limits respect UTF-8: a byte of the form 10xxxxxx belongs to the
// character before it, so a cut falls just ahead of a byte of another form. Nothing here keeps
// changeable state, so calls need no particular order. The substring search stands apart from this
// path.
struct OwnEntry {
    int id;
    const char* text;
};

// The separator line of the log: 134 hyphens.
const std::string kSeparatorLine(134, '-');

// Rows are found by id, so their order is free, but an id should appear once because the first
// match wins. Placeholders are filled by position: in kTextDataEntry the first "%s" is the file
// and the second the entry, so rewording a text must keep that order or the callers' values change
// places.
constexpr OwnEntry kOwnTable[] = {
    {kTextTitle, "Online-Aktualisierung"},
    {kTextInfo, "Stellen Sie bitte sicher, dass %s nicht geöffnet ist und schließen Sie es gegebenenfalls.\n"
                "Danach kann die Online-Aktualisierung installiert werden. Möglicherweise benötigen Sie "
                "Administratorrechte.\nKlicken Sie \"Starten\"."},
    {kTextClose, "Beenden"},
    {kTextLogHeader, "Aktion"},
    {kTextCreditFirst, "varnel: vierstimmiger Satz, Harmonisierung und Komposition."},
    {kTextCreditSecond, "Ein Werkzeug des varnel-Projekts für Online-Aktualisierungen."},
    {kTextAbout, "Über..."},
    {kTextNotNewer,
     "Diese Version der Datei \"%s\" ist nicht neuer >> Online-Aktualisierung nicht erforderlich."},
    {kTextNoMemory, "Es konnte nicht genug Speicher reserviert werden."},
    {kTextEntryMissing, "Ein Eintrag konnte nicht ermittelt werden."},
    {kTextCannotDelete, "Die Datei \"%s\" konnte nicht gelöscht werden."},
    {kTextRootFound, "Die Programminstallation konnte verifiziert werden."},
    {kTextRootNotFound, "Die Programminstallation konnte nicht verifiziert werden."},
    {kTextFindingRoot, "Ermittle das Installations-Verzeichnis..."},
    {kTextUnknown, "<unbekannt>"},
    {kTextInstallingProgramFiles, "Nun werden die neuen Dateien installiert."},
    {kTextWorkingOn, "Bearbeite \"%s\"..."},
    {kTextInUse, "Die Datei \"%s\" wird gerade verwendet und kann nicht ersetzt werden."},
    {kTextFileMissing,
     "Die Datei \"%s\" wurde nicht im Installationsverzeichnis gefunden. Installieren Sie %s neu."},
    {kTextNotComplete, "Die Online-Aktualisierung konnte nicht vollständig installiert werden."},
    {kTextInstalled, "Die Datei \"%s\" wurde erfolgreich installiert."},
    {kTextCopyFailed, "Die Datei \"%s\" konnte nicht kopiert werden."},
    {kTextComplete, "Die Online-Aktualisierung wurde vollständig installiert."},
    {kTextRunning, "Die Online-Aktualisierung läuft und kann nicht beendet werden."},
    {kTextRegistryError, "Es trat ein Fehler mit der Registry auf."},
    {kTextRegistryStart, "Nun werden Registryeinträge vorgenommen."},
    {kTextAddingValue, "Füge den Eintrag \"%s\" hinzu..."},
    {kTextDeleted, "Die Datei \"%s\" wurde erfolgreich gelöscht."},
    {kTextFolderCreated, "Der Ordner \"%s\" wurde erfolgreich erzeugt."},
    {kTextFolderDeleted, "Der Ordner \"%s\" wurde erfolgreich gelöscht."},
    {kTextDeletingValue, "Lösche den Eintrag \"%s\"..."},
    {kTextDeletingKey, "Lösche den Schlüssel \"%s\"..."},
    {kTextDone, "Der Vorgang wurde erfolgreich beendet."},
    {kTextAddingKey, "Füge den Schlüssel \"%s\" hinzu..."},
    {kTextDataFilesStart, "Nun werden Datendateien bearbeitet."},
    {kTextInstallingUserFiles, "Nun werden die neuen Dateien installiert."},
    {kTextDataEntry, "Ändere oder füge ein: Datei '%s' | %s ..."},
    {kTextBackupFailed, "Das Backup der Datei \"%s\" schlug fehl."},
    {kTextBackingUp, "Erstelle Backup der Datei \"%s\"."},
    {kTextFolderDeletedWithBackup, "Der Ordner \"%s\" wurde erfolgreich gelöscht (+ Backup)."},
    {kTextFolderMissing,
     "Der Ordner \"%s\" wurde nicht im Installationsverzeichnis gefunden. Installieren Sie %s neu."},
    {kTextRestoringFiles, "Nun werden ersetzten Dateien zurückkopiert."},
    {kTextRestoreFailed, "Das Element \"%s\" konnte nicht zurückkopiert werden."},
    {kTextBackupMade, "Von der Datei \"%s\" wurde ein Backup erzeugt."},
    {kTextNotOwnRoot,
     "Das Installationsverzeichnis \"%s\" gehört nicht Ihnen oder ist schreibgeschützt. Eine "
     "systemweite Installation wird über die Paketverwaltung aktualisiert."},
    {kTextRunAsRoot, "Die Online-Aktualisierung wird nicht als root ausgeführt."},
    {kTextDescriptionUnusable, "Die Beschreibung der Online-Aktualisierung \"%s\" ist unbrauchbar: %s."},
    {kTextRunError, "Der Vorgang wurde durch einen Fehler abgebrochen: %s."},
    {kTextBackupFolder, "Das Backup liegt in \"%s\"."},
    {kTextHowToUndo, "Zum Rückgängigmachen starten Sie vandre aus diesem Ordner mit denselben Argumenten."},
    {kTextNoBackupFolder, "In \"%s\" konnte kein Backup-Ordner angelegt werden: %s."},
    {kTextUserFileKept,
     "Die Datei \"%s\" wurde nach der Online-Aktualisierung verändert. Ihre Version liegt nun in \"%s\"."},
    {kTextUserFolderKept,
     "Der Ordner \"%s\" wurde nach der Online-Aktualisierung angelegt oder verändert. Ihre "
     "Version liegt nun in \"%s\"."},
    {kTextUserVersionStays,
     "Ihre Version von \"%s\" konnte nicht beiseitegelegt werden (%s) und bleibt, wie sie ist. Verschieben "
     "Sie sie selbst und starten Sie die Wiederherstellung erneut."},
    {kTextNothingToRestore,
     "Das Backup \"%s\" enthält keine Änderungen: Es ist nichts rückgängig zu machen."},
    {kTextAlreadyInPlace, "Das Element \"%s\" ist bereits an seinem Platz."},
    {kTextAlreadyGone, "Das Element \"%s\" ist bereits entfernt."},
    {kTextStart, "Starten"},
    {kTextVersionLine, "Online-Aktualisierung - Version %s"},
};

} // namespace

std::string OwnText(int id) {
    // The separator has no row in the table, so it is answered before the search; without this
    // branch its id would give an empty string.
    if (id == kTextSeparator) {
        return kSeparatorLine;
    }
    const auto* found = std::find_if(std::begin(kOwnTable), std::end(kOwnTable),
                                     [id](const OwnEntry& entry) { return entry.id == id; });
    // The end pointer must not be dereferenced, so an id without a row becomes an empty string
    // here, which a caller cannot tell from an empty text.
    return found != std::end(kOwnTable) ? std::string(found->text) : std::string();
}

namespace {

/// Whether the byte begins a UTF-8 character (it does not continue one).
bool StartsCharacter(char byte) {
    // The mask keeps the top two bits. In "ö", stored as C3 B6, C3 gives C0 and begins the
    // character, while B6 gives 80 and continues it.
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

} // namespace

// With the format "Größe: %s!", the value "12" and maxCharacters 3, "Grö" is kept, "ß" sets the
// cut, and the result is "Grö12": later placeholders are still filled after the cut.
std::string FormatLogLine(std::string_view format, std::initializer_list<std::string_view> values,
                          std::size_t maxCharacters, std::size_t maxValueBytes) {
    std::string result;
    result.reserve(format.size());
    const std::string_view* next = values.begin();
    std::size_t characters = 0;
    bool cut = false; // the format's own characters reached maxCharacters: the rest of them is left out
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Values are appended without being scanned again, so a file name that itself contains
        // "%s" stays as it is and uses up no further value. Surplus values are ignored.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next != values.end()) {
                result += CutToBytes(*next++, maxValueBytes);
            }
            ++i;
            continue;
        }
        // A pair "%%" counts as one character and its second byte is skipped below, so "%%s" comes
        // out as a literal "%s". A lone "%" before another character, or at the very end, is
        // copied unchanged.
        const bool percent = format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%';
        if (StartsCharacter(format[i])) {
            // Tested before counting, so exactly maxCharacters characters pass. The flag has to
            // stay set: the count goes on rising past the limit, and equality alone would let
            // output resume one character later. Continuation bytes skip this test and share the
            // fate of their first byte.
            cut = cut || characters == maxCharacters;
            ++characters;
        }
        if (!cut) {
            result += format[i];
        }
        i += percent ? 1 : 0;
    }
    return result;
}

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> values) {
    // The npos limits exceed the length of real text, so neither the format nor a value is cut.
    return FormatLogLine(format, values, std::string_view::npos, std::string_view::npos);
}

std::string CutToBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // The early return guarantees maxBytes < text.size(), so text[length] is readable. It is the
    // first byte left out; if it continues a character, the cut moves back to that character's
    // start. "aö" (61 C3 B6) cut to 2 bytes becomes "a".
    std::size_t length = maxBytes;
    while (length > 0 && !StartsCharacter(text[length])) {
        --length;
    }
    return std::string(text.substr(0, length));
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part) {
    // The sum is compared instead of subtracting the sizes, which would wrap around when part is
    // longer than text; then the loop simply does not run. With 8 bytes of text and a part of 6,
    // the starts tried are 0, 1 and 2.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (platform::EqualsIgnoreAsciiCase(text.substr(i, part.size()), part)) {
            return true;
        }
    }
    return false;
}

} // namespace vandre
