// Writing entries to the log: direct writes, the deferred queue and the printf forms.
#include "model/log/Log.h"
#include "model/log/LogState.h"
#include "model/log/LogText.h"
#include "platform/SystemInfo.h"

#include <cstdarg>
#include <cstdlib>

namespace {

// Writes log entries to the file, either at once or by way of a queue. The narrow, wide and printf
// forms converge on WriteW, which waits for the file lock or, for callers that may not block, only
// tries it and queues the entry if that fails. The next writer to get the lock puts the waiting
// entries ahead of its own, and LogShutdown handles those left at exit. Where both locks are held,
// the file lock is taken first and queueMutex second.
constexpr std::size_t kMaxTagLength = 19;
constexpr std::size_t kMaxSourceLength = 264;
/// Beyond this many waiting entries further deferred writes are counted and dropped.
constexpr std::size_t kMaxQueuedEntries = 10000;

LogEntry MakeEntry(const LogState& state, std::u16string tag, int level, const char* sourceFile, int line,
                   std::u16string message) {
    LogEntry entry;
    entry.tag = std::move(tag);
    entry.level = level;
    // Thread and time are taken when the entry is made, so a deferred entry shows when it was
    // queued, not when it reached the file.
    entry.threadId = state.threadId();
    entry.time = state.clock();
    if (sourceFile != nullptr) {
        entry.sourceFile = LogUtf8ToUtf16(sourceFile, kMaxSourceLength);
    }
    entry.line = line;
    entry.message = std::move(message);
    return entry;
}

void Enqueue(LogState& state, LogEntry entry) {
    // Registration happens once, at the first deferred entry.
    static std::once_flag registered;
    // Entries still waiting when the program ends are written on the way out.
    std::call_once(registered, [] { std::atexit(&LogShutdown); });
    const std::lock_guard<std::mutex> lock(state.queueMutex);
    if (state.queue.size() < kMaxQueuedEntries) {
        state.queue.push_back(std::move(entry));
    } else {
        ++state.droppedEntries;
    }
}

/// The queued entries formatted with "M", emptying the queue; the caller holds the file lock.
std::u16string TakeQueued(LogState& state) {
    std::u16string text;
    // Held through formatting and clearing, so an entry queued meanwhile waits for the next round
    // instead of being cleared unread.
    const std::lock_guard<std::mutex> lock(state.queueMutex);
    for (const LogEntry& entry : state.queue) {
        text += FormatLogEntry(entry, true);
    }
    state.queue.clear();
    // If 10003 entries are deferred between two drains, 10000 are kept and the note reports 3. It
    // follows the queued entries, since dropping began only after they had filled the queue.
    if (state.droppedEntries > 0) {
        const LogEntry note =
            OwnLogEntry(state, u"LOG", std::to_string(state.droppedEntries) + " deferred entries dropped");
        text += FormatLogEntry(note, true);
        state.droppedEntries = 0;
    }
    return text;
}

std::u16string VersionLines(const LogState& state) {
    std::u16string text;
    if (!state.versionText.empty()) {
        text += FormatLogEntry(OwnLogEntry(state, u"   ", "Version: " + state.versionText), false);
    }
    const std::string system = "Operating System: " + platform::OperatingSystemDescription();
    text += FormatLogEntry(OwnLogEntry(state, u"   ", system), false);
    return text;
}

void WriteW(std::u16string tag, int level, const char* sourceFile, int line, std::u16string message,
            bool mayNotBlock) {
    if (!IsLoggingActive()) {
        return;
    }
    LogState& state = TheLogState();
    if (mayNotBlock) {
        if (!state.fileLock->TryLock()) {
            // The strings are moved from only on this path, which returns, so the blocking path
            // below still finds them intact.
            Enqueue(state, MakeEntry(state, std::move(tag), level, sourceFile, line, std::move(message)));
            return;
        }
    } else {
        state.fileLock->Lock();
    }
    // Stamped once the lock is held, so that the times in the file run forward.
    WriteEntryLocked(state, MakeEntry(state, std::move(tag), level, sourceFile, line, std::move(message)),
                     false);
    state.fileLock->Unlock();
}

void WriteNarrow(const char* tag, int level, const char* sourceFile, int line, std::string_view message,
                 bool mayNotBlock) {
    // WriteW asks again; asking here as well spares the conversions while logging is off.
    if (!IsLoggingActive()) {
        return;
    }
    WriteW(LogUtf8ToUtf16(tag != nullptr ? tag : "", kMaxTagLength), level, sourceFile, line,
           LogUtf8ToUtf16(message), mayNotBlock);
}

/// The printf forms' common part; the text is formatted only while logging is on.
void PrintfNarrow(const char* tag, int level, const char* sourceFile, int line, const char* format,
                  std::va_list args, bool mayNotBlock) {
    if (IsLoggingActive()) {
        WriteNarrow(tag, level, sourceFile, line, LogFormatLimited(format, args), mayNotBlock);
    }
}

} // namespace

// Needs the file lock held by the caller. With force the entry is written even while logging is
// off. Version lines, queued entries and the new entry are joined and handed to the file in a
// single call.
void WriteEntryLocked(LogState& state, const LogEntry& entry, bool force) {
    const bool active = force || IsLoggingActive();
    std::u16string text;
    // The flag is cleared only when the text will be written, so a call made while logging is off
    // leaves the version lines due.
    if (active && state.versionLinesDue) {
        text += VersionLines(state);
        state.versionLinesDue = false;
    }
    // The queue is emptied even if nothing is written, so entries waiting when logging went off do
    // not turn up later.
    text += TakeQueued(state);
    text += FormatLogEntry(entry, false);
    if (active) {
        WriteLogFileBytes(state, LogUtf16Bytes(text), false);
    }
}

void LogWriteW(const wchar_t* tag, int level, const char* sourceFile, int line, const wchar_t* message,
               bool mayNotBlock) {
    if (!IsLoggingActive()) {
        return;
    }
    WriteW(LogWideToUtf16(tag != nullptr ? tag : L"", kMaxTagLength), level, sourceFile, line,
           LogWideToUtf16(message != nullptr ? message : L""), mayNotBlock);
}

void LogWrite(const char* tag, int level, const char* sourceFile, int line, const char* message,
              bool mayNotBlock) {
    WriteNarrow(tag, level, sourceFile, line, message != nullptr ? message : "", mayNotBlock);
}

void LogPrintf(const char* tag, int level, const char* sourceFile, int line, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    PrintfNarrow(tag, level, sourceFile, line, format, args, false);
    va_end(args);
}

void LogPrintfNonBlocking(const char* tag, int level, const char* sourceFile, int line, const char* format,
                          ...) {
    std::va_list args;
    va_start(args, format);
    PrintfNarrow(tag, level, sourceFile, line, format, args, true);
    va_end(args);
}

void LogFailedCheck(const char* condition, const char* file, int line) {
    // The non-blocking form queues the message instead of waiting if the file lock is taken. The
    // condition is passed as an argument, not as the format, so a percent sign in it prints as it
    // stands.
    LogPrintfNonBlocking("VNL", 1, file, line, "Check failed: %s", condition != nullptr ? condition : "");
}

void LogPrintfW(const wchar_t* tag, int level, const char* sourceFile, int line, const wchar_t* format, ...) {
    if (!IsLoggingActive()) {
        return;
    }
    std::va_list args;
    va_start(args, format);
    const std::wstring message = LogFormatLimitedW(format, args);
    va_end(args);
    LogWriteW(tag, level, sourceFile, line, message.c_str(), false);
}

void LogShutdown() {
    LogState& state = TheLogState();
    {
        // This scope must end before the file lock is taken. Keeping queueMutex would reverse the
        // lock order of WriteEntryLocked and could deadlock, and TakeQueued locks the same
        // non-recursive mutex again.
        const std::lock_guard<std::mutex> lock(state.queueMutex);
        if (state.queue.empty() && state.droppedEntries == 0) {
            return;
        }
    }
    const platform::ProcessLockGuard guard(*state.fileLock);
    const std::u16string text = TakeQueued(state);
    if (IsLoggingActive()) {
        WriteLogFileBytes(state, LogUtf16Bytes(text), false);
    }
}
