// Switching the log on and off, its names, and the questions it asks.
#include "model/log/Log.h"
#include "model/log/LogState.h"
#include "model/log/LogText.h"
#include "platform/AppendFile.h"
#include "platform/Version.h"

namespace {

// Decides whether logging is on and carries out the change. The existence of the switch file is
// the shared answer for all processes; IsLoggingActive caches it in the state's atomics, and
// forced adds a switch for this process alone. Switching on creates the file, then
// ShowLoggingActive informs or asks the user and StartLog writes the header. Switching off writes
// a last entry, removes the file and updates the cache. Questions are asked with the file lock
// released.
constexpr int kModuleVersion[3] = {1, 1, 2};
constexpr std::int64_t kSwitchCacheMs = 1000;

/// The lookup behind IsLoggingActive: makes the version lines due when the switch has just come on.
bool LookUpSwitch(LogState& state, std::int64_t now) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(state.switchFile, ec);
    // Compared before atomSeen is overwritten below, or the change from off to on would go
    // unnoticed.
    if (exists && !state.atomSeen) {
        state.versionLinesDue = true;
    }
    state.atomSeen = exists;
    state.lastLookupMs = now;
    state.atomLookedUp = true;
    return exists;
}

} // namespace

// The version text is set first so that the first entries can report it. AddLogAtom's result is
// ignored because another process may already have created the switch file; ShowLoggingActive goes
// by the switch itself.
void InitLogging(bool newLog) {
    LogState& state = TheLogState();
    SetLogVersionModule(state.programName, platform::VarnelVersion());
    if (LogMarkerFileExists()) {
        AddLogAtom();
    }
    ShowLoggingActive(true, false, newLog);
}

bool IsLoggingActive() {
    LogState& state = TheLogState();
    const std::int64_t now = LogTickCount();
    // A lookup at 5000 ms answers until 5999; at 6000 the file is looked at again.
    if (state.atomLookedUp && now - state.lastLookupMs < kSwitchCacheMs) {
        return state.atomSeen || state.forced;
    }
    return LookUpSwitch(state, now) || state.forced;
}

void SetLoggingActive(bool on, bool quiet) {
    if (on) {
        // Only the call that creates the switch file starts a new log, so switching on twice does
        // not empty a log in use.
        if (AddLogAtom()) {
            ShowLoggingActive(false, quiet, true);
        }
        return;
    }
    LogState& state = TheLogState();
    bool wasOn = false;
    {
        const platform::ProcessLockGuard guard(*state.fileLock);
        std::error_code ec;
        // The file is asked, not the cache, which may be up to a second old.
        wasOn = std::filesystem::exists(state.switchFile, ec);
        if (wasOn) {
            if (!quiet) {
                // Written before the switch goes, so that it still reaches the file.
                WriteEntryLocked(state, OwnLogEntry(state, u"LOG", kLogEntryDeactivated), true);
            }
            std::filesystem::remove(state.switchFile, ec);
        }
        // The cache is refreshed by hand so that this process sees the switch go off at once
        // instead of when the cache expires. A forced log stays on, as that flag is separate.
        state.atomSeen = false;
        state.lastLookupMs = LogTickCount();
        state.atomLookedUp = true;
        state.versionLinesDue = false;
        DeleteLogMarkerFile();
    }
    // Told only now that the lock is free: a box waiting for the user must not stop other processes.
    if (wasOn && !quiet) {
        AskThroughLogHandler(kIdsLogDeactivated, kLogTextDeactivated + state.logFile.string(),
                             kLogBoxInformation);
    }
}

void ForceLogging(bool on) {
    // Tested before forced is set, since IsLoggingActive counts that flag and would otherwise
    // always prevent the new log.
    if (on && !IsLoggingActive()) {
        StartLog(true);
    }
    TheLogState().forced = on;
}

void SetLogVersionModule(std::string_view moduleTitle, std::string_view version) {
    LogState& state = TheLogState();
    const platform::ProcessLockGuard guard(*state.fileLock);
    state.versionText = std::string(moduleTitle) + "  " + std::string(version.empty() ? "0.0.0.0" : version);
    state.versionLinesDue = true;
}

void GetLogModuleVersion(int& major, int& minor, int& patch) {
    major = kModuleVersion[0];
    minor = kModuleVersion[1];
    patch = kModuleVersion[2];
}

std::string GetLogFilePath() {
    return TheLogState().logFile.string();
}
std::string GetLogMarkerFilePath() {
    return TheLogState().markerFile.string();
}
std::string GetDocumentsFolder() {
    return TheLogState().documentsFolder.string();
}
std::string GetLogProgramName() {
    return TheLogState().programName;
}
std::string GetLogAtomName() {
    return kLogAtomPrefix + TheLogState().programName;
}
std::string GetLogMutexName() {
    return kLogMutexPrefix + TheLogState().programName;
}

// Drops only the last extension: "/opt/score.v2.bin" gives "score.v2", and "/opt/.score" gives an
// empty name. It must not call TheLogState, because it runs while that object is being
// constructed.
std::string GetModuleTitle(std::string_view modulePath) {
    const std::size_t separator = modulePath.find_last_of("/\\");
    if (separator == std::string_view::npos) {
        return "brevant_program";
    }
    std::string_view name = modulePath.substr(separator + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

bool AddLogAtom() {
    LogState& state = TheLogState();
    state.atomSeen = true;
    return platform::CreateNewEmptyFile(state.switchFile);
}

bool LogMarkerFileExists() {
    std::error_code ec;
    return std::filesystem::exists(TheLogState().markerFile, ec);
}

void DeleteLogMarkerFile() {
    std::error_code ec;
    std::filesystem::remove(TheLogState().markerFile, ec);
}

void StartLog(bool newLog) {
    LogState& state = TheLogState();
    const platform::ProcessLockGuard guard(*state.fileLock);
    std::error_code ec;
    // Test and write happen under one lock, so no other process that takes it can create the file
    // in between. A missing file counts as a new log and thus gets its byte-order mark.
    if (!newLog && !std::filesystem::exists(state.logFile, ec)) {
        newLog = true;
    }
    std::string bytes = newLog ? std::string(kLogByteOrderMark) : std::string();
    bytes += LogUtf16Bytes(FormatLogHeader(state.programName, state.clock(), kModuleVersion[0],
                                           kModuleVersion[1], kModuleVersion[2]));
    WriteLogFileBytes(state, bytes, newLog);
    state.versionLinesDue = true;
}

void ShowLoggingActive(bool ask, bool quiet, bool newLog) {
    LogState& state = TheLogState();
    bool active = false;
    {
        const platform::ProcessLockGuard guard(*state.fileLock);
        active = IsLoggingActive();
    }
    if (!active) {
        return;
    }
    // The lock is free while the user answers, so that other processes keep logging meanwhile.
    const std::string text = kLogTextActive + state.logFile.string();
    // Stays Yes when nothing is asked; the information box's answer is ignored.
    int answer = kLogAnswerYes;
    if (ask) {
        answer = AskThroughLogHandler(kIdsLogContinue, text + kLogTextContinue, kLogBoxQuestion);
    } else if (!quiet) {
        AskThroughLogHandler(kIdsLogActive, text, kLogBoxInformation);
    }
    // Only an explicit No switches off; any other answer starts the log.
    if (answer == kLogAnswerNo) {
        SetLoggingActive(false, false);
    } else {
        StartLog(newLog);
    }
}

void SetLogQuestionHandler(LogQuestionHandler handler) {
    TheLogState().questionHandler = handler;
}

// Resets the version text too, so SetLogVersionModule or InitLogging has to come afterwards.
void ConfigureLog(const LogConfiguration& configuration) {
    LogState& state = TheLogState();
    state.Apply(configuration);
}
