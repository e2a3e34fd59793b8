// The rules of note entry at the caret.
#include "view/entry/NoteEntryRules.h"

#include "model/values/Lengths.h"

#include <bit>

namespace entry {

namespace {

constexpr int kWholeNote = 1;
constexpr int kSixteenthNote = 5;
constexpr int kWholeRest = 6;
constexpr int kSixteenthRest = 10;
constexpr int kRestOffset = kWholeRest - kWholeNote;

/// Staff lines of the letters A to H in the treble staff (C = 8, middle C).
constexpr int kLetterLines[] = {13, 14, 8, 9, 10, 11, 12, 14};
/// The upper staff's lines stand five steps above the same letter on the lower staff.
constexpr int kLowerStaffOffset = 5;
constexpr int kStepsPerOctave = 7;

} // namespace

bool IsNoteValue(int value) {
    return value >= kWholeNote && value <= kSixteenthNote;
}

bool IsRestValue(int value) {
    return value >= kWholeRest && value <= kSixteenthRest;
}

int NoteValueLength(int value) {
    if (IsRestValue(value)) {
        value -= kRestOffset;
    }
    if (!IsNoteValue(value)) {
        return 0;
    }
    return 3 << (kSixteenthNote - value);
}

std::optional<int> LetterStaffLine(int key, int voice, int octaveShift, bool shift) {
    if (key < 'A' || key > 'H') {
        return std::nullopt;
    }
    int line = kLetterLines[key - 'A'];
    if (voice == 2 || voice == 3) {
        line += kLowerStaffOffset;
    }
    line += kStepsPerOctave * octaveShift;
    if (shift) {
        line += kStepsPerOctave;
    }
    return line;
}

int NoteEntryLength(int value, bool dotted, int modifier) {
    int length = NoteValueLength(value);
    if (dotted) {
        length += length / 2;
    }
    return ApplyLengthModifier(length, modifier);
}

int RestEntryLength(int value, bool dotted, int modifier) {
    // The modifier comes before the dot; the plain values above 3 are all even, so halving any of
    // them is the note entry's rule too.
    int length = ApplyLengthModifier(NoteValueLength(value), modifier);
    if (dotted) {
        length += length / 2;
    }
    return length;
}

int AdvanceDottedPair(DottedPair& pair, int noteValue, int length) {
    if (pair.armed) {
        pair.armed = false;
        if (length > 0 && IsDottedLength(length)) {
            const int c = kSixteenthNote - std::countr_zero(static_cast<unsigned>(length));
            if (c >= kWholeNote && c <= kSixteenthNote) {
                pair.secondNote = true;
                return IsRestValue(noteValue) ? c + kRestOffset : c;
            }
        }
        return noteValue;
    }
    if (pair.secondNote) {
        pair.secondNote = false;
        if ((noteValue >= 2 && noteValue <= kSixteenthNote) ||
            (noteValue >= 7 && noteValue <= kSixteenthRest)) {
            return noteValue - 1;
        }
    }
    return noteValue;
}

int ShortenedLength(int length) {
    if (length == 6) {
        return 3;
    }
    if (length <= 6) {
        return length;
    }
    for (const int v : {6, 12, 24, 48, 96}) {
        if (length == v) {
            return 3 * v / 4;
        }
        if (length < v) {
            return v / 2;
        }
    }
    return length;
}

int LengthenedLength(int length) {
    if (length == 3) {
        return 6;
    }
    if (length < 4 || length > 48) {
        return length;
    }
    for (const int v : {3, 6, 12, 24, 48, 96}) {
        if (length == v) {
            return 3 * v / 2;
        }
        if (length < v) {
            return v;
        }
    }
    return length;
}

} // namespace entry
