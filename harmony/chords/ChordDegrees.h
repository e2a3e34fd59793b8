// A chord under construction: the degrees of its tones before they are spelled into chord slots.
#pragma once

#include "harmony/chords/ChordSlots.h"

#include <array>

/// The used slots of a chord being built, each a chord-degree label and an alteration offset against
/// the quality scale; at most five. The function-theory and jazz computations build one, move a degree
/// into the bass and stack it onto a root (`StackChordTones`) to get the chord slots. A plain value.
class ChordDegrees {
public:
    /// Semitone offsets of the degree classes 0-6 (degrees 1-7) against the major scale.
    using Offsets = std::array<int, 7>;

    struct Degree {
        int label = 0;
        int offset = 0;
        /// The tone asked for an alteration that does not exist: it is left out of the chord.
        bool unusable = false;
    };

    /// Starts with the given labels and offsets; `used` of them count.
    ChordDegrees(const std::array<Degree, ChordSlots::kSlotCount>& start, int used);

    int GetCount() const { return count_; }
    /// Sets how many of the slots count; the entries beyond keep their values.
    void SetCount(int count);
    Degree& At(int index);
    const Degree& At(int index) const;
    /// Index of the first used slot with this label, or -1.
    int FindLabel(int label) const;
    /// Index of the first used slot whose degree class ((label - 1) mod 7) is the given one, or -1.
    int FindClass(int degreeClass) const;

    /// Adds degree d with shift s before the first slot with a larger label, unless five slots are used,
    /// d is at most 1, or (s being 0) a slot up to that point already has d's degree class. The offset
    /// is s plus the quality's offset of d's class. Returns true when the degree was added.
    bool AddChordDegree(int degree, int shift, const Offsets& quality);
    /// Inserts a degree with exactly this offset before the first slot with a larger label; false when
    /// five slots are used.
    bool InsertDegree(int label, int offset);
    /// Gives slot `index` the label and the offset s plus the quality's offset of its class.
    void ReplaceChordDegree(int index, int label, int shift, const Offsets& quality);
    /// Removes the first used slot with this label, closing the gap.
    void RemoveChordDegree(int label);
    /// Removes the used slot at the index, closing the gap.
    void RemoveAt(int index);

    /// Rotates the used slots, keeping their cyclic order, so that degree b (not 0) comes first: the
    /// first slot of b's degree class, else the first whose label lies in b's pair (1-2, 3-4, ...).
    /// Without such a slot nothing changes.
    void RotateToBass(int bassDegree);

    /// Spells the used slots above a root: a slot's semitones are the root plus the interval of the
    /// quality scale read from mode degree m, its step counts from the root step. Unusable slots are
    /// left out; used slots come first in the result. The root of the result is `root`.
    void StackChordTones(int rootStep, int root, int modeDegree, const std::array<int, 7>& scale,
                         ChordSlots& chord) const;

private:
    std::array<Degree, ChordSlots::kSlotCount> slots_;
    int count_ = 0;
};
