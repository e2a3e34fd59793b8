// Plays an example chorale on the real timer at 500 ms per quarter and compares the time it took with its
// tick count × the tick interval. With BRVTUNE_AUDIO_DRIVER=file and BRVTUNE_AUDIO_FILE it also renders
// the performance into a WAV file. A figure read by people: varnel_playback_timing <score.vrn>
#include "bench/PlaybackBenchSetup.h"
#include "document/CVarnelDoc.h"
#include "document/playback/PlaybackListener.h"
#include "document/playback/ScorePlayer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

/// The program's periodic timer, counting the ticks it calls.
class CountingTimer : public TickTimer {
public:
    bool Start(std::chrono::milliseconds period, std::function<void()> tick) override {
        return timer_->Start(period, [this, tick] {
            ++ticks;
            tick();
        });
    }
    void Stop() override { timer_->Stop(); }
    std::atomic<long long> ticks{0};

private:
    std::unique_ptr<TickTimer> timer_ = MakePeriodicTickTimer();
};

class EndListener : public PlaybackListener {
public:
    void OnPlaybackEnded(CVarnelDoc&) override { ended = true; }
    void OnVoicePosition(int, int) override {}
    void OnPlayPosition(unsigned) override {}
    std::atomic<bool> ended{false};
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <score.vrn>\n", argv[0]);
        return 2;
    }
    PlaybackBenchApp app;
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    if (!doc->OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    doc->SetTempo(500);
    auto timer = std::make_unique<CountingTimer>();
    CountingTimer& counting = *timer;
    auto player = std::make_unique<ScorePlayer>(*doc, app.app, std::move(timer));
    ScorePlayer& playing = *player;
    doc->SetPlaybackSession(std::move(player));
    EndListener listener;
    const auto start = std::chrono::steady_clock::now();
    if (!playing.StartPlay(nullptr, &listener, 0)) {
        std::fprintf(stderr, "playback did not start\n");
        return 1;
    }
    while (!listener.ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long long ticks = counting.ticks.load();
    const long long interval = playing.GetTickInterval().count();
    std::printf(
        "%s\nscore length %d units, %lld ticks of %lld ms: expected %lld ms, measured %.0f ms (%+.2f %%)\n",
        argv[1], doc->GetScoreLength(), ticks, interval, ticks * interval, took,
        100.0 * (took - static_cast<double>(ticks * interval)) / static_cast<double>(ticks * interval));
    return 0;
}
