// The activation functions of the network's units and their derivatives.
#pragma once

/// Identifiers of the activation functions, as stored in the network file.
enum ActivationId : short {
    kActLogistic = 0,          ///< 1 / (1 + e^-x), x clamped to [-16, 16]
    kActSymmetricLogistic = 1, ///< 2 / (1 + e^-2x) - 1, x clamped to [-7, 7]
    kActIdentity = 2,          ///< x (the input units' function)
    kActTanh = 3,              ///< tanh x, x clamped to [-16, 16]
    kActExponential = 4,       ///< e^-x, normalised over the net's exponential units after each pass
};

/// True for the five identifiers above.
bool IsActivationId(int id);

/// The output of a unit with function `id` and net input `net`.
float ActivationValue(int id, float net);

/// The factor the backward pass multiplies a unit's error with: the derivative written in terms of the
/// unit's output where that is possible, 1 for the identity and the exponential (the latter on purpose:
/// the exponential is meant for normalised output layers, whose error is taken as it is).
float ActivationDerivative(int id, float net, float out);
