// The network's forward and backward passes and its two weight-update rules.
#include "engine/netz/Netz.h"
#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>

namespace {

// Runs a layered net in three steps that share state kept in its units and links. Forward loads
// the inputs into units 1 to inputs_ and computes each later unit's net and out, which Backward
// then reads. Backward turns the caller's output error into a delta per unit and adds to each
// link's grad, so several Forward and Backward pairs can build up one gradient. UpdateWeights
// spends that gradient by the chosen rule and sets it back to zero.
std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

bool Netz::Forward(std::span<const float> in, std::span<float> out) {
    if (!VARNEL_ASSERT(N_ > 0 && in.size() >= Index(inputs_) && out.size() >= Index(outputs_))) {
        return false;
    }
    const float* source = in.data();
    if (!inputScale_.empty()) {
        // The raw inputs are kept because Backward takes the scaling derivative at these values;
        // the scaling itself works on a copy, since the caller's span is read-only.
        std::copy_n(in.begin(), inputs_, inputBeforeScaling_.begin());
        std::copy_n(in.begin(), inputs_, scratch_.begin());
        ApplyScaling(inputScale_, scratch_);
        source = scratch_.data();
    }
    for (int i = 0; i < inputs_; ++i) {
        units_[Index(i + 1)].out = source[i];
    }
    ForwardPass();
    // Unit 0 is the bias, so numbers run from 1 to N_: with N_ = 6 and two outputs, the outputs
    // are units 5 and 6.
    const int firstOutput = N_ - outputs_ + 1;
    for (int i = 0; i < outputs_; ++i) {
        out[Index(i)] = units_[Index(firstOutput + i)].out;
    }
    if (!outputScale_.empty()) {
        std::copy_n(out.begin(), outputs_, outputBeforeScaling_.begin());
        ApplyScaling(outputScale_, out.first(Index(outputs_)));
    }
    return true;
}

void Netz::ForwardPass() {
    float exponentialSum = 0.0f;
    // Ascending order matters: a link from a lower-numbered unit reads an output already computed
    // in this pass.
    for (int u = inputs_ + 1; u <= N_; ++u) {
        Unit& unit = units_[Index(u)];
        float net = 0.0f;
        for (const Link& link : unit.links) {
            net += link.weight * units_[Index(link.from)].out;
        }
        unit.net = net;
        // A unit without links gives 0, whatever its activation function would return for a net
        // input of 0.
        unit.out = unit.links.empty() ? 0.0f : ActivationValue(unit.actId, net);
        if (unit.actId == kActExponential) {
            exponentialSum += unit.out;
        }
    }
    // Exponential units make the outputs a normalised exponential (a distribution over the outputs).
    if (exponentialSum > 0.0f) {
        for (int u = N_ - outputs_ + 1; u <= N_; ++u) {
            units_[Index(u)].out /= exponentialSum;
        }
    }
}

// Must follow the Forward of the same pattern. With output scaling, err is changed in place; an
// empty inGrad means the caller wants no input gradient.
bool Netz::Backward(std::span<float> err, std::span<float> inGrad) {
    if (!VARNEL_ASSERT(N_ > 0 && err.size() >= Index(outputs_) &&
                       (inGrad.empty() || inGrad.size() >= Index(inputs_)))) {
        return false;
    }
    if (!outputScale_.empty()) {
        ApplyScalingDerivative(outputScale_, err.first(Index(outputs_)), outputBeforeScaling_);
    }
    const int firstOutput = N_ - outputs_ + 1;
    for (int i = 0; i < outputs_; ++i) {
        units_[Index(firstOutput + i)].error = err[Index(i)];
    }
    BackwardPass();
    if (!inGrad.empty()) {
        for (int i = 0; i < inputs_; ++i) {
            inGrad[Index(i)] = units_[Index(i + 1)].delta;
        }
        if (!inputScale_.empty()) {
            ApplyScalingDerivative(inputScale_, inGrad.first(Index(inputs_)), inputBeforeScaling_);
        }
    }
    return true;
}

void Netz::BackwardPass() {
    // Descending order lets a unit collect the error of the higher-numbered units it feeds before
    // its own delta is taken. Inputs are visited too, as Backward hands out their deltas.
    for (int u = N_; u >= 1; --u) {
        Unit& unit = units_[Index(u)];
        const float delta = ActivationDerivative(unit.actId, unit.net, unit.out) * unit.error;
        unit.delta = delta;
        unit.error = 0.0f;
        for (Link& link : unit.links) {
            Unit& source = units_[Index(link.from)];
            link.grad += delta * source.out;
            source.error += delta * link.weight;
        }
    }
    // The bias unit's error is never used; clearing it keeps it from growing over many passes.
    units_[0].error = 0.0f;
}

void Netz::UpdateWeights() {
    if (updateId_ == kRprop) {
        UpdateRprop();
    } else {
        UpdateBackpropagation();
    }
}

void Netz::UpdateBackpropagation() {
    const float rate = params_[0];
    const float momentum = params_[1];
    const float decay = params_[2];
    for (int u = inputs_ + 1; u <= N_; ++u) {
        for (Link& link : units_[Index(u)].links) {
            // With rate 0.1, grad 2, momentum 0.5, last step 0.2 and no decay, the step is -0.2 +
            // 0.1 = -0.1. Decay is not multiplied by the rate.
            const float s = -rate * link.grad + momentum * link.step - decay * link.weight;
            link.step = s;
            link.weight += s;
            link.grad = 0.0f;
        }
    }
}

void Netz::UpdateRprop() {
    // The same slot holds the momentum under the other rule, so parameters do not carry over
    // between rules.
    const float maxStep = params_[1];
    const float decay = params_[2];
    for (int u = inputs_ + 1; u <= N_; ++u) {
        for (Link& link : units_[Index(u)].links) {
            const float g = decay * link.weight + link.grad;
            const float s = link.step * g;
            if (s < 0.0f) {
                // The gradient kept its sign (the last step went against it): grow the step.
                link.updateValue = std::min(1.2f * link.updateValue, maxStep);
                // The step runs against the gradient: an updateValue of 0.1 grows to 0.12, and a
                // positive g gives a step of -0.12.
                link.step = g > 0.0f ? -link.updateValue : link.updateValue;
            } else if (s > 0.0f) {
                // The sign changed: the last step went too far. No backtracking, only a smaller step.
                link.step = 0.0f;
                // The zero step makes the next product s zero, so the next update moves by this
                // halved value without growing it first. The floor keeps the value from shrinking
                // to nothing.
                link.updateValue = std::max(0.5f * link.updateValue, 0.000001f);
            } else if (g > 0.0f) {
                link.step = -link.updateValue;
            } else if (g < 0.0f) {
                link.step = link.updateValue;
            } else {
                link.step = 0.0f;
            }
            link.weight += link.step;
            link.grad = 0.0f;
        }
    }
}
