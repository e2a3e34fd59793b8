// The geometry of the on-screen piano: key sizes from the window's height, key rectangles and the hit
// test that turns a click into a pitch and a length modifier.
#pragma once

#include <array>
#include <optional>

/// A rectangle in the piano window's pixels.
struct PianoRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// What a click hit: a MIDI pitch 0-127 and how the chosen note value changes (-1 halved in the front
/// strip of the key, 0 kept in its marked band, +1 doubled behind it).
struct PianoHit {
    int pitch = 0;
    int modifier = 0;
};

/// The keyboard of eleven octaves (pitches 0-131, of which 0-127 play) laid out in a client rectangle:
/// white keys a quarter of the height wide, black keys three fifths of it long, the C of MIDI pitch 60
/// four white keys left of the centre. All divisions truncate. Plain data: the piano window keeps one.
class PianoLayout {
public:
    static constexpr int kLowestOctave = -5;
    static constexpr int kHighestOctave = 5;
    static constexpr int kHighestPitch = 127;
    static constexpr int kMiddleC = 60;

    /// Lays the keys out in the client rectangle; a height of 10 pixels or less keeps the previous
    /// layout and answers false.
    bool Update(int left, int top, int right, int bottom);
    bool IsValid() const { return valid_; }

    /// The key at a point, or nothing (outside the keys, or a pitch above 127).
    std::optional<PianoHit> HitTest(int x, int y) const;
    /// The rectangle of a key of pitch 0-131 (octave -5 to 5).
    PianoRect KeyRect(int pitch) const;
    /// The left edge of octave o (-5..5).
    int OctaveX(int octave) const { return octave * octaveWidth + origin; }

    static bool IsBlackKey(int pitch);
    /// The octave index of a pitch (pitch 60 is in octave 0).
    static int OctaveOf(int pitch);

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int whiteWidth = 0;  ///< W
    int octaveWidth = 0; ///< O = 7 W
    int blackWidth = 0;  ///< K = O / 11
    int blackLength = 0;
    int blackBottom = 0;               ///< BB, where the black keys end
    std::array<int, 5> blackOffsets{}; ///< x of C sharp ... A sharp within their octave
    int origin = 0;                    ///< X0, the left edge of the C of pitch 60
    int band = 0;                      ///< Z, the marked middle band's height
    int whiteFront = 0;                ///< the white key's front strip
    int blackFront = 0;                ///< the black key's front strip

private:
    bool valid_ = false;
};
