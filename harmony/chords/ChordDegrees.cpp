// Adding, changing, removing and rotating chord degrees, and stacking them into chord slots.
#include "harmony/chords/ChordDegrees.h"

#include "harmony/chords/KeyLetters.h"
#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

// Labels seven apart share a class: 2 and 9 both give 1.
int DegreeClass(int label) {
    return WrapModulo(label - 1, 7);
}

// Degrees 1-2, 3-4, 5-6, ... share a pair: a suspension stands for the tone it replaces.
int DegreePair(int label) {
    // Unlike classes, pairs do not fold octaves: 2 lies in pair 0, 9 in pair 4.
    return (label - 1) / 2;
}

} // namespace

ChordDegrees::ChordDegrees(const std::array<Degree, ChordSlots::kSlotCount>& start, int used)
    : slots_(start) {
    SetCount(used);
}

void ChordDegrees::SetCount(int count) {
    count_ = std::clamp(count, 0, ChordSlots::kSlotCount);
}

ChordDegrees::Degree& ChordDegrees::At(int index) {
    VARNEL_ASSERT(index >= 0 && index < ChordSlots::kSlotCount);
    // The clamp keeps the access inside the array even if execution continues past the assertion.
    // The limit is the slot count, not `count_`, so entries beyond the used ones can be reached.
    return slots_[Index(std::clamp(index, 0, ChordSlots::kSlotCount - 1))];
}

const ChordDegrees::Degree& ChordDegrees::At(int index) const {
    VARNEL_ASSERT(index >= 0 && index < ChordSlots::kSlotCount);
    return slots_[Index(std::clamp(index, 0, ChordSlots::kSlotCount - 1))];
}

int ChordDegrees::FindLabel(int label) const {
    for (int i = 0; i < count_; ++i) {
        if (slots_[Index(i)].label == label) {
            return i;
        }
    }
    return -1;
}

int ChordDegrees::FindClass(int degreeClass) const {
    for (int i = 0; i < count_; ++i) {
        if (DegreeClass(slots_[Index(i)].label) == degreeClass) {
            return i;
        }
    }
    return -1;
}

bool ChordDegrees::AddChordDegree(int degree, int shift, const Offsets& quality) {
    if (count_ >= ChordSlots::kSlotCount || degree <= 1) {
        return false;
    }
    const int degreeClass = DegreeClass(degree);
    for (int i = 0; i < count_; ++i) {
        const int label = slots_[Index(i)].label;
        // This test precedes the break, so the first larger label is compared too. An unshifted 9
        // is refused beside a 2, whereas a shifted 9 may stand next to a plain one.
        if (shift == 0 && DegreeClass(label) == degreeClass) {
            return false;
        }
        if (label > degree) {
            break;
        }
    }
    return InsertDegree(degree, shift + quality[Index(degreeClass)]);
}

bool ChordDegrees::InsertDegree(int label, int offset) {
    if (count_ >= ChordSlots::kSlotCount) {
        return false;
    }
    int position = 0;
    // With `<=`, a new degree goes behind an existing one with the same label.
    while (position < count_ && slots_[Index(position)].label <= label) {
        ++position;
    }
    // Moving from the end copies each entry before it is overwritten. Inserting 4 into 1, 3, 5, 7
    // gives 1, 3, 4, 5, 7.
    for (int i = count_; i > position; --i) {
        slots_[Index(i)] = slots_[Index(i - 1)];
    }
    slots_[Index(position)] = Degree{label, offset, false};
    ++count_;
    return true;
}

void ChordDegrees::ReplaceChordDegree(int index, int label, int shift, const Offsets& quality) {
    if (index < 0 || index >= count_) {
        return;
    }
    // The slot keeps its position even if the new label breaks the ascending order, and an
    // `unusable` mark is cleared.
    slots_[Index(index)] = Degree{label, shift + quality[Index(DegreeClass(label))], false};
}

void ChordDegrees::RemoveChordDegree(int label) {
    // A label that is not found gives -1, which `RemoveAt` ignores.
    RemoveAt(FindLabel(label));
}

void ChordDegrees::RemoveAt(int index) {
    if (index < 0 || index >= count_) {
        return;
    }
    for (int i = index; i + 1 < count_; ++i) {
        slots_[Index(i)] = slots_[Index(i + 1)];
    }
    --count_;
}

void ChordDegrees::RotateToBass(int bassDegree) {
    if (bassDegree == 0) {
        return;
    }
    int first = FindClass(DegreeClass(bassDegree));
    // Fallback for a suspended tone: with bass 3 and labels 1, 4, 5, no slot has the class of 3,
    // but 4 shares its pair and moves into the bass.
    for (int i = 0; first < 0 && i < count_; ++i) {
        if (DegreePair(slots_[Index(i)].label) == DegreePair(bassDegree)) {
            first = i;
        }
    }
    if (first <= 0) {
        return;
    }
    // Labels 1, 3, 5 with bass 5 become 5, 1, 3. Add degrees before rotating: `InsertDegree`
    // relies on ascending labels and would put a 4 in front of that 5, making it the new bass.
    std::rotate(slots_.begin(), slots_.begin() + first, slots_.begin() + count_);
}

void ChordDegrees::StackChordTones(int rootStep, int root, int modeDegree, const std::array<int, 7>& scale,
                                   ChordSlots& chord) const {
    chord.Clear(static_cast<uint8_t>(WrapModulo(root, 12)));
    const int base = scale[Index(WrapModulo(modeDegree, 7))];
    int used = 0;
    for (int i = 0; i < count_; ++i) {
        const Degree& degree = slots_[Index(i)];
        if (degree.unusable) {
            continue;
        }
        // The scale index wraps without adding an octave, so the sum may be an octave off until
        // `WrapAlteration` is applied. For the third of A major (root 9, mode degree 0), 9 + 4 - 0
        // = 13 against the natural C at 0 ends as alteration 1, C sharp.
        const int semitones = root + scale[Index(WrapModulo(modeDegree + degree.label - 1, 7))] - base;
        const int step = WrapModulo(rootStep + degree.label - 1, 7);
        chord.steps[Index(used)] = step;
        chord.alterations[Index(used)] =
            WrapAlteration(semitones + degree.offset - kMajorSemitones[Index(step)]);
        // The clamp makes the label fit its byte and keeps a used slot from carrying the free
        // label -1.
        chord.labels[Index(used)] = static_cast<int8_t>(std::clamp(degree.label, 0, 127));
        // Counted apart from `i`, so a skipped degree leaves no gap and the used slots stay in
        // front.
        ++used;
    }
}
