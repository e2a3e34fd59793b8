// Speed of the part-writing rules on the candidate pairs a voicing search rates.
#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/rules/Akkord.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr int kCandidatesPerHarmony = 1000; // 1000 x 1000 = one million pairs per run
const Tonleiter kCMajor{0, 0, 0};

// Lowest and highest semitone number of each voice, soprano to bass.
constexpr std::array<std::array<int, 2>, 4> kRanges = {{{55, 84}, {48, 76}, {43, 69}, {31, 62}}};

Note MakeNote(int degree, int octave) {
    return Note{static_cast<int8_t>(degree), static_cast<int8_t>(octave), 0, 0};
}

Akkordtoene MakeTones(const std::vector<int>& degrees) {
    Akkordtoene tones;
    for (std::size_t k = 0; k < degrees.size(); ++k) {
        tones.toene[k] = MakeNote(degrees[k], Akkordtoene::kToneOctave);
    }
    tones.anzahl = static_cast<uint8_t>(degrees.size());
    return tones;
}

// Every voicing of the chord tones inside the ranges (the bass on the root), soprano choices
// outermost, as the search enumerates them; the first `limit` are kept.
std::vector<Akkord> Enumerate(const Akkordtoene& tones, std::size_t limit) {
    std::vector<std::vector<Note>> choices(4);
    for (std::size_t v = 0; v < 4; ++v) {
        for (int octave = 0; octave < 9; ++octave) {
            for (int k = 0; k < tones.anzahl; ++k) {
                if (v == 3 && k != tones.basston) {
                    continue;
                }
                const Note note = MakeNote(tones.toene[static_cast<std::size_t>(k)].degree, octave);
                const int s = note.GetSemitone(kCMajor);
                if (s >= kRanges[v][0] && s <= kRanges[v][1]) {
                    choices[v].push_back(note);
                }
            }
        }
    }
    std::vector<Akkord> result;
    for (const Note& s : choices[0]) {
        for (const Note& a : choices[1]) {
            for (const Note& t : choices[2]) {
                for (const Note& b : choices[3]) {
                    if (result.size() == limit) {
                        return result;
                    }
                    Akkord chord;
                    chord.toene = {s, a, t, b, Note{}};
                    result.push_back(chord);
                }
            }
        }
    }
    return result;
}

struct Lattice {
    Akkordschema table;
    Harmonie previousHarmonie;
    Akkordtoene currentTones = MakeTones({1, 3, 5});
    std::vector<Akkord> previous = Enumerate(MakeTones({5, 7, 2, 4}), kCandidatesPerHarmony);
    std::vector<Akkord> current = Enumerate(currentTones, kCandidatesPerHarmony);

    Lattice() {
        table.SetSchema(Akkordschema::kBaroque).Build(0);
        previousHarmonie.schemaeintrag = 1; // the dominant seventh
    }
};

const Lattice& GetLattice() {
    static const Lattice lattice;
    return lattice;
}

// Rates every pair of candidates of two harmonies, keeping the cheapest as the search does, and
// reports pairs per second and the time per pair.
template <typename RatePair>
void RunPairs(benchmark::State& state, RatePair ratePair) {
    const Lattice& lattice = GetLattice();
    std::vector<Akkord> current = lattice.current;
    for (auto _ : state) {
        float best = 1000000.0f;
        for (Akkord& candidate : current) {
            for (const Akkord& previous : lattice.previous) {
                const float cost = ratePair(candidate, previous, lattice);
                best = cost < best ? cost : best;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    const auto pairs = state.iterations() * static_cast<int64_t>(current.size() * lattice.previous.size());
    state.SetItemsProcessed(pairs);
    state.counters["ns_per_pair"] = benchmark::Counter(
        static_cast<double>(pairs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The search's inner loop: all transition rules of a pair in one call.
void BM_TransitionCostPerPair(benchmark::State& state) {
    RunPairs(state, [](Akkord& c, const Akkord& p, const Lattice& lattice) {
        return c.TransitionCost(p, kCMajor, 0, lattice.previousHarmonie, lattice.table, false, 0);
    });
}
BENCHMARK(BM_TransitionCostPerPair)->Unit(benchmark::kMillisecond);

// The same pairs with the eight rules called one by one, each working out the semitones itself.
void BM_TransitionRulesOneByOnePerPair(benchmark::State& state) {
    RunPairs(state, [](Akkord& c, const Akkord& p, const Lattice& lattice) {
        float cost = c.RateLeaps(p, kCMajor, 0);
        cost += c.RateParallels(p, kCMajor, Akkordschema::kBaroque, false);
        cost += c.RateResolution(p, kCMajor, lattice.previousHarmonie, lattice.table);
        cost += c.RateCrossRelation(p, Akkordschema::kBaroque);
        cost += c.RateMotion(p, kCMajor, 0, 0);
        cost += c.RateDirection(p, kCMajor, 0);
        cost += c.RateActivity(p, kCMajor, 0);
        cost += c.RateHiddenParallels(p, kCMajor);
        return cost;
    });
}
BENCHMARK(BM_TransitionRulesOneByOnePerPair)->Unit(benchmark::kMillisecond);

// The single-chord rules, once per candidate.
void BM_VerticalCost(benchmark::State& state) {
    const Lattice& lattice = GetLattice();
    std::vector<Akkord> current = lattice.current;
    for (auto _ : state) {
        float total = 0.0f;
        for (Akkord& candidate : current) {
            total += candidate.VerticalCost(kCMajor, lattice.currentTones, Akkordschema::kBaroque, 0, 4, 0);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(current.size()));
}
BENCHMARK(BM_VerticalCost);

} // namespace
