// The process-wide state of the log, shared by its switching and writing parts.
#include "model/log/LogState.h"

#include "model/log/LogText.h"
#include "platform/AppendFile.h"
#include "platform/Folders.h"
#include "platform/SystemInfo.h"

#include <cerrno>
#include <chrono>

namespace {

// Builds and holds the one state object that the log's switching and writing share. The first call
// of TheLogState constructs it with default folders and names; Apply can later replace them and
// reset the flags and the queue. The remaining functions are small helpers around that state: a
// steady clock, the file write, the log's own entries and the question to the user.
constexpr std::size_t kMaxProgramNameLength = 511;

unsigned KernelThreadId() {
    return static_cast<unsigned>(platform::CurrentThreadId());
}

// An unreadable link passes an empty path to GetModuleTitle, which then returns its fixed fallback
// name. The cut at 511 counts bytes.
std::string DefaultProgramName() {
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    return GetModuleTitle(ec ? std::string() : executable.string()).substr(0, kMaxProgramNameLength);
}

std::filesystem::path DefaultDocumentsFolder() {
    std::filesystem::path folder = platform::DocumentsFolder();
    if (folder.empty()) {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec);
    }
    return folder;
}

} // namespace

LogState::LogState() {
    Apply(LogConfiguration{});
}

// The order matters: the file paths and the lock are built from the folders and the program name
// set just before. Replacing fileLock destroys the old lock, so no guard may still hold it. The
// question handler is left as it was.
void LogState::Apply(const LogConfiguration& configuration) {
    documentsFolder =
        configuration.documentsFolder.empty() ? DefaultDocumentsFolder() : configuration.documentsFolder;
    runtimeFolder =
        configuration.runtimeFolder.empty() ? platform::RuntimeFolder() : configuration.runtimeFolder;
    programName = configuration.programName.empty() ? DefaultProgramName() : configuration.programName;
    clock = configuration.clock != nullptr ? configuration.clock : &CurrentLogTime;
    threadId = configuration.threadId != nullptr ? configuration.threadId : &KernelThreadId;
    logFile = documentsFolder / (programName + ".log");
    markerFile = documentsFolder / (programName + ".on");
    switchFile = runtimeFolder / platform::SanitizeFileName(kLogAtomPrefix + programName);
    fileLock = std::make_unique<platform::ProcessLock>(kLogMutexPrefix + programName, runtimeFolder);

    atomSeen = false;
    atomLookedUp = false;
    lastLookupMs = 0;
    forced = false;
    versionLinesDue = true;
    versionText = kLogUnknownVersion;
    const std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
    droppedEntries = 0;
}

LogState& TheLogState() {
    static LogState state;
    return state;
}

std::int64_t LogTickCount() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes no lock itself; StartLog holds the file lock around it so that writes do not mix.
void WriteLogFileBytes(const LogState& state, std::string_view bytes, bool truncate) {
    // Every new file begins with the byte-order mark, also one that an append has just created.
    platform::AppendToFile(state.logFile, bytes,
                           truncate ? platform::AppendMode::kReplace : platform::AppendMode::kAppend,
                           kLogByteOrderMark);
}

LogEntry OwnLogEntry(const LogState& state, std::u16string tag, std::string_view message) {
    return LogEntry{std::move(tag), 1, state.threadId(), state.clock(), {}, 0, LogUtf8ToUtf16(message)};
}

int AskThroughLogHandler(int stringId, const std::string& text, unsigned style) {
    // Loaded once, so that the null test and the call use the same handler even if another thread
    // replaces it.
    const LogQuestionHandler handler = TheLogState().questionHandler.load();
    return handler != nullptr ? handler(stringId, text.c_str(), style) : kLogAnswerYes;
}
