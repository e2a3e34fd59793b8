// Bar and beat lengths of a time signature, and carrying lengths between time signatures.
#include "model/values/Taktart.h"

Taktart Taktart::FromSignature(int numerator, int denominator) {
    if (numerator == -1) {
        return Taktart{4, 4};
    }
    if (numerator == -2) {
        return Taktart{2, 2};
    }
    return Taktart{numerator, denominator};
}

int Taktart::GetBarLength16() const {
    return denominator != 0 ? numerator * 16 / denominator : 0;
}

int Taktart::GetBarLength48() const {
    return denominator != 0 ? numerator * 48 / denominator : 0;
}

int Taktart::GetBeatLength16() const {
    if (denominator == 0) {
        return 0;
    }
    const int beat = 16 / denominator;
    if (denominator == 8 && numerator % 3 == 0 && numerator != 3) {
        return 3 * beat;
    }
    return beat;
}

int Taktart::ScaleLength(int length16, const Taktart& other, int grid) const {
    // A time signature with a zero beat or bar (a denominator above 16, or 0) cannot be divided by:
    // such a length is carried unchanged and rounded to single sixteenths.
    const int otherBeat = other.GetBeatLength16();
    if (grid <= 0 || otherBeat <= 0 || length16 % otherBeat != 0) {
        grid = 1;
    }
    const int otherBar = other.GetBarLength16();
    const int s = otherBar != 0 ? length16 * GetBarLength16() / otherBar : length16;
    const int down = (s / grid) * grid;
    const int up = down + grid;
    if (up - s > s - down && down != 0) {
        return down;
    }
    return up;
}
