// The one worker thread of an install or restore run.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace vandre {

/// Runs one procedure on a thread of its own. The started flag is set while the procedure runs and
/// cleared as the thread's last action; an exception the procedure lets out ends it there. Stop joins the
/// thread; the procedure itself must look at its owner's stop request, since a thread is never killed (that
/// could leave half-written files).
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { Stop(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    /// Starts the procedure; false when this worker has been started before.
    bool Start(std::function<void()> procedure);
    bool IsStarted() const { return started_.load(); }
    /// Waits for the thread to end; nothing when none runs.
    void Stop();

private:
    std::thread thread_;
    std::atomic<bool> started_{false};
};

} // namespace vandre
