// The document's key: signed accidentals of the signature and the mode.
#pragma once

#include <cstdint>

/// A key as the number of sharps (> 0) or flats (< 0) of its signature, -7..7, and a minor flag.
/// The key index 0-29 is accidentals + 7, plus 15 in minor. Default: C major.
struct Tonart {
    int accidentals = 0;
    uint8_t minor = 0;

    Tonart() = default;
    Tonart(int accidentalCount, bool isMinor) : accidentals(accidentalCount), minor(isMinor ? 1 : 0) {}

    void CopyFrom(const Tonart& other) { *this = other; }
    int GetIndex() const { return accidentals + 7 + (minor ? 15 : 0); }
    void SetIndex(int index);

    bool operator==(const Tonart& other) const {
        return accidentals == other.accidentals && (minor != 0) == (other.minor != 0);
    }
    bool operator!=(const Tonart& other) const { return !(*this == other); }
};
