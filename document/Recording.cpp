// The document-free rules of rhythmic playing-in.
#include "document/Recording.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

// Turns played keys and their timings into grids, note lengths, spellings and staff lines, by
// arithmetic on the arguments and constant tables, so nothing is remembered between calls.
// RecordingGrid derives milliseconds per sixteenth, the unit AdaptRecordedTempo expects as its
// starting grid when it rescales the events in place. The length functions pick from fixed tables
// whose order decides the result. Spelling goes through FindLetter for a key signature or through
// preferences alone for an echo, and RecordedStaffLine needs the letter together with its
// effective alteration.
constexpr int kNaturalPitchClass[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kQuantizedLengths[] = {3, 6, 9, 12, 18, 24, 36, 48, 72};
// Must stay in descending order: FloorPlainLength returns the first entry that fits.
constexpr int kPlainLengths[] = {192, 96, 48, 24, 12, 6, 3};
/// Above this a length is no longer snapped to a note value.
constexpr int kLongestSnapped = 78;

/// The letter whose natural pitch class plus its key alteration plus `shift` is `pc`; -1 when none.
/// The sum is taken as a signed remainder, so a sum below 0 matches nothing.
int FindLetter(int pc, const std::int8_t keyAlterations[7], int shift) {
    for (int letter = 0; letter < 7; ++letter) {
        if ((kNaturalPitchClass[letter] + keyAlterations[letter] + shift) % 12 == pc) {
            return letter;
        }
    }
    return -1;
}

// C++ division truncates towards zero; this rounds down, so -1 / 12 gives -1 and a note just below
// key 0 lands in the octave beneath.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

/// The penalty of an interval that spans q grid steps: beyond four steps, multiples that are no plain
/// or dotted value count against the grid.
int MultiplePenalty(std::int64_t q) {
    if (q <= 4) {
        return 0;
    }
    static constexpr std::int64_t kDotted[] = {5, 7, 10, 14, 20, 28, 40, 56, 80, 112, 160};
    static constexpr std::int64_t kPlain[] = {6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192};
    if (std::find(std::begin(kDotted), std::end(kDotted), q) != std::end(kDotted)) {
        return 7;
    }
    if (std::find(std::begin(kPlain), std::end(kPlain), q) != std::end(kPlain)) {
        return 0;
    }
    return 15;
}

/// How badly the intervals fit a grid of f ms.
std::int64_t GridCost(const std::uint32_t* intervals, std::size_t count, std::int64_t f) {
    std::int64_t cost = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::int64_t t = intervals[k];
        const std::int64_t rest = t % f;
        // Distance in ms to the nearest grid multiple plus the penalty for that multiple. With f =
        // 125, t = 260 is 10 off at q = 2 and costs 100; t = 1125 fits exactly at q = 9 but still
        // costs 15 * 15 = 225.
        const std::int64_t d = std::min(rest, f - rest) + MultiplePenalty((t + f / 2) / f);
        cost += d * d;
    }
    return cost;
}

// Rounds to the nearest ms: with grid 125 and followed 130, 520 becomes 500.
std::uint32_t Rescale(std::uint32_t value, std::int64_t grid, std::int64_t followed) {
    return static_cast<std::uint32_t>((grid * value + followed / 2) / followed);
}

} // namespace

namespace recording {

int ShortestRestLength(int pauseIndex) {
    if (pauseIndex < 1 || pauseIndex > 5) {
        return kNoThreshold;
    }
    return 3 << (5 - pauseIndex);
}

int ShortestDottedLength(int noteIndex) {
    if (noteIndex < 1 || noteIndex > 5) {
        return kNoThreshold;
    }
    // Dividing after the shift keeps index 4 exact (18 / 2 = 9); just index 5 truncates, from 4.5
    // to 4.
    return (9 << (5 - noteIndex)) / 2;
}

int BeatSixteenths(int beatUnit) {
    if (beatUnit < 0 || beatUnit > 3) {
        beatUnit = 2;
    }
    return 1 << (4 - beatUnit);
}

int RecordingGrid(int beatUnit, int beatMs, const std::vector<RecordedEvent>& events) {
    const int beat = BeatSixteenths(beatUnit);
    std::int64_t beatLength = 500;
    if (beatMs > 0) {
        beatLength = beatMs;
    } else if (!events.empty()) {
        beatLength = events.front().interval;
    }
    // Adding half the divisor rounds to nearest: 500 ms with 4 sixteenths gives 125. The floor of
    // 2 covers a first interval of 0 and satisfies the minimum AdaptRecordedTempo checks.
    return static_cast<int>(std::max<std::int64_t>((beatLength + beat / 2) / beat, 2));
}

} // namespace recording

int QuantizeRecordedLength(int length) {
    if (length > kLongestSnapped) {
        return length + (length % 2);
    }
    int best = kQuantizedLengths[0];
    for (const int value : kQuantizedLengths) {
        // The strict comparison over ascending values keeps the shorter on a tie: 15 is 3 away
        // from both 12 and 18 and becomes 12.
        if (std::abs(value - length) < std::abs(best - length)) {
            best = value;
        }
    }
    return best;
}

int FloorPlainLength(int length) {
    for (const int value : kPlainLengths) {
        if (value <= length) {
            return value;
        }
    }
    return kPlainLengths[std::size(kPlainLengths) - 1];
}

RecordedSpelling SpellRecordedPitchClass(int pc, const std::int8_t keyAlterations[7], int tonicPitchClass,
                                         int keyAccidentals, const std::array<std::int8_t, 12>& preference) {
    if (const int letter = FindLetter(pc, keyAlterations, 0); letter >= 0) {
        return {letter, 0};
    }
    const int up = FindLetter(pc, keyAlterations, 1);
    const int down = FindLetter(pc, keyAlterations, -1);
    // Adding 24 keeps the remainder from going negative: pitch class 1 with tonic 2 gives 11.
    const int r = (pc - tonicPitchClass + 24) % 12;
    const int wanted = preference[static_cast<std::size_t>(r)];
    const RecordedSpelling raised{up, 1};
    const RecordedSpelling lowered{down, -1};
    if (up >= 0 && wanted == 1) {
        return raised;
    }
    if (down >= 0 && wanted == -1) {
        return lowered;
    }
    if (up >= 0 && keyAlterations[up] == -1) {
        return raised;
    }
    // In a key that raises C but not B, pitch class 0 could be B raised or C lowered; without a
    // preference, C lowered wins here.
    if (down >= 0 && keyAlterations[down] == 1) {
        return lowered;
    }
    if (up >= 0 && keyAccidentals >= 0) {
        return raised;
    }
    if (down >= 0 && keyAccidentals < 0) {
        return lowered;
    }
    if (up >= 0) {
        return raised;
    }
    if (down >= 0) {
        return lowered;
    }
    // Every pitch class is one step from some letter in any key of at most seven accidentals.
    return {0, 0};
}

EchoPitch SpellEchoPitch(int key, const std::array<std::int8_t, 12>& preference) {
    // Letter and alteration of each pitch class: white keys natural, black keys by their preference.
    static constexpr int kWhiteLetter[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
    static constexpr int kLetterBelow[12] = {0, 0, 0, 1, 0, 0, 3, 0, 4, 0, 5, 0};
    const int pc = key % 12;
    int letter = kWhiteLetter[pc];
    int alteration = 0;
    if (letter < 0) {
        // The preference is indexed by the pitch class itself, not relative to a tonic as in
        // SpellRecordedPitchClass.
        const bool sharp = preference[static_cast<std::size_t>(pc)] == 1;
        letter = kLetterBelow[pc] + (sharp ? 0 : 1);
        alteration = sharp ? 1 : -1;
    }
    // Key 61 gives pitch 0 with alteration 3 when sharp, and pitch 1 with alteration 1 when flat.
    return {key / 12 * 7 + letter - 35, 2 + alteration};
}

int RecordedStaffLine(int key, int effectiveAlteration, int letter, int voice) {
    int line = static_cast<int>(FloorDiv(key - effectiveAlteration, 12)) * 7 + letter - (voice < 2 ? 27 : 15);
    while (line < 0) {
        line += 7;
    }
    while (line > 28) {
        line -= 7;
    }
    return line;
}

void AdaptRecordedTempo(std::vector<RecordedEvent>& events, int grid) {
    constexpr std::size_t kWindow = 6;
    if (events.size() < kWindow || grid < 2) {
        return;
    }
    // The window always reads the intervals as played, never the rescaled ones.
    std::vector<std::uint32_t> played(events.size());
    std::transform(events.begin(), events.end(), played.begin(),
                   [](const RecordedEvent& e) { return e.interval; });
    std::int64_t followed = grid;
    for (std::size_t i = kWindow - 1; i < events.size(); ++i) {
        static constexpr int kCorrections[] = {0, 1, -1, 2, -2, 3, -3};
        // Below 100 ms the table's last two entries, 3 and -3, are left out.
        const std::size_t tried = followed >= 100 ? std::size(kCorrections) : 5;
        std::int64_t bestCost = std::numeric_limits<std::int64_t>::max();
        int best = 0;
        for (std::size_t k = 0; k < tried; ++k) {
            const std::int64_t f = followed + kCorrections[k];
            // Keeps the followed grid at 2 or more, so GridCost and Rescale never divide by zero.
            if (f <= 1) {
                continue;
            }
            const std::int64_t cost = GridCost(&played[i + 1 - kWindow], kWindow, f);
            // Zero is tried first and smaller corrections before larger, so on equal cost the grid
            // stays put or moves least.
            if (cost < bestCost) {
                bestCost = cost;
                best = kCorrections[k];
            }
        }
        // The correction carries over to later events, letting the grid drift step by step, and
        // must precede the rescaling of this event. The first five events keep their times.
        followed += best;
        events[i].held = Rescale(events[i].held, grid, followed);
        events[i].interval = Rescale(events[i].interval, grid, followed);
    }
}
