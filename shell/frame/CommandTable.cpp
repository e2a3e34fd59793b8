// The table of the program's commands, its two menu bars and its two toolbars.
#include "shell/frame/CommandTable.h"

#include "model/app/CommandIds.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Sorted by id. Commands of later windows (score view, exchange, dialogs) are listed as soon as a menu
// or toolbar shows them; until their owner answers them they are shown disabled.
constexpr CommandInfo kCommands[] = {
    {cmd::kWindowsDialog, "&Windows...", "Lists the score windows to activate or close them\nWindows", ""},
    {cmd::kCustomize, "Customize...", "Shows or hides the buttons of the toolbars\nCustomize", ""},
    {cmd::kDeleteTriplet, "Delete triplet (R)", "Dissolves the triplet at the caret\nDelete triplet (R)", ""},
    {cmd::kCreateTriplet, "Create triplet (R)", "Makes the marked notes a triplet\nCreate triplet (R)", ""},
    {1000, "Edit soprano voice", "Edit the soprano voice\nEdit soprano voice", "Shift+F5"},
    {1001, "Edit alto voice", "Edit the alto voice\nEdit alto voice", "Shift+F6"},
    {1002, "Edit tenor voice", "Edit the tenor voice\nEdit tenor voice", "Shift+F7"},
    {1003, "Edit bass voice", "Edit the bass voice\nEdit bass voice", "Shift+F8"},
    {1008, "Whole note (1)", "Enter whole notes\nWhole note (1)", ""},
    {1009, "Half note (2)", "Enter half notes\nHalf note (2)", ""},
    {1010, "Quarter note (4)", "Enter quarter notes\nQuarter note (4)", ""},
    {1011, "Eighth note (8)", "Enter eighth notes\nEighth note (8)", ""},
    {1012, "Sixteenth note (16)", "Enter sixteenth notes\nSixteenth note (16)", ""},
    {1014, "Whole rest (Shift+1)", "Enter whole rests\nWhole rest (Shift+1)", ""},
    {1015, "Half rest (Shift+2)", "Enter half rests\nHalf rest (Shift+2)", ""},
    {1016, "Quarter rest (Shift+4)", "Enter quarter rests\nQuarter rest (Shift+4)", ""},
    {1017, "Eighth rest (Shift+8)", "Enter eighth rests\nEighth rest (Shift+8)", ""},
    {1018, "Sixteenth rest (Shift+6)", "Enter sixteenth rests\nSixteenth rest (Shift+6)", ""},
    {cmd::kDot, "Dotted note (.)", "The next note or rest is dotted\nDotted note (.)", ""},
    {cmd::kBarLine, "Barline", "Insert bar lines\nBarline (I)", ""},
    {cmd::kPlaceholder, "Place holder", "Insert place holders\nPlace holder", ""},
    {cmd::kPlaceholdersShown, "Place holders show/hide",
     "Show or hide the place holders\nPlace holders show/hide (S)", ""},
    {cmd::kSharp, "Sharp (#)", "The next note gets a sharp\nSharp (#)", ""},
    {cmd::kFlat, "Flat (B)", "The next note gets a flat\nFlat (B)", ""},
    {cmd::kDoubleSharp, "Double sharp (Shift+#)", "The next note gets a double sharp\nDouble sharp (Shift+#)",
     ""},
    {cmd::kDoubleFlat, "Double flat (Shift+B)", "The next note gets a double flat\nDouble flat (Shift+B)",
     ""},
    {cmd::kNatural, "Natural sign (N)", "The next note gets a natural sign\nNatural sign (N)", ""},
    {cmd::kPlayBack, "Play back", "Play notes starting at cursor position\nPlay back", "F9"},
    {cmd::kFermata, "Fermata", "The next note gets a fermata\nFermata", ""},
    {cmd::kMidiReset, "Midi Reset", "Midi Reset\nMidi Reset", ""},
    {1039, "Octave -2", "Enter two octaves lower\nOctave -2", "Shift+F2"},
    {1040, "Octave -1", "Enter one octave lower\nOctave -1", "F2"},
    {1041, "Octave +-0", "Enter in the normal octave\nOctave +-0", "F3"},
    {1042, "Octave +1", "Enter one octave higher\nOctave +1", "F4"},
    {1043, "Octave +2", "Enter two octaves higher\nOctave +2", "Shift+F4"},
    {cmd::kPlayCurrentVoice, "Playback of current voice",
     "Play back notes in current voice\nPlayback of current voice", ""},
    {cmd::kZoomBox, "Zoom factor", "Adjust the zoom factor\nZoom factor", ""},
    {cmd::kStyleBox, "Harmonization style", "Adjust harmonization style\nHarmonization style", ""},
    {cmd::kDisplayFunctionTheory, "&Function theory",
     "Chords are described using Function Theory method\nFunction theory", ""},
    {cmd::kDisplayRomanNumerals, "&Roman numerals",
     "Chords are described using Roman Numeral method\nRoman numerals", ""},
    {32769, "&Soprano", "The soprano sounds during playback\nSoprano", ""},
    {32770, "&Alto", "The alto sounds during playback\nAlto", ""},
    {32771, "&Tenor", "The tenor sounds during playback\nTenor", ""},
    {32772, "&Bass", "The bass sounds during playback\nBass", ""},
    {cmd::kMusicInOut, "&Music-In/Out...", "Chooses the devices of music input and output\nMusic-In/Out",
     "Ctrl+E; Ctrl+M"},
    {cmd::kDocumentKey, "&Key...", "Change key", "Shift+F3"},
    {cmd::kDocumentTimeSignature, "&Time signature...", "Change time signature", "Ctrl+F3"},
    {cmd::kDocumentTitle, "T&itle...", "Change title", "Ctrl+F2"},
    {cmd::kUndo, "&Undo", "Undo last action\nUndo", "Ctrl+Z"},
    {cmd::kFileImport, "&Import...", "Imports a phrase\nImport", ""},
    {cmd::kExport, "&Export...", "Export a varnel document\nExport", ""},
    {cmd::kInstruments, "&Instruments...", "Change instruments for all voices", "Ctrl+I"},
    {cmd::kTempo, "T&empo...", "Change tempo", "Ctrl+T"},
    {cmd::kCut, "&Cut", "Move marked range to the clipboard\nCut", "Ctrl+X"},
    {cmd::kCopy, "Cop&y", "Copy marked range to the clipboard\nCopy", "Ctrl+C"},
    {cmd::kPaste, "&Paste", "Insert notes at the cursor position from the clipboard\nPaste", "Ctrl+V"},
    {cmd::kSelectAll, "&Select all", "Mark the entire document\nSelect all", "Ctrl+A"},
    {cmd::kRhythmicPlayingIn, "&Rhythmic playing in...",
     "Insert notes of varying length by rhythmic playing in", ""},
    {cmd::kPrintSize, "Print si&ze...", "Sets the size of the printed score\nPrint size", ""},
    {cmd::kHarmonize, "&Harmonize...", "Harmonize soprano melody line\nHarmonize", ""},
    {cmd::kRealiseChords, "&Realize chords...", "Create four part harmonies\nRealize chords", ""},
    {cmd::kPassingNotes, "Add &passing notes...", "Add passing notes to chords\nAdd passing notes", ""},
    {cmd::kScore, "&Score", "Compose complete piece\nScore", "F5"},
    {cmd::kComposeOptions, "&Options...",
     "Sets the harmonization style, rhythm, cadences and voices of the score\nOptions", ""},
    {cmd::kFileSaveAs, "Save &As...", "Saves the active document under a new name\nSave As", ""},
    {cmd::kFileSave, "&Save", "Saves the active document\nSave", "Ctrl+S"},
    {cmd::kJustifyPlaceholders, "&Justify",
     "barlines can be moved to the right by inserting place holders between notes \nInsert place holders",
     ""},
    {cmd::kParallelsDisplay, "&Parallels display...", "Options for indicating parallel movements", ""},
    {cmd::kControlToolbar, "Commands &toolbar", "Shows or hides the Control toolbar\nCommands toolbar", ""},
    {cmd::kNotesToolbar, "&Notes toolbar", "Shows or hides the Notes toolbar\nNotes toolbar", ""},
    {cmd::kDescribeHarmonies, "&Describe harmonies...",
     "Recognizes the chords of the voices and writes them as symbols\nDescribe harmonies", ""},
    {cmd::kDelete, "&Delete", "Delete marked range\nDelete", "Del"},
    {cmd::kDisplayChordTheory, "Chord &degrees", "Chords are described using chord theory\nChord degrees",
     ""},
    {cmd::kStyleEditor, "Style editor...", "Edit harmonization style\nEdit harmonization style", ""},
    {cmd::kStyleAssistant, "Style assistant...", "Create harmonization style\nCreate harmonization style",
     ""},
    // The prompt of the fast import separates hint and tooltip with "/n"; the line break is meant.
    {cmd::kMidiFastImport, "&Midi fast import...", "Midi - quick import\nMidi - quick import", ""},
    {cmd::kCloseAll, "Close &all", "Closes every score window, asking to save changes\nClose all", ""},
    {cmd::kRedo, "&Redo", "Cancels last undo\nRedo", "Ctrl+Y"},
    {cmd::kPhraseVariation, "Phrase variation", "Composes complete phrase variation\nPhrase variation", "F6"},
    {cmd::kVaryPhrase, "Vary phrase...", "Varies phrase\nVary phrase", ""},
    {cmd::kVariationModel, "Variation model...", "Settings for variation\nVariation model", ""},
    {cmd::kConnectBeams, "Connect beams (Shift+F10)",
     "Connects the beams of the notes\nConnect beams (Shift+F10)", "Shift+F10"},
    {cmd::kSetTie, "Set tie", "Ties the note to the next one\nSet tie", "Ctrl+H"},
    {cmd::kJustify, "Justify", "Create placeholder to push barline to margin\nJustify", ""},
    {cmd::kSplitBeams, "Split beams (Ctrl+F10)", "Splits the beams of the notes\nSplit beams (Ctrl+F10)",
     "Ctrl+F10"},
    {cmd::kRemoveTie, "Remove tie", "Removes the tie to the next note\nRemove tie", ""},
    {cmd::kDoubleBarLine, "Double barline", "Insert double bar lines\nDouble barline", ""},
    {cmd::kFinalBarLine, "Final barline", "Insert final bar lines\nFinal barline", ""},
    {cmd::kRepeatEnd, "End of repeat", "Insert repeat ends\nEnd of repeat", ""},
    {cmd::kRepeatBegin, "Beginning of repeat", "Insert repeat beginnings\nBeginning of repeat", ""},
    {cmd::kRepeatEndBegin, "Beginning and end of repeat",
     "Insert repeat ends with a new beginning\nBeginning and end of repeat", ""},
    {cmd::kToBrevant, "&Display in brevant...", "Display document in brevant\nDisplay in brevant", ""},
    {cmd::kCanon, "Canon...", "Composes complete Canon\nCanon", ""},
    {cmd::kDisplayJazz, "&Jazz chord names", "Chord functions displayed as Jazz notation\nJazz chord names",
     ""},
    {cmd::kMusicOptions, "Music additional &options...",
     "Sets the note input from the keyboards, the sounding of entered notes and the playing in\nMusic "
     "additional "
     "options",
     ""},
    {cmd::kMousePiano, "Mouse keyboard", "Mouse piano\nMouse piano", ""},
    {cmd::kPrimaVolta, "Repeat sign (prima volta)",
     "The next note begins the first ending\nRepeat sign (prima volta)", ""},
    {cmd::kSecundaVolta, "Repeat sign (secunda volta)",
     "The next note begins the second ending\nRepeat sign (secunda volta)", ""},
    {cmd::kVoiceRange, "&Voice range...", "Sets the range of each voice for four-part setting\nVoice range",
     ""},
    {cmd::kFugue, "Fugue...", "Composes complete fugue\nFugue", ""},
    {cmd::kBackground, "Background", "Draws the paper background behind the score\nBackground", ""},
    {cmd::kFugueOptions, "Fugue templates...", "Options for composing a fugue\nFugue templates", ""},
    {cmd::kDisplayFiguredBass, "Figured &bass", "Chords are described using figured bass\nFigured bass", ""},
    {cmd::kFiguredBass, "Realize &figured bass...",
     "Sets the upper voices over the figured bass\nRealize figured bass", ""},
    {cmd::kOnlineUpdate, "Free Online Update...", "Set behavior for automatic update", ""},
    // The prompt of the examination separates hint and tooltip with "/"; the line break is meant.
    {cmd::kVoiceLeading, "Examine voice leading...",
     "Examines the composition regarding voice leading mistakes\nautomatic examination of composition", ""},
    {cmd::kDoubleVoice, "Double voice", "Doubles a voice at an interval into another voice\nDouble voice",
     ""},
    {cmd::kDocumentOptions, "&Options", "Document options", ""},
    {cmd::kAccompaniment, "Accompanying pattern...",
     "Lays an accompanying pattern over the score\nAccompanying pattern", ""},
    {cmd::kExportChordDescription, "Export &function symbols",
     "Also export function symbols during export (display in brevant as well) \nExport function symbols", ""},
    {cmd::kSaveAll, "Save all...", "Saves every open document\nSave all", ""},
    {cmd::kFileNew, "&New", "Start new varnel document\nNew varnel document", "Ctrl+N"},
    {cmd::kFileOpen, "&Open...", "Open existing varnel document\nOpen", "Ctrl+O"},
    {cmd::kFileClose, "&Close", "Closes the active score window, asking to save changes\nClose", ""},
    {cmd::kPrintSetup, "P&rinter setup...", "Chooses the printer and its options\nPrinter setup", ""},
    {cmd::kPrint, "&Print...", "Prints the active document\nPrint", "Ctrl+P"},
    {cmd::kPrintDirect, "Print &directly", "Prints the active document on the default printer\nQuick print",
     ""},
    {cmd::kPrintPreview, "Print pre&view", "Show the whole page\nPrint preview", ""},
    {57616, "&1", "Opens this document\nRecent file", ""},
    {57617, "&2", "Opens this document\nRecent file", ""},
    {57618, "&3", "Opens this document\nRecent file", ""},
    {57619, "&4", "Opens this document\nRecent file", ""},
    {cmd::kAppAbout, "About &varnel...", "Program information, Version number and Copyright.\nInfo", ""},
    {cmd::kAppExit, "E&xit", "Quits the program, asking to save changed documents\nExit", ""},
    {cmd::kHelpIndex, "&Index", "Opens the help index\nHelp index", ""},
    {cmd::kHelp, "Help", "Help on the current window or command\nHelp", "F1"},
};

// The id 0 separates groups. Open gets its own caption here, moving its access key from O to P;
// that is possible because this menu has no Print item, whose key is P.
constexpr MenuItem kFileNoScore[] = {
    {cmd::kFileNew},
    {cmd::kFileOpen, "O&pen..."},
    {0},
    {cmd::kFileImport},
    {cmd::kMidiFastImport},
    {0},
    {cmd::kPrintSetup},
    {0},
    {kRecentFilesPlace},
    {cmd::kAppExit},
};
// Open keeps the caption of the command table here, since P belongs to Print. The access keys of
// this menu are all different (N, O, C, S, A, I, M, E, F, D, P, V, Z, R, X), so check a new item
// against them; Save all has none.
constexpr MenuItem kFileScore[] = {
    {cmd::kFileNew},
    {cmd::kFileOpen},
    {cmd::kFileClose},
    {cmd::kFileSave},
    {cmd::kFileSaveAs},
    {cmd::kSaveAll},
    {0},
    {cmd::kFileImport},
    {cmd::kMidiFastImport},
    {cmd::kExport},
    {cmd::kExportChordDescription},
    {cmd::kToBrevant},
    {0},
    {cmd::kPrint},
    {cmd::kPrintPreview},
    {cmd::kPrintSize},
    {cmd::kPrintSetup},
    {0},
    {kRecentFilesPlace},
    {cmd::kAppExit},
};
// The ids 1000 to 1003 pick the voice to edit, soprano to bass. The Justify item is
// kJustifyPlaceholders, a different command from the kJustify button of the notes toolbar, though
// both captions read alike.
constexpr MenuItem kEdit[] = {
    {cmd::kUndo},
    {cmd::kRedo},
    {0},
    {cmd::kCut},
    {cmd::kCopy},
    {cmd::kPaste},
    {cmd::kDelete},
    {cmd::kSelectAll},
    {0},
    {1000},
    {1001},
    {1002},
    {1003},
    {0},
    {cmd::kPlaceholdersShown},
    {cmd::kJustifyPlaceholders},
};
// Several captions carry no access key, such as Phrase variation and Canon. Those that have one
// use H, R, F, P, S, O and V, so "Realize figured bass" takes F because R already belongs to
// "Realize chords".
constexpr MenuItem kCompose[] = {
    {cmd::kHarmonize},
    {cmd::kRealiseChords},
    {cmd::kFiguredBass},
    {cmd::kPassingNotes},
    {cmd::kScore},
    {cmd::kPhraseVariation},
    {cmd::kDoubleVoice},
    {0},
    {cmd::kAccompaniment},
    {cmd::kVaryPhrase},
    {cmd::kCanon},
    {cmd::kFugue},
    {0},
    {cmd::kComposeOptions},
    {cmd::kVoiceRange},
    {0},
    {cmd::kStyleEditor},
    {cmd::kStyleAssistant},
};
constexpr MenuItem kAnalyze[] = {{cmd::kDescribeHarmonies}, {cmd::kVoiceLeading}};
// The entries are set two to a line, but the menu order runs left to right and then down: Options,
// a separator, Function theory, Roman numerals and so on.
constexpr MenuItem kDocument[] = {
    {cmd::kDocumentOptions},       {0},
    {cmd::kDisplayFunctionTheory}, {cmd::kDisplayRomanNumerals},
    {cmd::kDisplayChordTheory},    {cmd::kDisplayJazz},
    {cmd::kDisplayFiguredBass},    {0},
    {cmd::kParallelsDisplay},
};
// The ids 32769 to 32772 say which voices sound in playback; they are not the ids 1000 to 1003 of
// the Edit menu, which choose the voice to edit. Tempo uses E as its access key because T belongs
// to Tenor.
constexpr MenuItem kMusic[] = {
    {cmd::kPlayBack},
    {cmd::kPlayCurrentVoice},
    {cmd::kMidiReset},
    {0},
    {32769},
    {32770},
    {32771},
    {32772},
    {0},
    {cmd::kInstruments},
    {cmd::kTempo},
    {cmd::kRhythmicPlayingIn},
    {0},
    {cmd::kMusicInOut},
    {cmd::kMusicOptions},
};
// Background, Close all, the Windows dialog and the window list are left out, as they have no use
// without a score window. An item wanted in both states must be added to this array and to
// kWindowsScore.
constexpr MenuItem kWindowsNoScore[] = {
    {cmd::kControlToolbar}, {cmd::kNotesToolbar}, {cmd::kMousePiano}, {0}, {cmd::kCustomize},
};
// kWindowListPlace is a marker among the ids, not a command with a row in the table. It stands
// last, behind its own separator, so the entries that take its place do not push other items
// around.
constexpr MenuItem kWindowsScore[] = {
    {cmd::kControlToolbar},
    {cmd::kNotesToolbar},
    {cmd::kMousePiano},
    {cmd::kBackground},
    {0},
    {cmd::kCloseAll},
    {cmd::kWindowsDialog},
    {cmd::kCustomize},
    {0},
    {kWindowListPlace},
};
// Both menu bars use this one array, so a change here shows with and without a score.
constexpr MenuItem kHelp[] = {{cmd::kHelpIndex}, {0}, {cmd::kOnlineUpdate}, {cmd::kAppAbout}};

// File and Windows have a variant of their own for this state, Help is shared. The item arrays
// live as long as the program, so the definitions can refer to them without copying.
constexpr MenuDefinition kNoScoreMenus[] = {
    {"&File", kFileNoScore},
    {"&Windows", kWindowsNoScore},
    {"&Help", kHelp},
};
// Read left to right, then down: File, Edit, Document, Compose, Analyze, Music, Windows, Help.
// Each title has a different access key (F, E, D, C, A, M, W, H), which a new menu must not take
// again.
constexpr MenuDefinition kScoreMenus[] = {
    {"&File", kFileScore},  {"&Edit", kEdit},   {"&Document", kDocument},    {"&Compose", kCompose},
    {"&Analyze", kAnalyze}, {"&Music", kMusic}, {"&Windows", kWindowsScore}, {"&Help", kHelp},
};

// The order after kScore matters beyond looks: ResetControlToolbar removes the buttons two, three
// and four places behind it, which are kCanon, kFugue and kVoiceLeading here. A button inserted
// between them would change what a reset removes.
constexpr int kControlToolbar[] = {
    cmd::kFileNew,
    cmd::kFileOpen,
    cmd::kFileSave,
    cmd::kToBrevant,
    cmd::kPrint,
    cmd::kUndo,
    cmd::kRedo,
    0,
    1000,
    1001,
    1002,
    1003,
    0,
    cmd::kDelete,
    cmd::kCut,
    cmd::kCopy,
    cmd::kPaste,
    0,
    cmd::kPlaceholdersShown,
    cmd::kMousePiano,
    0,
    cmd::kScore,
    cmd::kAccompaniment,
    cmd::kCanon,
    cmd::kFugue,
    cmd::kVoiceLeading,
    0,
    cmd::kMidiReset,
    cmd::kPlayBack,
    cmd::kPlayCurrentVoice,
    0,
    cmd::kZoomBox,
    0,
    cmd::kStyleBox,
};

// Each rest has the id of its note plus 6: the whole note 1008 goes with the whole rest 1014, the
// sixteenth note 1012 with 1018. The id 1013 between the two runs has no row in the table. The
// octaves 1039 to 1043 run from -2 to +2, with the normal octave at 1041. Buttons follow musical
// sense rather than id order, so the accidentals go from double sharp down to double flat.
constexpr int kNotesToolbar[] = {
    1008,
    1009,
    1010,
    1011,
    1012,
    0,
    1014,
    1015,
    1016,
    1017,
    1018,
    0,
    1039,
    1040,
    1041,
    1042,
    1043,
    0,
    cmd::kDoubleSharp,
    cmd::kSharp,
    cmd::kNatural,
    cmd::kFlat,
    cmd::kDoubleFlat,
    0,
    cmd::kDot,
    cmd::kSplitBeams,
    cmd::kConnectBeams,
    cmd::kRemoveTie,
    cmd::kSetTie,
    cmd::kDeleteTriplet,
    cmd::kCreateTriplet,
    0,
    cmd::kBarLine,
    cmd::kDoubleBarLine,
    cmd::kFinalBarLine,
    cmd::kRepeatEnd,
    cmd::kRepeatBegin,
    cmd::kRepeatEndBegin,
    0,
    cmd::kPrimaVolta,
    cmd::kSecundaVolta,
    0,
    cmd::kFermata,
    cmd::kPlaceholder,
    cmd::kJustify,
};

// Evaluated by the compiler in the assertion below, so the check costs nothing at run time.
constexpr bool IsSortedById() {
    // Starts at 1 because each row is compared with the one before it; index 0 has no predecessor.
    for (std::size_t i = 1; i < std::size(kCommands); ++i) {
        // Equal ids fail as well as falling ones: 1012 followed by 1014 passes, 1014 followed by
        // 1014 does not. This keeps ids unique, so a lookup has one possible answer.
        if (kCommands[i - 1].id >= kCommands[i].id) {
            return false;
        }
    }
    return true;
}
// FindCommand searches by halving and would miss rows in an unsorted table without any error. Most
// rows use named constants, so a wrong order is hard to see by reading; a misplaced row or a
// changed constant stops the build here instead.
static_assert(IsSortedById(), "the command table is sorted by id");

// Turns a menu caption into plain text for TooltipOf: "T&itle..." becomes "Title". The caption
// must not be null, since the loop reads up to its closing zero.
std::string WithoutMarks(const char* caption) {
    std::string text;
    for (const char* c = caption; *c != '\0'; ++c) {
        // Every ampersand is dropped, so a doubled one, meant as a visible character in a caption,
        // would vanish too.
        if (*c != '&') {
            text += *c;
        }
    }
    // Strips dots from the end only: "Dotted note (.)" ends with a bracket and keeps its dot. A
    // text made of nothing but dots ends up empty, and ends_with is then false, which stops the
    // loop.
    while (text.ends_with('.')) {
        text.pop_back();
    }
    return text;
}

} // namespace

// The view covers static data, so callers may keep it, and pointers to its rows, for the whole
// run. Rows come in ascending id order.
std::span<const CommandInfo> CommandTable() {
    return kCommands;
}

const CommandInfo* FindCommand(int id) {
    // Gives the first row whose id is not below the wanted one, which need not be a match: asking
    // for 1013 lands on the row of 1014.
    const auto* found =
        std::lower_bound(std::begin(kCommands), std::end(kCommands), id,
                         [](const CommandInfo& command, int value) { return command.id < value; });
    // The end test must come first, because an id above the last row leaves no row to read. A row
    // with another id gives null, so 1013 is reported as unknown, and callers must expect null.
    return found != std::end(kCommands) && found->id == id ? found : nullptr;
}

std::string HintOf(const CommandInfo& command) {
    const std::string prompt = command.prompt;
    // A prompt without a line break is returned whole, since find then gives npos: "Change key"
    // stays as it is, while the prompt of 1008 is cut to "Enter whole notes".
    return prompt.substr(0, prompt.find('\n'));
}

std::string TooltipOf(const CommandInfo& command) {
    const std::string prompt = command.prompt;
    const std::size_t lineBreak = prompt.find('\n');
    // Adding 1 skips the line break itself, so 1008 gives "Whole note (1)". A prompt with no
    // second part falls back to the caption: the Key command, whose prompt is just "Change key",
    // gets "Key" from "&Key...".
    return lineBreak != std::string::npos ? prompt.substr(lineBreak + 1) : WithoutMarks(command.caption);
}

std::string MenuTextOf(const CommandInfo& command, const char* captionOverride) {
    // Unlike the tooltip, the menu text keeps the ampersand and the dots. An override replaces the
    // caption alone; the key still comes from the command, so Open in the menu without a score
    // reads "O&pen...", a tab and "Ctrl+O".
    std::string text = captionOverride != nullptr ? captionOverride : command.caption;
    // A command without a key has an empty string here, not null, and gets no tab either.
    if (command.key[0] != '\0') {
        // A menu shows the first of several keys.
        const std::string_view keys = command.key;
        text += '\t';
        // With no semicolon the whole key text is taken, as for "F5". From "Ctrl+E; Ctrl+M" just
        // "Ctrl+E" is added after the tab.
        text += keys.substr(0, keys.find(';'));
    }
    return text;
}

std::span<const MenuDefinition> NoScoreMenus() {
    return kNoScoreMenus;
}

std::span<const MenuDefinition> ScoreMenus() {
    return kScoreMenus;
}

// Gives the full default order, with 0 as the gap between groups, so callers must not look up
// every entry as a command. The shortened order comes from ResetControlToolbar.
std::span<const int> ControlToolbarLayout() {
    return kControlToolbar;
}

std::span<const int> NotesToolbarLayout() {
    return kNotesToolbar;
}

std::vector<int> ResetControlToolbar(std::span<const int> layout) {
    // Works on a copy; the layout passed in stays unchanged, which it must, as it may be a view of
    // the constant array.
    std::vector<int> buttons(layout.begin(), layout.end());
    const auto score = std::find(buttons.begin(), buttons.end(), cmd::kScore);
    // Without kScore there is no anchor to count from, so the copy goes back complete.
    if (score == buttons.end()) {
        return buttons;
    }
    const std::size_t p = static_cast<std::size_t>(score - buttons.begin());
    // The farthest button to remove must exist, otherwise nothing is removed rather than a part.
    // In the default layout kScore is at index 21 of 34 entries, so index 25 is still inside.
    if (p + 4 >= buttons.size()) {
        return buttons;
    }
    // Erased from the back so the remaining offsets stay right. Going upwards, erasing 2 would
    // shift the rest: Canon, Voice leading and Midi Reset would go and Fugue would stay. The
    // choice is by position, not by id, so in another layout whatever stands at these places is
    // removed.
    for (const std::size_t offset : {4u, 3u, 2u}) {
        buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(p + offset));
    }
    // For the default layout 31 of 34 entries remain, and kScore and kAccompaniment are followed
    // directly by the separator before kMidiReset.
    return buttons;
}
