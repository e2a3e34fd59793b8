// The note-input, entry-sounding and playing-in preferences of section [MusikIO] of "varnel.ini".
#pragma once

#include <array>
#include <cstdint>

class CVarnelApp;

/// The [MusikIO] preferences the main frame keeps for the run: read once when the frame is made,
/// edited by the "Music additional options" dialog, written back after its OK. Plain data: the main
/// frame owns one, the recorder and the windows read it.
struct MusikIOSettings {
    /// The black keys, by pitch class, in the order of their ini keys "Alter1" ... "Alter10".
    static constexpr std::array<int, 5> kBlackKeys = {1, 3, 6, 8, 10};

    MusikIOSettings();

    /// Spelling preference per pitch class: 1 spells a black key as the white key below raised (a
    /// sharp); any other value as the white key above lowered (the dialog stores -1 for that); the
    /// white keys hold 0 (no preference).
    std::array<std::int8_t, 12> spelling{};
    bool swapYZ = true;       ///< the computer-key piano exchanges Y and Z (not stored)
    bool playInput = true;    ///< "PlayInput": entered notes are sounded
    bool jumpBack = true;     ///< "JumpBack": the cursor returns to the start after playback
    bool midiThrough = false; ///< "Midi_Through": played-in notes are echoed
    bool smooth = false;      ///< "Smooth": tempo changes are levelled when a recording ends
    int reverberation = 500;  ///< "Reverberation": how long entered notes sound, ms
    int shortestRest = 0;     ///< "Pause": choice index 0-5 of the recorder's shortest rest
    int shortestDotted = 0;   ///< "Note": choice index 0-5 of the recorder's shortest dotted note

    /// Reads every stored key (a missing key gives its default; "Alter*" values are kept as stored).
    void Read(const CVarnelApp& app);
    /// Writes every stored key; the black keys as 1 (sharp) or -1 (any other value).
    void Write(CVarnelApp& app) const;
};
