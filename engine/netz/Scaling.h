// Linear and threshold scaling of single entries of a network's input or output vector.
#pragma once

#include <deque>
#include <span>

/// One scaling of the value at `position` (1-based) of a vector. Types:
/// 0: a·v when v > 0, else b·v;  1: a·v + b;  2: 0 when v <= a, 1 when v >= b, else 0.5;
/// 3: -1 when v <= a, 1 when v >= b, else 0;  4: b·v inside [-a, a], continued outside with slope c.
/// Other types leave the value as it is.
struct Scaling {
    int type = 0;
    int position = 1;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;

    bool operator==(const Scaling&) const = default;
};

/// The scalings of one vector in list order; a new entry goes to the front.
using ScalingList = std::deque<Scaling>;

/// Scales `values` in place by every entry of the list, in list order. Entries whose position lies
/// outside the vector are passed over.
void ApplyScaling(const ScalingList& list, std::span<float> values);

/// Carries errors back through the scaling: each entry multiplies the error at its position by the
/// slope of its scaling. Type 0 takes its slope from the error's sign (a for e >= 0, else b); type 1
/// has slope a; type 4 has slope b where the scaled value lay inside [-a, a] and c outside, so
/// `scaledFrom` must hold the vector as it was before ApplyScaling. Types 2, 3 and others pass the
/// error unchanged.
void ApplyScalingDerivative(const ScalingList& list, std::span<float> errors,
                            std::span<const float> scaledFrom);
