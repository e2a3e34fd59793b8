// The periodic timer that drives playback, over the platform's drift-free timer thread.
#include "document/playback/TickTimer.h"

#include "platform/PeriodicTimer.h"

namespace {

class PeriodicTickTimer : public TickTimer {
public:
    bool Start(std::chrono::milliseconds period, std::function<void()> tick) override {
        return timer_.Start(period, std::move(tick));
    }
    void Stop() override { timer_.Stop(); }

private:
    platform::PeriodicTimer timer_;
};

} // namespace

std::unique_ptr<TickTimer> MakePeriodicTickTimer() {
    return std::make_unique<PeriodicTickTimer>();
}
