// The one worker thread of an install or restore run.
#include "installer/WorkerThread.h"

#include <utility>

namespace vandre {

bool WorkerThread::Start(std::function<void()> procedure) {
    if (thread_.joinable()) {
        return false;
    }
    started_.store(true);
    thread_ = std::thread([this, run = std::move(procedure)] {
        try {
            run();
        } catch (...) {
            // The procedures record their own failures; an exception must not leave the thread, which
            // would end the program.
        }
        started_.store(false);
    });
    return true;
}

void WorkerThread::Stop() {
    if (thread_.joinable()) {
        thread_.join();
    }
    started_.store(false);
}

} // namespace vandre
