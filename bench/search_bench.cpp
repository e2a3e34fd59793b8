// Speed of the voicing search on synthetic pieces: a cadential progression repeated under a melody of
// its chord tones, phrased every eight harmonies, voiced in four parts.
#include "engine/context/Satzkontext.h"
#include "engine/search/Akkordaussetzung.h"
#include "model/options/KompPar.h"
#include "model/ranges/Ambitus.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr int kUnitsPerHarmony = 12; // one harmony per quarter
constexpr int kHarmoniesPerPhrase = 8;
constexpr int kCMajorIndex = 7;

struct Chord {
    int functionType; // 1 tonic, 2 subdominant, 3 dominant
    Note melody;      // a chord tone in the soprano's range
};

// I IV V I | I V I IV ... as two four-chord cadences per phrase; the melody moves by step or third.
constexpr std::array<Chord, kHarmoniesPerPhrase> kProgression = {{
    {1, Note{3, 4, 0, 0}},
    {2, Note{4, 4, 0, 0}},
    {3, Note{2, 4, 0, 0}},
    {1, Note{3, 4, 0, 0}},
    {1, Note{5, 4, 0, 0}},
    {2, Note{6, 4, 0, 0}},
    {3, Note{7, 3, 0, 0}},
    {1, Note{1, 4, 0, 0}},
}};

// A working context of `count` harmonies built without a document.
std::unique_ptr<Satzkontext> MakePiece(int count) {
    auto context = std::make_unique<Satzkontext>();
    context->tonleiter = Tonleiter{0, 0, 0};
    context->schema = 0;
    context->akkordschema.SetSchema(0).Build(0);
    context->schritt = kUnitsPerHarmony;
    for (int i = 0; i < count; ++i) {
        const Chord& chord = kProgression[static_cast<std::size_t>(i % kHarmoniesPerPhrase)];
        Harmonie symbol;
        symbol.tonartindex = kCMajorIndex;
        symbol.function_type = static_cast<uint8_t>(chord.functionType);
        symbol.alt1 = 1;
        symbol.alt2 = 1;
        Harmonie harmonie;
        harmonie.zeit = i * kUnitsPerHarmony;
        harmonie.SetFromFunktion(context->akkordschema, context->tonleiter, symbol);
        context->harmonien.Add(harmonie);
        Parameter record;
        record.Harmonie = harmonie;
        record.Choralton[0] = chord.melody;
        const int inPhrase = i % kHarmoniesPerPhrase;
        record.Phrasenposition =
            static_cast<int8_t>(inPhrase >= kHarmoniesPerPhrase - 4 ? kHarmoniesPerPhrase - inPhrase
                                : inPhrase < 2                      ? -(inPhrase + 1)
                                                                    : 0);
        context->parameter.Add(record);
        if (inPhrase == 0) {
            context->phrasen.Add(static_cast<uint32_t>(harmonie.zeit));
        }
    }
    const int length = count * kUnitsPerHarmony;
    context->phrasen.Add(static_cast<uint32_t>(length));
    context->start = 0;
    context->ende = length;
    context->laenge = length;
    return context;
}

// Voices the whole piece once per iteration; reports the time per harmony.
void BM_VoicingSearch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::unique_ptr<Satzkontext> piece = MakePiece(count);
    const TonsatzAmbitus ranges;
    const KompPar komp;
    for (auto _ : state) {
        Akkordaussetzung search;
        const int result = search.Realise(piece.get(), komp, ranges, 0, piece->ende, 4, false);
        benchmark::DoNotOptimize(result);
    }
    state.counters["time_per_harmony"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VoicingSearch)->Arg(50)->Arg(200)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
