// Speed of the network library on a harmonic-function net of the size the classical style uses.
#include "engine/netz/Netz.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr int kInputs = 324;
constexpr int kHidden = 60;
constexpr int kOutputs = 49;
constexpr int kPatterns = 10000;

Netz MakeHfNet() {
    Netz net;
    net.create_layers(std::array{kInputs, kHidden, kOutputs});
    net.connect_layers();
    net.SetRandomSeed(0);
    net.init_weights(0, 0.5f);
    Netz::Params p{0.0f, 0.0f, 0.001f};
    net.set_update_f(Netz::kRprop, p);
    return net;
}

// Sparse binary inputs, as the encoders make them (about one value in ten set), and one-hot targets.
struct Patterns {
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> targets;
};

Patterns MakePatterns(int count) {
    platform::RandomGenerator random(1);
    Patterns patterns;
    for (int i = 0; i < count; ++i) {
        std::vector<float> input(kInputs);
        for (float& value : input) {
            value = random.Next() % 10 == 0 ? 1.0f : 0.0f;
        }
        std::vector<float> target(kOutputs, 0.0f);
        target[static_cast<std::size_t>(random.Next() % kOutputs)] = 1.0f;
        patterns.inputs.push_back(std::move(input));
        patterns.targets.push_back(std::move(target));
    }
    return patterns;
}

void BM_NetzForward(benchmark::State& state) {
    Netz net = MakeHfNet();
    const Patterns patterns = MakePatterns(64);
    std::vector<float> out(kOutputs);
    std::size_t i = 0;
    for (auto _ : state) {
        net.Forward(patterns.inputs[i++ % patterns.inputs.size()], out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_NetzForward);

void BM_NetzRpropEpoch(benchmark::State& state) {
    Netz net = MakeHfNet();
    const Patterns patterns = MakePatterns(kPatterns);
    std::vector<float> out(kOutputs);
    std::vector<float> err(kOutputs);
    for (auto _ : state) {
        for (std::size_t p = 0; p < patterns.inputs.size(); ++p) {
            net.Forward(patterns.inputs[p], out);
            for (std::size_t k = 0; k < out.size(); ++k) {
                err[k] = out[k] - patterns.targets[p][k];
            }
            net.Backward(err, {});
        }
        net.UpdateWeights();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPatterns);
}
BENCHMARK(BM_NetzRpropEpoch)->Unit(benchmark::kMillisecond);

} // namespace
