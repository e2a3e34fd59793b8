// The chord slots: the common form into which every kind of harmony symbol turns its chord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// A chord as up to five tones, each a letter step, an alteration and a chord-degree label, plus the
/// pitch class of the root. Used slots come first; the first slot is the bass tone. A free slot has
/// step -1, alteration 0 and label -1. A plain value: whoever fills it owns it.
struct ChordSlots {
    static constexpr int kSlotCount = 5;
    static constexpr int kFreeStep = -1;
    static constexpr int8_t kFreeLabel = -1;
    /// The root of a figured-bass chord without a bass note under it.
    static constexpr uint8_t kNoRoot = 255;

    /// Step class of each tone: 0 C, 1 D, 2 E, 3 F, 4 G, 5 A, 6 B; -1 free.
    std::array<int, kSlotCount> steps{kFreeStep, kFreeStep, kFreeStep, kFreeStep, kFreeStep};
    /// Semitones of each tone above the natural note of its step, -5..6; 0 when free.
    std::array<int, kSlotCount> alterations{};
    /// Chord-degree number of each tone above the root (1 root, 3 third, 5 fifth, 7, 9, and 2, 4, 6,
    /// 11, 13 where they stand); for figured bass the interval number above the bass; -1 free.
    std::array<int8_t, kSlotCount> labels{kFreeLabel, kFreeLabel, kFreeLabel, kFreeLabel, kFreeLabel};
    /// Pitch class 0-11 of the root; for figured bass that of the bass note, 255 without one.
    uint8_t root = 0;

    /// Frees every slot and sets the root.
    void Clear(uint8_t rootValue = 0) {
        steps.fill(kFreeStep);
        alterations.fill(0);
        labels.fill(kFreeLabel);
        root = rootValue;
    }

    bool IsUsed(int slot) const {
        return slot >= 0 && slot < kSlotCount && steps[static_cast<std::size_t>(slot)] != kFreeStep;
    }

    /// Number of used slots (they come first).
    int GetUsedCount() const {
        int count = 0;
        while (count < kSlotCount && IsUsed(count)) {
            ++count;
        }
        return count;
    }

    bool operator==(const ChordSlots&) const = default;
};
