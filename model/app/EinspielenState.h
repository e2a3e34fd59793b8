// The state of a rhythmic playing-in that the main frame, the recorder and the playing-in window share.
#pragma once

#include <cstdint>

/// The playing-in window as the core sees it. The Qt window implements it and registers itself with
/// the main frame while it exists; the core only observes it.
class EinspielenWindow {
public:
    virtual ~EinspielenWindow() = default;
    /// Shows the beat length and the state's text again.
    virtual void UpdateStatus() = 0;
    /// Closes the window, which ends the playing-in with the accept flag as it stands.
    virtual void Destroy() = 0;

protected:
    EinspielenWindow() = default;
    EinspielenWindow(const EinspielenWindow&) = default;
    EinspielenWindow& operator=(const EinspielenWindow&) = default;
};

/// Plain data on the main frame for the program's life: the keyboard and MIDI handlers route notes by
/// `state`, the tempo tapping writes the beat, the recorder reads the accept flag and the beat unit
/// when the window closes.
struct EinspielenState {
    static constexpr int kIdle = -1;
    static constexpr int kSetTempo = 0;
    static constexpr int kPlayingIn = 1;
    /// Beat units: the index of the window's choice, semibreve to quaver.
    static constexpr int kSemibreve = 0;
    static constexpr int kCrotchet = 2;
    static constexpr int kQuaver = 3;

    int state = kIdle;
    int beatMs = -1;                    ///< the tapped beat length in ms, -1 when not tapped
    std::uint32_t lastTap = 0;          ///< time of the last tempo tap in ms, 0 none
    int accept = 0;                     ///< 1: the recording is written when the window closes
    int beatUnit = kCrotchet;           ///< 0 semibreve, 1 minim, 2 crotchet, 3 quaver
    std::uint8_t lastKeyHeld = 0;       ///< the computer key that is down (filters auto-repeat)
    EinspielenWindow* window = nullptr; ///< the window while it exists; observed
};
