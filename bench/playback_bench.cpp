// Benchmark of one playback tick on a long score, with the playback library (no audio output) behind it.
// Its own program: it counts every allocation of the program's code, so that "no allocation in a tick"
// is shown by a figure.
#include "bench/CountedAllocations.h"
#include "bench/PlaybackBenchSetup.h"
#include "document/CVarnelDoc.h"
#include "document/playback/ScorePlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

/// A timer that never runs: the benchmark calls the ticks.
class IdleTimer : public TickTimer {
public:
    bool Start(std::chrono::milliseconds, std::function<void()>) override { return true; }
    void Stop() override {}
};

/// Four voices of quarters and eighths with bar lines and repeats, 2000 bars long (12000 elements a
/// voice).
std::unique_ptr<CVarnelDoc> LongScore() {
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    doc->SetBusy(true);
    constexpr int kBars = 2000;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        int i = 0;
        for (int bar = 0; bar < kBars; ++bar) {
            for (int beat = 0; beat < 4; ++beat) {
                const int length = (v + beat) % 2 == 0 ? 12 : 6;
                for (int t = 0; t < 12; t += length, ++i) {
                    doc->InsertNote(v, i, (i * 5) % 12, 0, 8 + (i % 7), length, false, 0);
                }
            }
        }
    }
    for (int bar = 1; bar < kBars; ++bar) {
        doc->InsertTaktstrich(static_cast<unsigned>(bar * 48),
                              bar % 8 == 4   ? CTaktstrich::kRepeatEnd
                              : bar % 8 == 0 ? CTaktstrich::kRepeatBegin
                                             : CTaktstrich::kPlain,
                              false);
    }
    doc->SetBusy(false);
    return doc;
}

void BM_PlaybackTick(benchmark::State& state) {
    PlaybackBenchApp app;
    auto doc = LongScore();
    auto player = std::make_unique<ScorePlayer>(*doc, app.app, std::make_unique<IdleTimer>());
    ScorePlayer& playing = *player;
    doc->SetPlaybackSession(std::move(player));
    if (!playing.StartPlay(nullptr, nullptr, 0)) {
        state.SkipWithError("playback did not start (is the playback library built?)");
        return;
    }
    long long ticks = 0;
    long long allocations = 0;
    long long before = CountedAllocations();
    for (auto _ : state) {
        playing.Playing();
        ++ticks;
        if (!doc->IsPlaying()) {
            // The end of the score (its log line) and the new start are not ticks.
            state.PauseTiming();
            allocations += CountedAllocations() - before;
            playing.StartPlay(nullptr, nullptr, 0);
            before = CountedAllocations();
            state.ResumeTiming();
        }
    }
    allocations += CountedAllocations() - before;
    state.counters["allocations/tick"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(1LL, ticks));
    state.counters["elements"] = 4.0 * doc->GetNotePauseCount(0);
    doc->RequestStopPlay();
    playing.Playing();
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);

} // namespace
