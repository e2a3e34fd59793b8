// Test-side helpers of the recording playback library, and the sink it reports its calls to.
#include "tests/support/RecordingTune.h"

#include <condition_variable>
#include <mutex>

namespace {

// Collects the lines that the playback library reports, from whatever thread, and lets tests take,
// count or await them. RecordingTuneSink adds to g_calls under the mutex and wakes the waiters;
// the other functions read the list under the same mutex. RecordingTuneControl works the other
// way, setting through looked-up functions what the library answers.
std::mutex g_callsMutex;
std::condition_variable g_callRecorded;
std::vector<std::string> g_calls;

// The caller must hold g_callsMutex. The space after the entry keeps similar names apart: "C10"
// does not count a line starting with "C108 ".
int CountLocked(const std::string& entry) {
    int count = 0;
    for (const std::string& call : g_calls) {
        count += call.rfind(entry + " ", 0) == 0 ? 1 : 0;
    }
    return count;
}

} // namespace

// Exported under its plain C name so that the separately loaded library can find it in the test
// program.
extern "C" __attribute__((visibility("default"))) void RecordingTuneSink(const char* line) {
    {
        const std::lock_guard<std::mutex> lock(g_callsMutex);
        g_calls.emplace_back(line);
    }
    // Wakes the waiters after the lock is released, so that they need not block on it again.
    g_callRecorded.notify_all();
}

std::string RecordingTuneLibraryPath() {
    return VARNEL_RECORDING_TUNE_LIBRARY;
}

std::vector<std::string> TakeRecordedTuneCalls() {
    const std::lock_guard<std::mutex> lock(g_callsMutex);
    std::vector<std::string> calls;
    // Swapping empties the list in the same locked step, so no line is lost or taken twice.
    calls.swap(g_calls);
    return calls;
}

void ClearRecordedTuneCalls() {
    TakeRecordedTuneCalls();
}

int CountRecordedTuneCalls(const std::string& entry) {
    const std::lock_guard<std::mutex> lock(g_callsMutex);
    return CountLocked(entry);
}

bool WaitForRecordedTuneCall(const std::string& entry, std::chrono::milliseconds deadline) {
    std::unique_lock<std::mutex> lock(g_callsMutex);
    // The condition is tested before any waiting, so a call recorded earlier counts at once; clear
    // the list first to await a new one.
    return g_callRecorded.wait_for(lock, deadline, [&entry] { return CountLocked(entry) > 0; });
}

RecordingTuneControl::RecordingTuneControl() {
    // If the library does not open, every pointer stays null: IsReady() is false and the setters
    // do nothing.
    if (!library_.Open(RecordingTuneLibraryPath())) {
        return;
    }
    setStatus_ = reinterpret_cast<decltype(setStatus_)>(library_.Symbol("RecordingTune_SetOpenStatus"));
    setSoundState_ =
        reinterpret_cast<decltype(setSoundState_)>(library_.Symbol("RecordingTune_SetSoundState"));
    setCompleter_ = reinterpret_cast<decltype(setCompleter_)>(library_.Symbol("RecordingTune_SetCompleter"));
    setRequest_ = reinterpret_cast<decltype(setRequest_)>(library_.Symbol("RecordingTune_SetRequest"));
    setSoundChoice_ =
        reinterpret_cast<decltype(setSoundChoice_)>(library_.Symbol("RecordingTune_SetSoundChoice"));
}

void RecordingTuneControl::SetOpenStatus(std::int32_t status) const {
    if (setStatus_ != nullptr) {
        setStatus_(status);
    }
}

void RecordingTuneControl::SetSoundState(std::int32_t state, const std::string& text) const {
    if (setSoundState_ != nullptr) {
        setSoundState_(state, text.c_str());
    }
}

void RecordingTuneControl::SetCompleter(RecordingTuneCompleter completer) const {
    if (setCompleter_ != nullptr) {
        setCompleter_(completer);
    }
}

void RecordingTuneControl::SetRequest(std::uint16_t port, const TuneRequest* request) const {
    if (setRequest_ != nullptr) {
        setRequest_(port, request);
    }
}

void RecordingTuneControl::SetSoundChoice(RecordingTuneCompleter choice) const {
    if (setSoundChoice_ != nullptr) {
        setSoundChoice_(choice);
    }
}
