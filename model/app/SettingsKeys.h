// Every key of "varnel.ini": its section, its name and the default its readers use when it is missing.
#pragma once

#include <string_view>

/// An integer (or 0/1) key.
struct IniIntKey {
    std::string_view section;
    std::string_view key;
    int defaultValue;
};

/// An integer key whose default follows the primary screen's size in pixels.
struct IniScreenKey {
    std::string_view section;
    std::string_view key;
    int (*defaultFor)(int screenWidth, int screenHeight);
};

/// A text key; a missing key reads as the empty text. Values are read whole, whatever their length.
struct IniStringKey {
    std::string_view section;
    std::string_view key;
};

/// A key the program writes and never reads back (each run starts from the document's own value).
struct IniWriteOnlyKey {
    std::string_view section;
    std::string_view key;
};

namespace ini {

constexpr int DefaultLeft(int screenWidth, int /*screenHeight*/) {
    return (screenWidth - 1000) / 2;
}
constexpr int DefaultRight(int screenWidth, int /*screenHeight*/) {
    return (screenWidth - 1000) / 2 + 1000;
}
constexpr int DefaultBottom(int /*screenWidth*/, int screenHeight) {
    return screenHeight - 80;
}
constexpr int DefaultDownY(int /*screenWidth*/, int screenHeight) {
    return screenHeight - 360;
}

// [MusikIO]: recording and input options (the "Music additional options" dialog).
inline constexpr IniIntKey kPause{"MusikIO", "Pause", 0};       ///< choice index of the shortest rest
inline constexpr IniIntKey kNote{"MusikIO", "Note", 0};         ///< choice index of the shortest dotted note
inline constexpr IniIntKey kAlter1{"MusikIO", "Alter1", 1};     ///< C sharp: 1 sharp, other values flat
inline constexpr IniIntKey kAlter3{"MusikIO", "Alter3", 1};     ///< D sharp
inline constexpr IniIntKey kAlter6{"MusikIO", "Alter6", 1};     ///< F sharp
inline constexpr IniIntKey kAlter8{"MusikIO", "Alter8", 1};     ///< G sharp
inline constexpr IniIntKey kAlter10{"MusikIO", "Alter10", 1};   ///< A sharp
inline constexpr IniIntKey kJumpBack{"MusikIO", "JumpBack", 1}; ///< cursor back to the start after playback
inline constexpr IniIntKey kPlayInput{"MusikIO", "PlayInput", 1};      ///< entered notes are sounded
inline constexpr IniIntKey kMidiThrough{"MusikIO", "Midi_Through", 0}; ///< played-in notes are echoed
inline constexpr IniIntKey kSmooth{"MusikIO", "Smooth", 0};            ///< tempo levelling after recording
inline constexpr IniIntKey kReverberation{"MusikIO", "Reverberation", 500}; ///< sounding of entries, ms

// [Geometry]: print size, main window placement, positions of the symbol dialogs.
inline constexpr IniIntKey kPrintingSize{"Geometry", "Printing_Size", 100};
inline constexpr int kPrintingSizeMin = 20; ///< a stored print size is clamped into 20..100 when read
inline constexpr int kPrintingSizeMax = 100;
inline constexpr IniIntKey kShow{"Geometry", "Show", 1}; ///< show state of the main window, 3 maximised
inline constexpr IniScreenKey kLeft{"Geometry", "Left", &DefaultLeft};
inline constexpr IniIntKey kTop{"Geometry", "Top", 0};
inline constexpr IniScreenKey kRight{"Geometry", "Right", &DefaultRight};
inline constexpr IniScreenKey kBottom{"Geometry", "Bottom", &DefaultBottom};
inline constexpr IniIntKey kUpX{"Geometry", "UpX", 15};
inline constexpr IniIntKey kUpY{"Geometry", "UpY", 15};
inline constexpr IniIntKey kDownX{"Geometry", "DownX", 15};
inline constexpr IniScreenKey kDownY{"Geometry", "DownY", &DefaultDownY};

// [Files]: the folders the file dialogs start in.
inline constexpr IniStringKey kWorkingDir{"Files", "Working Dir"}; ///< fewer than 2 characters: unset
inline constexpr IniStringKey kExportDir{"Files", "Export Dir"};
inline constexpr IniStringKey kImportDir{"Files", "Import Dir"};

// [Display]
inline constexpr IniIntKey kAskAssocFile{"Display", "AskAssocFile", 1}; ///< 0: never ask again
inline constexpr IniWriteOnlyKey kDisplayChordDescription{"Display", "Chord_Description"};
inline constexpr IniWriteOnlyKey kExposedParallels{"Display", "Exposed_Parallels"};

// [Export]
inline constexpr IniIntKey kExportChordDescription{"Export", "Chord_Description", 1}; ///< symbols exported

} // namespace ini
