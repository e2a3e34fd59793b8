// Key sizes, key rectangles and the hit test of the on-screen piano.
#include "exchange/piano/PianoLayout.h"

#include <cstddef>

namespace {

constexpr int kBlackPitchClasses[5] = {1, 3, 6, 8, 10};
constexpr int kWhitePitchClasses[7] = {0, 2, 4, 5, 7, 9, 11};
/// The white position of each pitch class (black keys: -1) and the black index (white keys: -1).
constexpr int kWhitePosition[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
constexpr int kBlackIndex[12] = {-1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1};

// Rounds towards minus infinity, so points left of the origin and pitches below 60 land in
// negative octaves: FloorDiv(-1, 12) is -1, where plain division gives 0.
constexpr int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

/// -1 in the front strip, +1 behind the marked band, 0 in it (y grows towards the front).
int Zone(int y, int front, int frontStrip, int band) {
    // Both edges belong to the band: with front 100, strip 20 and band 15, y from 65 to 80 gives
    // 0.
    if (y > front - frontStrip) {
        return -1;
    }
    if (y < front - frontStrip - band) {
        return 1;
    }
    return 0;
}

} // namespace

bool PianoLayout::Update(int l, int t, int r, int b) {
    const int height = b - t;
    // Tested before any field changes, so a refusal leaves the old layout whole. From 11 pixels up
    // whiteWidth is at least 3, which keeps the divisions in HitTest off zero.
    if (height <= 10) {
        return false;
    }
    left = l;
    top = t;
    right = r;
    bottom = b;
    whiteWidth = (height + 2) / 4;
    octaveWidth = 7 * whiteWidth;
    blackWidth = octaveWidth / 11;
    blackLength = 3 * height / 5;
    blackBottom = top + 3 * height / 5;
    const int w = whiteWidth;
    const int k = blackWidth;
    // Each black key straddles a boundary between white keys, off centre except for the middle one
    // of the group of three. At height 200, w is 50 and k is 31, giving 31, 88, 177, 234 and 292.
    blackOffsets = {w - k + (3 * k + 4) / 8, 2 * w - (3 * k + 4) / 8, 4 * w - k + (k + 2) / 4,
                    5 * w - (k + 1) / 2, 6 * w - (k + 2) / 4};
    origin = left + (right - left) / 2 - 4 * w;
    band = (bottom - blackBottom + 1) / 3;
    whiteFront = (4 * band + 2) / 3;
    blackFront = (3 * band + 1) / 2;
    valid_ = true;
    return true;
}

std::optional<PianoHit> PianoLayout::HitTest(int x, int y) const {
    if (!valid_ || octaveWidth <= 0) {
        return std::nullopt;
    }
    const int octave = FloorDiv(x - origin, octaveWidth);
    if (octave < kLowestOctave || octave > kHighestOctave) {
        return std::nullopt;
    }
    const int within = x - OctaveX(octave);
    PianoHit hit;
    bool found = false;
    // Black keys lie over the white ones, so they are tried first; a point between them falls
    // through to the white key there.
    if (y < blackBottom) {
        for (std::size_t b = 0; b < blackOffsets.size(); ++b) {
            if (blackOffsets[b] <= within && within < blackOffsets[b] + blackWidth) {
                hit = {12 * octave + kBlackPitchClasses[b] + kMiddleC,
                       Zone(y, blackBottom, blackFront, band)};
                found = true;
                break;
            }
        }
    }
    if (!found) {
        // The floored octave keeps within from 0 to octaveWidth - 1, so the position is 0 to 6.
        const int position = within / whiteWidth;
        if (position < 0 || position > 6) {
            return std::nullopt;
        }
        hit = {12 * octave + kWhitePitchClasses[position] + kMiddleC, Zone(y, bottom, whiteFront, band)};
    }
    // The top octave runs to pitch 131, so its last four keys are refused here.
    if (hit.pitch < 0 || hit.pitch > kHighestPitch) {
        return std::nullopt;
    }
    return hit;
}

PianoRect PianoLayout::KeyRect(int pitch) const {
    const int octave = OctaveOf(pitch);
    // Always 0 to 11, as the octave is floored: pitch 59 has octave -1 and pc 11, one white key
    // left of origin.
    const int pc = pitch - kMiddleC - 12 * octave;
    if (kBlackIndex[pc] >= 0) {
        return {OctaveX(octave) + blackOffsets[static_cast<std::size_t>(kBlackIndex[pc])], top, blackWidth,
                blackLength};
    }
    return {(7 * octave + kWhitePosition[pc]) * whiteWidth + origin, top, whiteWidth, bottom - top - 1};
}

bool PianoLayout::IsBlackKey(int pitch) {
    // The second remainder brings negative pitches into the table's range.
    return kBlackIndex[((pitch % 12) + 12) % 12] >= 0;
}

int PianoLayout::OctaveOf(int pitch) {
    return FloorDiv(pitch - kMiddleC, 12);
}
