// Test-side helpers of the recording playback library: its path, the calls it reported, its controls.
#pragma once

#include "model/sound/TuneRecords.h"
#include "platform/SharedLibrary.h"
#include "tests/support/RecordingTuneControl.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

/// The absolute path of the recording library (built beside the tests).
std::string RecordingTuneLibraryPath();

/// The lines the recording library reported since the last Take (or Clear), in order, from any thread.
std::vector<std::string> TakeRecordedTuneCalls();
void ClearRecordedTuneCalls();
/// How many of the lines reported since the last Take are calls of `entry` ("C20"); they stay.
int CountRecordedTuneCalls(const std::string& entry);
/// Waits, up to `deadline`, until the library has reported a call of `entry`; true when it has.
bool WaitForRecordedTuneCall(const std::string& entry,
                             std::chrono::milliseconds deadline = std::chrono::seconds(20));

/// The recording library's controls. Holds its own reference to the library while it lives, so make
/// one only while a binding has the library loaded (it must not keep the library mapped on its own).
class RecordingTuneControl {
public:
    RecordingTuneControl();
    bool IsReady() const { return setStatus_ != nullptr; }
    void SetOpenStatus(std::int32_t status) const;
    /// What C114 answers (1: the notes are silent) and the library's text with it.
    void SetSoundState(std::int32_t state, const std::string& text) const;
    void SetCompleter(RecordingTuneCompleter completer) const;
    /// C18 of `port` answers `request`; null makes it fail.
    void SetRequest(std::uint16_t port, const TuneRequest* request) const;
    /// What the sound chooser (C108) picks; null cancels it.
    void SetSoundChoice(RecordingTuneCompleter choice) const;

private:
    platform::SharedLibrary library_;
    decltype(&RecordingTune_SetOpenStatus) setStatus_ = nullptr;
    decltype(&RecordingTune_SetSoundState) setSoundState_ = nullptr;
    decltype(&RecordingTune_SetCompleter) setCompleter_ = nullptr;
    decltype(&RecordingTune_SetRequest) setRequest_ = nullptr;
    decltype(&RecordingTune_SetSoundChoice) setSoundChoice_ = nullptr;
};
