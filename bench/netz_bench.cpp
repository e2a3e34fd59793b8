// Speed of the network library on a harmonic-function net of the size the classical style uses, and of
// loading network files of about 15 MiB: one as the program saves it, one whose "connect_units" lines
// go round the units, so that every line links another unit than the one before, and one whose unit
// lines give the weights of links such lines made before.
#include "engine/netz/Netz.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <sstream>
#include <string>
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

// The files of the loading benchmarks are about 15 MiB each, near the largest net a style file may carry:
// 19 units linked from 50,000 inputs.
constexpr int kLoadInputs = 50000;
constexpr int kLoadOutputs = 19;

// A net as Save writes it: every output linked from the bias and every input, one weights line each.
std::string SavedNetText() {
    Netz net;
    net.create_layers(std::array{kLoadInputs, kLoadOutputs});
    net.connect_layers();
    net.SetRandomSeed(0);
    net.init_weights(0, 0.5f);
    return net.SaveText();
}

// The same kind of net written with "connect_units" lines of one link each, the targets going round the
// outputs, until the file is as large as the saved one; every output gets its bias link last, so that no
// unit is left with fewer links than the others.
std::string AlternatingConnectText(std::size_t bytes) {
    std::string text = "topology: " + std::to_string(kLoadInputs) + " " + std::to_string(kLoadOutputs) + "\n";
    text += "init_weights 0 0.5\n";
    const int first = kLoadInputs + 1;
    // Whole rounds only: every output ends with as many links as the others.
    for (int from = 1; text.size() < bytes && from <= kLoadInputs; ++from) {
        for (int o = 0; o < kLoadOutputs; ++o) {
            text += "connect_units " + std::to_string(first + o) + " " + std::to_string(from) + "\n";
        }
    }
    for (int o = 0; o < kLoadOutputs; ++o) {
        text += "connect_units " + std::to_string(first + o) + " 0\n";
    }
    return text;
}

// The saved net's unit lines after "connect_units" lines that link every output from the first inputs,
// going round the outputs: each weights line then gives weights to links another unit's line did not make.
std::string ConnectThenUnitLinesText() {
    const std::string saved = SavedNetText();
    const std::size_t units = saved.find("\n\n# Connection");
    std::string text = saved.substr(0, units + 1);
    const int first = kLoadInputs + 1;
    for (int from = 1; from <= kLoadInputs / 10; ++from) {
        for (int o = 0; o < kLoadOutputs; ++o) {
            text += "connect_units " + std::to_string(first + o) + " " + std::to_string(from) + "\n";
        }
    }
    return text + saved.substr(units + 1);
}

void LoadText(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        std::istringstream in(text);
        Netz net;
        const int result = net.LoadStream(in, "bench.net");
        benchmark::DoNotOptimize(result);
        if (result != Netz::kOk) {
            state.SkipWithError("the file was refused");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["MiB"] = static_cast<double>(text.size()) / (1 << 20);
}

void BM_NetzLoadSaved(benchmark::State& state) {
    LoadText(state, SavedNetText());
}
BENCHMARK(BM_NetzLoadSaved)->Unit(benchmark::kMillisecond);

void BM_NetzLoadAlternatingConnectLines(benchmark::State& state) {
    LoadText(state, AlternatingConnectText(SavedNetText().size()));
}
BENCHMARK(BM_NetzLoadAlternatingConnectLines)->Unit(benchmark::kMillisecond);

void BM_NetzLoadUnitLinesAfterConnectLines(benchmark::State& state) {
    LoadText(state, ConnectThenUnitLinesText());
}
BENCHMARK(BM_NetzLoadUnitLinesAfterConnectLines)->Unit(benchmark::kMillisecond);

} // namespace
