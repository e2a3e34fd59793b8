// The rules of rhythmic playing-in that need no document: recorded key events, note-value quantising,
// the grid, the spelling of played keys, tempo tracking and the staff position of a played note.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// One played key: the MIDI key, how long it was held and the time to the next key's note-on, in ms.
struct RecordedEvent {
    std::uint32_t key = 0;      ///< only the low byte is used
    std::uint32_t held = 0;     ///< ms, at most kMaxRecordedMs
    std::uint32_t interval = 0; ///< ms to the next note-on, at most kMaxRecordedMs
};

namespace recording {

/// Events kept per recording; later notes are not recorded.
inline constexpr int kMaxEvents = 10000;
/// Held times and intervals are stored at most this long.
inline constexpr std::uint32_t kMaxMs = 12000;
/// A threshold that no length reaches: no rests ("Pause" none) or no dotted values ("Note" none).
inline constexpr int kNoThreshold = 30000;

/// Shortest rest in 1/48 units for the "Pause" index: 1-5 give 48, 24, 12, 6, 3; anything else none.
int ShortestRestLength(int pauseIndex);
/// Shortest dotted note in 1/48 units for the "Note" index: 1-5 give 72, 36, 18, 9, 4; anything else
/// none.
int ShortestDottedLength(int noteIndex);

/// Sixteenths per beat for the beat unit: semibreve 16, minim 8, crotchet 4, quaver 2; another unit
/// counts as a crotchet.
int BeatSixteenths(int beatUnit);
/// Milliseconds per sixteenth: from the tapped beat (beatMs above 0), else from the first event's
/// interval taken as one beat, else from 500 ms a beat; rounded, at least 2.
int RecordingGrid(int beatUnit, int beatMs, const std::vector<RecordedEvent>& events);

} // namespace recording

class CMainFrame_t;

/// The recorder's working state, kept in the document from the start of a recording until the next
/// start replaces it. The main frame is observed while the recording runs.
struct RecorderState {
    static constexpr std::uint16_t kNoEcho = 0xFFFF;
    static constexpr std::array<std::uint16_t, 128> NoEchoes() {
        std::array<std::uint16_t, 128> table{};
        table.fill(kNoEcho);
        return table;
    }

    CMainFrame_t* frame = nullptr; ///< the frame that records; null when no recording runs
    int voice = 0;
    std::vector<RecordedEvent> events;
    int lastKey = 0;         ///< 0 none
    bool noteOnSeen = false; ///< a note-on time exists
    bool released = false;   ///< the last key has been released (or closed by the next key)
    std::int64_t noteOnTime = 0;
    std::int64_t noteOffTime = 0;
    std::array<std::uint16_t, 128> echo = NoEchoes(); ///< note id of the echo sounding for each key
    // While writing: the bar being filled and the time reached.
    int barPosition = 0;
    int barLength = 0; ///< 0: bars are not counted
    std::int64_t insertionTime = 0;
    int letter = -1;   ///< the letter of the note being written (-1: keep the accidental given)
    int effective = 0; ///< its effective alteration
    /// The alterations in force at the insertion point, followed while writing when the other voice of
    /// the staff writes no accidental (then they depend on the recorded voice alone); otherwise they are
    /// asked of the document at every note.
    bool followInForce = false;
    std::array<std::int8_t, 7> inForce{};
    std::array<std::int8_t, 7> keyAlterations{};
};

/// The nearest of 3, 6, 9, 12, 18, 24, 36, 48 and 72 (the shorter one on a tie); above 78 the length
/// rounded up to an even number.
int QuantizeRecordedLength(int length);
/// The largest of 192, 96, 48, 24, 12, 6 and 3 not above the length; 3 below that.
int FloorPlainLength(int length);

/// A played pitch class written in a key: the letter (0 C ... 6 B) and the alteration written against
/// the key signature (-1, 0 or +1).
struct RecordedSpelling {
    int letter = 0;
    int written = 0;
};

/// Spells pitch class `pc` (0-11) in a key: a letter whose key alteration gives it, else a letter
/// raised or lowered by the first rule that applies: the preference at the pitch class relative to
/// the tonic (1 sharp, -1 flat), then a letter the key lowers is raised and one it raises is lowered,
/// then sharps in keys without flats and flats in keys with flats, then raising, then lowering.
/// `keyAlterations` holds the key signature's alteration of C ... B.
RecordedSpelling SpellRecordedPitchClass(int pc, const std::int8_t keyAlterations[7], int tonicPitchClass,
                                         int keyAccidentals, const std::array<std::int8_t, 12>& preference);

/// How an echoed key sounds: pitch byte (0 = MIDI key 60, diatonic steps) and alteration + 2. A black
/// key is the white key below raised when its preference is 1, else the white key above lowered.
struct EchoPitch {
    int pitch = 0;
    int alteration = 2;
};
EchoPitch SpellEchoPitch(int key, const std::array<std::int8_t, 12>& preference);

/// The staff line of a played key spelled as `letter` with the effective alteration: MIDI key 60 is line
/// 8 in the upper staff (voices 0 and 1) and line 20 in the lower one (voices 2 and 3), moved by
/// octaves into 0-28.
int RecordedStaffLine(int key, int effectiveAlteration, int letter, int voice);

/// Follows a changing tempo: from the sixth event on, the grid (ms per sixteenth, starting at `grid`) is
/// corrected by the change that fits the last six recorded intervals best, and each event's held time
/// and interval are rescaled from the followed grid to `grid`.
void AdaptRecordedTempo(std::vector<RecordedEvent>& events, int grid);
