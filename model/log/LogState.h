// The process-wide state of the log, shared by its switching and writing parts.
#pragma once

#include "model/log/Log.h"
#include "model/log/LogFormat.h"
#include "platform/ProcessLock.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// Everything the log keeps for the life of the process. The names are fixed when the state is made
/// (or by ConfigureLog) and then only read. The switch flags are atomics read without a lock; a switch
/// made in another process is seen at the latest a second later. The version text is guarded by the file
/// lock; the queue by its own mutex, which is taken after the file lock when both are needed.
struct LogState {
    LogState();
    void Apply(const LogConfiguration& configuration);

    std::filesystem::path documentsFolder;
    std::filesystem::path runtimeFolder;
    std::string programName;
    std::filesystem::path logFile;
    std::filesystem::path markerFile;
    std::filesystem::path switchFile;
    LogTime (*clock)() = nullptr;
    unsigned (*threadId)() = nullptr;
    std::unique_ptr<platform::ProcessLock> fileLock;

    std::atomic<bool> atomSeen{false};
    std::atomic<bool> atomLookedUp{false};
    std::atomic<std::int64_t> lastLookupMs{0};
    std::atomic<bool> forced{false};
    std::atomic<bool> versionLinesDue{true};
    std::string versionText;

    std::mutex queueMutex;
    std::vector<LogEntry> queue;
    std::size_t droppedEntries = 0;

    std::atomic<LogQuestionHandler> questionHandler{nullptr};
};

LogState& TheLogState();

inline const std::string kLogAtomPrefix = "brevant_log_active_";
inline const std::string kLogMutexPrefix = "brevant_logmutex_";

/// The first bytes of every log file (UTF-16 little-endian).
inline constexpr std::string_view kLogByteOrderMark = "\xFF\xFE";

/// The "Version:" text while no module is set.
inline constexpr const char* kLogUnknownVersion = "<unknown>";

/// Milliseconds of a steady clock, for the switch cache.
std::int64_t LogTickCount();

/// Appends bytes to the log file, creating it with the byte-order mark; with truncate the file is made anew
/// (the caller writes the mark). Failures lose the bytes.
void WriteLogFileBytes(const LogState& state, std::string_view bytes, bool truncate);

/// An entry of the log's own (level 1, no source) stamped now.
LogEntry OwnLogEntry(const LogState& state, std::u16string tag, std::string_view message);

/// Writes an entry while the caller holds the file lock: due version lines, queued entries, then the entry.
/// With force the entry is written even when the switch cache says logging is off.
void WriteEntryLocked(LogState& state, const LogEntry& entry, bool force);

/// Asks through the installed handler; without one the answer is Yes.
int AskThroughLogHandler(int stringId, const std::string& text, unsigned style);
