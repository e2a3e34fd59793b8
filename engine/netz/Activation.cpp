// The activation functions of the network's units and their derivatives.
#include "engine/netz/Activation.h"

#include <algorithm>
#include <cmath>

namespace {

// The standard double-precision functions, narrowed to the float the network stores.
float FloatExp(float x) {
    return static_cast<float>(std::exp(static_cast<double>(x)));
}

float FloatTanh(float x) {
    return static_cast<float>(std::tanh(static_cast<double>(x)));
}

float FloatCosh(float x) {
    return static_cast<float>(std::cosh(static_cast<double>(x)));
}

} // namespace

bool IsActivationId(int id) {
    // The range test relies on the identifiers being consecutive; one added after the last must
    // also move the upper bound.
    return id >= kActLogistic && id <= kActExponential;
}

float ActivationValue(int id, float net) {
    switch (id) {
    case kActLogistic:
        // The clamp bounds the exponential at e^16, about 8.9 million, so even a very negative net
        // input gives about 1.1e-7 and not 0.
        return 1.0f / (1.0f + FloatExp(-std::clamp(net, -16.0f, 16.0f)));
    case kActSymmetricLogistic:
        return 2.0f / (1.0f + FloatExp(-2.0f * std::clamp(net, -7.0f, 7.0f))) - 1.0f;
    case kActTanh:
        return FloatTanh(std::clamp(net, -16.0f, 16.0f));
    case kActExponential:
        return FloatExp(-net);
    default:
        return net;
    }
}

float ActivationDerivative(int id, float net, float out) {
    switch (id) {
    case kActLogistic:
        // The slope peaks at 0.25 for an output of 0.5 and shrinks towards 0 at both ends.
        return out * (1.0f - out);
    case kActSymmetricLogistic:
        return 1.0f - out * out;
    case kActTanh: {
        // This case works from `net` and ignores `out`; at net input 0, c is 1 and so is the
        // derivative.
        const float c = FloatCosh(net);
        return 1.0f / (c * c);
    }
    default:
        return 1.0f;
    }
}
