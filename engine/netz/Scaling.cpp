// Linear and threshold scaling of single entries of a network's input or output vector.
#include "engine/netz/Scaling.h"

#include <cstddef>

namespace {

// Type 4 subtracts an offset outside [-a, a] so the curve has no jump at the bends: with a=1, b=2,
// c=0.5, v=1 gives 2 and v=3 gives 1·1.5 + 0.5·3 = 3.
float ScaleValue(const Scaling& s, float v) {
    switch (s.type) {
    case 0:
        return v > 0.0f ? s.a * v : s.b * v;
    case 1:
        return s.a * v + s.b;
    case 2:
        return v <= s.a ? 0.0f : (v >= s.b ? 1.0f : 0.5f);
    case 3:
        return v <= s.a ? -1.0f : (v >= s.b ? 1.0f : 0.0f);
    case 4:
        if (v > s.a) {
            return s.a * (s.b - s.c) + s.c * v;
        }
        if (v < -s.a) {
            return -s.a * (s.b - s.c) + s.c * v;
        }
        return s.b * v;
    default:
        return v;
    }
}

float ScaleError(const Scaling& s, float e, float scaledFrom) {
    switch (s.type) {
    case 0:
        return e >= 0.0f ? e * s.a : e * s.b;
    case 1:
        return s.a * e;
    case 4:
        // The bounds are tested as in ScaleValue, so a value exactly at a or -a counts as inside
        // and takes slope b.
        return (scaledFrom > s.a || scaledFrom < -s.a) ? e * s.c : e * s.b;
    default:
        return e;
    }
}

// The 0-based index of the entry's position, or nothing when it lies outside a vector of `size`.
bool IndexOf(const Scaling& s, std::size_t size, std::size_t& index) {
    // Testing for positions below 1 first keeps a negative number from turning into a huge size_t
    // in the cast.
    if (s.position < 1 || static_cast<std::size_t>(s.position) > size) {
        return false;
    }
    index = static_cast<std::size_t>(s.position - 1);
    return true;
}

} // namespace

void ApplyScaling(const ScalingList& list, std::span<float> values) {
    for (const Scaling& s : list) {
        std::size_t i = 0;
        if (IndexOf(s, values.size(), i)) {
            // Entries for the same position chain: type 1 with a=2, b=1 listed twice turns 3 into
            // 7 and then 15.
            values[i] = ScaleValue(s, values[i]);
        }
    }
}

void ApplyScalingDerivative(const ScalingList& list, std::span<float> errors,
                            std::span<const float> scaledFrom) {
    for (const Scaling& s : list) {
        std::size_t i = 0;
        if (IndexOf(s, errors.size(), i)) {
            errors[i] = ScaleError(s, errors[i], i < scaledFrom.size() ? scaledFrom[i] : 0.0f);
        }
    }
}
