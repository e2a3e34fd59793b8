// The help topics: which page and anchor a numeric help context opens.
#include "shell/help/HelpTopics.h"

#include "model/app/HelpHandler.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by context: the commands first, then the dialogs, each by id.
constexpr HelpTopic kTopics[] = {
    // Commands: 0x10000 + command id.
    {kHelpCommandBase + 1000, "ID_STIMME_SOPRAN"},
    {kHelpCommandBase + 1001, "ID_STIMME_ALT"},
    {kHelpCommandBase + 1002, "ID_STIMME_TENOR"},
    {kHelpCommandBase + 1003, "ID_STIMME_BASS"},
    {kHelpCommandBase + 1008, "ID_NOTE"},
    {kHelpCommandBase + 1009, "ID_NOTE"},
    {kHelpCommandBase + 1010, "ID_NOTE"},
    {kHelpCommandBase + 1011, "ID_NOTE"},
    {kHelpCommandBase + 1012, "ID_NOTE"},
    {kHelpCommandBase + 1014, "ID_PAUSE"},
    {kHelpCommandBase + 1015, "ID_PAUSE"},
    {kHelpCommandBase + 1016, "ID_PAUSE"},
    {kHelpCommandBase + 1017, "ID_PAUSE"},
    {kHelpCommandBase + 1018, "ID_PAUSE"},
    {kHelpCommandBase + 1020, "ID_PUNKTIEREN"},
    {kHelpCommandBase + 1021, "ID_TAKTSTRICH"},
    {kHelpCommandBase + 1022, "ID_PLATZHALTER"},
    {kHelpCommandBase + 1023, "ID_PLATZVIS"},
    {kHelpCommandBase + 1024, "ID_KREUZ"},
    {kHelpCommandBase + 1025, "ID_BE"},
    {kHelpCommandBase + 1026, "ID_DOPPELKREUZ"},
    {kHelpCommandBase + 1027, "ID_DOPPELBE"},
    {kHelpCommandBase + 1028, "ID_AUFLOESUNG"},
    {kHelpCommandBase + 1030, "ID_ABSPIELEN"},
    {kHelpCommandBase + 1031, "ID_FERMATE"},
    {kHelpCommandBase + 1032, "ID_MIDIRESET"},
    {kHelpCommandBase + 2000, "ID_FUNKTIONSBEZ"},
    {kHelpCommandBase + 2001, "ID_FUNKTEINF"},
    {kHelpCommandBase + 2002, "ID_FUNKTLOESCH"},
    {kHelpCommandBase + 2003, "ID_FUNKTAUSWERTEN"},
    {kHelpCommandBase + 2005, "ID_ZOOM_FAKTOR"},
    {kHelpCommandBase + 32766, "ID_DOKUMENT_FUNKTHEO"},
    {kHelpCommandBase + 32767, "ID_DOKUMENT_ROMAN"},
    {kHelpCommandBase + 32769, "ID_HOEREN_SOPRAN"},
    {kHelpCommandBase + 32770, "ID_HOEREN_ALT"},
    {kHelpCommandBase + 32771, "ID_HOEREN_TENOR"},
    {kHelpCommandBase + 32772, "ID_HOEREN_BASS"},
    {kHelpCommandBase + 32773, "ID_HOEREN_IO"},
    {kHelpCommandBase + 32774, "ID_DOKU_TONART"},
    {kHelpCommandBase + 32775, "ID_DOKU_TAKT"},
    {kHelpCommandBase + 32776, "ID_DOKU_TITEL"},
    {kHelpCommandBase + 32777, "ID_BEARBEITEN_RCKGNGIG"},
    {kHelpCommandBase + 32779, "ID_FILE_IMPORT"},
    {kHelpCommandBase + 32781, "ID_FILE_EXPORT"},
    {kHelpCommandBase + 32782, "ID_HOEREN_INSTRUMENTE"},
    {kHelpCommandBase + 32783, "ID_HOEREN_TEMPO"},
    {kHelpCommandBase + 32784, "ID_BEARBEITEN_AUSSCHNEIDEN"},
    {kHelpCommandBase + 32785, "ID_BEARBEITEN_KOPIEREN"},
    {kHelpCommandBase + 32786, "ID_BEARBEITEN_EINFGEN"},
    {kHelpCommandBase + 32787, "ID_BEARBEITEN_ALLES"},
    {kHelpCommandBase + 32791, "ID_HOEREN_RHYTH"},
    {kHelpCommandBase + 32792, "ID_DOKU_DRUCKB"},
    {kHelpCommandBase + 32794, "ID_HARMONISIEREN"},
    {kHelpCommandBase + 32795, "ID_AUSSETZEN"},
    {kHelpCommandBase + 32796, "ID_UMSPIELEN"},
    {kHelpCommandBase + 32799, "ID_TONSATZ"},
    {kHelpCommandBase + 32800, "ID_OPTIONEN"},
    {kHelpCommandBase + 32801, "ID_FILE_SAVE_AS_1"},
    {kHelpCommandBase + 32802, "ID_FILE_SAVE_1"},
    {kHelpCommandBase + 32865, "ID_BEARBEITEN_PLATZHALTER"},
    {kHelpCommandBase + 32867, "ID_DOKU_VP"},
    {kHelpCommandBase + 32868, "ID_FENSTER_STEUERLEISTE"},
    {kHelpCommandBase + 32869, "ID_FENSTER_NOTENLEISTE"},
    {kHelpCommandBase + 32871, "ID_HARMANALYSE"},
    {kHelpCommandBase + 32874, "ID_BEARBEITEN_LOESCHEN"},
    {kHelpCommandBase + 32875, "ID_DOKUMENT_STUFEN"},
    {kHelpCommandBase + 32887, "ID_STILBEARBEITUNG"},
    {kHelpCommandBase + 32889, "ID_ABSTAENDE"},
    {kHelpCommandBase + 32890, "ID_STILASSISTENT"},
    {kHelpCommandBase + 33102, "ID_VARIATION"},
    {kHelpCommandBase + 33104, "ID_VARIIEREN"},
    {kHelpCommandBase + 33105, "ID_VARMODELL"},
    {kHelpCommandBase + 33119, "ID_TO_BREVANT"},
    {kHelpCommandBase + 33121, "ID_KANON"},
    {kHelpCommandBase + 33127, "ID_DOKUMENT_JAZZ"},
    {kHelpCommandBase + 33130, "ID_HOEREN_INPUT"},
    {kHelpCommandBase + 33134, "ID_AMBITUS"},
    {kHelpCommandBase + 33159, "ID_FUGENSCHEMATA"},
    {kHelpCommandBase + 33162, "ID_GENERALBASS"},
    {kHelpCommandBase + 33232, "ID_STIMMFANALYSE"},
    {kHelpCommandBase + 33236, "ID_KADENZAUTOMATIK"},
    {kHelpCommandBase + 33238, "ID_STIMMFREGELN"},
    {kHelpCommandBase + 57600, "ID_FILE_NEW"},
    {kHelpCommandBase + 57601, "ID_FILE_OPEN"},
    {kHelpCommandBase + 57606, "ID_FILE_PRINT_SETUP"},
    {kHelpCommandBase + 57607, "ID_FILE_PRINT"},
    {kHelpCommandBase + 57666, "ID_HELP_INDEX"},
    // Dialogs: 0x20000 + dialog id.
    {kHelpDialogBase + 122, "ID_DOKU_TONART"},
    {kHelpDialogBase + 123, "ID_DOKU_TAKT"},
    {kHelpDialogBase + 127, "ID_DOKU_TITEL"},
    {kHelpDialogBase + 128, "ID_DOKUMENT_FUNKTHEO"},
    {kHelpDialogBase + 130, "ID_FUNKTAUSWERTEN"},
    {kHelpDialogBase + 132, "IDD_MODULATION"},
    {kHelpDialogBase + 133, "ID_HOEREN_INSTRUMENTE"},
    {kHelpDialogBase + 135, "ID_HOEREN_INPUT"},
    {kHelpDialogBase + 137, "ID_HOEREN_RHYTH"},
    {kHelpDialogBase + 138, "ID_HOEREN_TEMPO"},
    {kHelpDialogBase + 142, "ID_HOEREN_RHYTH"},
    {kHelpDialogBase + 147, "ID_DOKU_DRUCKB"},
    {kHelpDialogBase + 148, "IDD_MIDISELECT"},
    {kHelpDialogBase + 149, "ID_OPTIONEN"},
    {kHelpDialogBase + 154, "ID_TONSATZ"},
    {kHelpDialogBase + 159, "ID_DOKUMENT_ROMAN"},
    {kHelpDialogBase + 160, "ID_FERMATE"},
    {kHelpDialogBase + 167, "ID_DOKU_VP"},
    {kHelpDialogBase + 174, "ID_DOKUMENT_STUFEN"},
    {kHelpDialogBase + 216, "ID_STILBEARBEITUNG"},
    {kHelpDialogBase + 217, "ID_STILAENDERN"},
    {kHelpDialogBase + 218, "IDD_STATUSANALYSE"},
    {kHelpDialogBase + 219, "ID_STILTRAINIEREN"},
    {kHelpDialogBase + 223, "ID_ABSTAENDE"},
    {kHelpDialogBase + 292, "ID_DOKUMENT_JAZZ"},
    {kHelpDialogBase + 702, "ID_FILE_EXPORT"},
    {kHelpDialogBase + 707, "ID_FUGENSCHEMATA"},
    {kHelpDialogBase + 714, "ID_GENERALBASS"},
    {kHelpDialogBase + 8026, "ID_STILIMPORT"},
    {kHelpDialogBase + 8030, "ID_STILASSISTENT"},
    {kHelpDialogBase + 8032, "ID_STILASSISTENT"},
    {kHelpDialogBase + 8034, "ID_STILASSISTENT"},
    {kHelpDialogBase + 8036, "ID_STILASSISTENT"},
    {kHelpDialogBase + 8038, "ID_STILASSISTENT"},
    {kHelpDialogBase + 8040, "ID_STILPARAMETER"},
    {kHelpDialogBase + 8042, "ID_STILASSISTENT"},
    {kHelpDialogBase + 8044, "ID_STILASSISTENT"},
    {kHelpDialogBase + 8046, "ID_VARIATION"},
    {kHelpDialogBase + 8048, "ID_VARMODELL"},
    {kHelpDialogBase + 8050, "ID_KANON"},
    {kHelpDialogBase + 8052, "ID_HARMANALYSE"},
    {kHelpDialogBase + 8054, "ID_AMBITUS"},
    {kHelpDialogBase + 8056, "ID_FUGE"},
    {kHelpDialogBase + 8062, "IDD_DAUER"},
    {kHelpDialogBase + 8063, "IDD_SCHEMAWAHL"},
    {kHelpDialogBase + 8064, "IDD_GB_KOMPOSITION"},
    {kHelpDialogBase + 8065, "IDD_DOPPELN"},
    {kHelpDialogBase + 8066, "ID_STIMMFANALYSE"},
    {kHelpDialogBase + 8067, "IDD_BEGLEITMUSTER"},
};

} // namespace

// Exposes the table as a read-only view without copying it. The order is part of the contract
// here: FindHelpTopic searches this same array by halving, so a new row has to go in at its
// numeric place, not at the end of its group. Command rows come before dialog rows because a
// command id below 0x10000 keeps its context under 0x20000: the last command row, 0x10000 + 57666,
// is 123202, and the first dialog row, 0x20000 + 122, is 131194.
std::span<const HelpTopic> HelpTopics() {
    // The span takes its length from the array, so adding a row needs no count to be updated. The
    // array has static storage duration and its symbols are string literals, so callers may keep
    // the span and the pointers in it for the whole run.
    return kTopics;
}

// Looks the context up by binary search and hands back the table's own string literal, which the
// caller must not free. Null is an ordinary answer meaning that no row matches exactly; a
// neighbouring context is never substituted. Since the dialog base is part of the number, 0x20000
// + 142 finds ID_HOEREN_RHYTH, while a bare 142 finds nothing.
const char* FindHelpTopic(std::uint32_t context) {
    // lower_bound gives the first row whose context is not less than the wanted one, which is a
    // match only if the two are equal. It relies on ascending rows: a row out of order could be
    // missed although it is in the table, and of two rows with the same context only the first
    // would ever be returned.
    const auto* found =
        std::lower_bound(std::begin(kTopics), std::end(kTopics), context,
                         [](const HelpTopic& topic, std::uint32_t wanted) { return topic.context < wanted; });
    // The end test has to come first, because a context above the last row, 0x20000 + 8067, yields
    // the end pointer, which must not be read. The equality test then rejects gaps: for 0x10000 +
    // 1013 the search stops at the row for 1014, the contexts differ, and the result is null.
    return found != std::end(kTopics) && found->context == context ? found->symbol : nullptr;
}

// Looks at data only when the command is kHelpContext; with another command its value has no
// effect. The symbol is tested before it becomes the anchor, since a std::string must not be built
// from a null pointer. For example, kHelpContext with 0x10000 + 57601 gives varnel-de.html and
// ID_FILE_OPEN. The page is a bare file name, which HelpSystem::WinHelp joins to the help folder
// through PagePath before showing it.
HelpTarget ResolveHelp(std::uint32_t data, unsigned command) {
    if (command == kHelpContext) {
        if (const char* symbol = FindHelpTopic(data)) {
            return {kHelpTopicsPage, symbol};
        }
    }
    // Both misses end here, a different command and a context without a row, so the caller gets a
    // page to show in every case and cannot tell the two apart. The empty braces make an empty
    // anchor, which HelpBrowser::ShowPage takes as the top of the page.
    return {kHelpIndexPage, {}};
}
