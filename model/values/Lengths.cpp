// Note-value tests on lengths in 1/48 units.
#include "model/values/Lengths.h"

namespace {

// True when length = base × 2^k for some k >= 0.
bool IsPowerOfTwoMultiple(int length, int base) {
    // Zero must go here, as it would pass the bit test below.
    if (length <= 0 || length % base != 0) {
        return false;
    }
    const int q = length / base;
    // A power of two has one bit set: 24 over 3 gives 8, and 8 & 7 is 0; 18 gives 6, and 6 & 5 is
    // 4.
    return (q & (q - 1)) == 0;
}

} // namespace

bool IsPlainLength(int length) {
    return IsPowerOfTwoMultiple(length, 3);
}
bool IsDottedLength(int length) {
    return IsPowerOfTwoMultiple(length, 9);
}
bool IsTripletLength(int length) {
    return IsPowerOfTwoMultiple(length, 2);
}
bool IsTripletGroupLength(int length, int barLength) {
    if (length <= 0 || length % 2 != 0) {
        return false;
    }
    const int value = length / 2;
    // The second test admits one and a half bars: with bars of 36, length 108 has value 54.
    const bool wholeBars = barLength > 0 && (value % barLength == 0 || length % (3 * barLength) == 0);
    return IsPlainLength(value) || IsDottedLength(value) || wholeBars;
}

int8_t GetFloatSign(float value) {
    if (value > 0.0f) {
        return 1;
    }
    if (value < 0.0f) {
        return -1;
    }
    // NaN also ends here, failing both comparisons.
    return 0;
}

int8_t GetSign(int value) {
    return static_cast<int8_t>((value > 0) - (value < 0));
}

int ApplyLengthModifier(int length, int modifier) {
    if (modifier > 0 && length <= 47) {
        return length * 2;
    }
    // Odd values such as 9 stay, having no whole half.
    if (modifier < 0 && length > 3 && length % 2 == 0) {
        return length / 2;
    }
    return length;
}
