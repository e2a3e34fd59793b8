// The numbers of the program's commands: menu items, toolbar buttons and keys share them.
#pragma once

/// Command numbers. The menus, toolbars and keys name commands by these numbers, and every command
/// target (view, document, main frame, application) answers the numbers it handles. The numbers are
/// those the score files, the help topics (0x10000 + number) and the toolbar layouts use.
namespace cmd {

// The windows dialog and the toolbar customization.
inline constexpr int kWindowsDialog = 20;
inline constexpr int kCustomize = 22;

// Triplets (the score view's).
inline constexpr int kDeleteTriplet = 419;
inline constexpr int kCreateTriplet = 420;

// Note-entry state of the main frame.
inline constexpr int kVoiceSoprano = 1000; ///< 1000-1003: edit soprano, alto, tenor, bass
inline constexpr int kVoiceBass = 1003;
inline constexpr int kWholeNote = 1008; ///< 1008-1012: whole to sixteenth note
inline constexpr int kSixteenthNote = 1012;
inline constexpr int kWholeRest = 1014; ///< 1014-1018: whole to sixteenth rest
inline constexpr int kSixteenthRest = 1018;
inline constexpr int kDot = 1020;
inline constexpr int kBarLine = 1021;
inline constexpr int kPlaceholder = 1022;
inline constexpr int kPlaceholdersShown = 1023;
inline constexpr int kSharp = 1024;
inline constexpr int kFlat = 1025;
inline constexpr int kDoubleSharp = 1026;
inline constexpr int kDoubleFlat = 1027;
inline constexpr int kNatural = 1028;
inline constexpr int kPlayBack = 1030;
inline constexpr int kFermata = 1031;
inline constexpr int kMidiReset = 1032;
inline constexpr int kOctaveMinus2 = 1039; ///< 1039-1043: octave -2 to +2
inline constexpr int kOctavePlus2 = 1043;
inline constexpr int kPlayCurrentVoice = 1044;

// The zoom and style boxes of the "Control" toolbar.
inline constexpr int kZoomBox = 2005;
inline constexpr int kStyleBox = 2006;

// Music menu: the four voice switches of playback (32769-32772), the playback library's input and
// output dialog and the note-input options.
inline constexpr int kHearSoprano = 32769;
inline constexpr int kHearBass = 32772;
inline constexpr int kMusicInOut = 32773;
inline constexpr int kMusicOptions = 33130;

// Compose menu: the style editor and the style assistant.
inline constexpr int kStyleEditor = 32887;
inline constexpr int kStyleAssistant = 32890;

// Edit commands (the score view's).
inline constexpr int kUndo = 32777;
inline constexpr int kCut = 32784;
inline constexpr int kCopy = 32785;
inline constexpr int kPaste = 32786;
inline constexpr int kSelectAll = 32787;
inline constexpr int kJustifyPlaceholders = 32865; ///< "Justify" of the Edit menu (33108 is the toolbar's)
inline constexpr int kDelete = 32874;
inline constexpr int kRedo = 33100;

// Document files and exports.
inline constexpr int kFileImport = 32779;
inline constexpr int kExport = 32781;
inline constexpr int kPrintSize = 32792;
inline constexpr int kFileSaveAs = 32801;
inline constexpr int kFileSave = 32802;
inline constexpr int kMidiFastImport = 32891;
inline constexpr int kCloseAll = 32892;
inline constexpr int kToBrevant = 33119;
inline constexpr int kExportChordDescription = 33248;
inline constexpr int kSaveAll = 33249;

// Compose commands on the "Control" toolbar (the score view's).
inline constexpr int kScore = 32799;
// Further compose and analysis commands of the score view.
inline constexpr int kHarmonize = 32794;
inline constexpr int kRealiseChords = 32795;
inline constexpr int kPassingNotes = 32796;
inline constexpr int kComposeOptions = 32800;
inline constexpr int kDescribeHarmonies = 32871;
inline constexpr int kVariationModel = 33105;
inline constexpr int kVoiceRange = 33134;
inline constexpr int kFugueOptions = 33159;
inline constexpr int kFiguredBass = 33162;
inline constexpr int kDoubleVoice = 33234;
inline constexpr int kCanon = 33121;
inline constexpr int kFugue = 33137;
inline constexpr int kVoiceLeading = 33232;
inline constexpr int kAccompaniment = 33243;
inline constexpr int kPhraseVariation = 33102;
inline constexpr int kVaryPhrase = 33104;

// Windows menu.
inline constexpr int kControlToolbar = 32868;
inline constexpr int kNotesToolbar = 32869;
inline constexpr int kMousePiano = 33131;
inline constexpr int kBackground = 33151;

// Bar-line kinds 1-5 in kind order (the numbers are not in that order) and the two voltas.
inline constexpr int kDoubleBarLine = 33111;
inline constexpr int kFinalBarLine = 33112;
inline constexpr int kRepeatEnd = 33113;
inline constexpr int kRepeatBegin = 33114;
inline constexpr int kRepeatEndBegin = 33115;
inline constexpr int kPrimaVolta = 33132;
inline constexpr int kSecundaVolta = 33133;

// Note-property commands of the "Notes" toolbar (the score view's).
inline constexpr int kConnectBeams = 33106;
inline constexpr int kSetTie = 33107;
inline constexpr int kJustify = 33108;
inline constexpr int kSplitBeams = 33109;
inline constexpr int kRemoveTie = 33110;

// Help menu.
inline constexpr int kOnlineUpdate = 33224;

// The framework's commands.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintDirect = 57608;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kRecentFile1 = 57616; ///< 57616-57619: the four recent files
inline constexpr int kRecentFile4 = 57619;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kHelpIndex = 57666;
inline constexpr int kHelp = 57670;

// The score view's commands on the whole document: the options sheet and its pages, instruments, tempo,
// rhythmic playing-in, the parallels display and the five display modes of the harmony symbols.
inline constexpr int kDisplayFunctionTheory = 32766;
inline constexpr int kDisplayRomanNumerals = 32767;
inline constexpr int kDocumentKey = 32774;
inline constexpr int kDocumentTimeSignature = 32775;
inline constexpr int kDocumentTitle = 32776;
inline constexpr int kInstruments = 32782;
inline constexpr int kTempo = 32783;
inline constexpr int kRhythmicPlayingIn = 32791;
inline constexpr int kParallelsDisplay = 32867;
inline constexpr int kDisplayChordTheory = 32875;
inline constexpr int kDisplayJazz = 33127;
inline constexpr int kDisplayFiguredBass = 33160;
inline constexpr int kDocumentOptions = 33237;

} // namespace cmd
