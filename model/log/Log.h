// The diagnostic log: one UTF-16 text file per program name, switched on and off while the program runs.
#pragma once

#include "model/log/LogFormat.h"

#include <filesystem>
#include <string>
#include <string_view>

// The log lives in the documents folder as "<program>.log"; "<program>.on" beside it switches logging on
// at start-up. Whether logging is on is shared by every process of the program name through a switch
// file "brevant_log_active_<program>" in the runtime folder (it disappears when the user's session ends);
// writes of all threads and processes are serialised by the lock "brevant_logmutex_<program>" beside it.
// Every function may be called from any thread. Nothing is reported: a log that cannot be written loses
// the entry.

// ---- Switching and state (LogSwitch.cpp) ----

/// At start-up: the version line reports the program itself; when the marker file exists logging is
/// switched on; then, when logging is on, the user is asked whether to continue logging.
void InitLogging(bool newLog);
/// Switches logging on (a new log is started, the user told unless quiet) or off (the entry "Logging
/// deactivated" is written and the user told unless quiet; the marker file is deleted in any case).
void SetLoggingActive(bool on, bool quiet);
/// True when the switch file exists or logging is forced; the file is looked at at most once a second.
bool IsLoggingActive();
/// Logs without the switch (on: a new log is started unless logging is already on).
void ForceLogging(bool on);
/// The module the "Version:" line names, with its version text ("0.0.0.0" when empty).
void SetLogVersionModule(std::string_view moduleTitle, std::string_view version);
void GetLogModuleVersion(int& major, int& minor, int& patch);

std::string GetLogFilePath();
std::string GetLogMarkerFilePath();
std::string GetDocumentsFolder();
std::string GetLogProgramName();
std::string GetLogAtomName();
std::string GetLogMutexName();
/// The file name of a module path without folder and extension; "brevant_program" for a bare name.
std::string GetModuleTitle(std::string_view modulePath);

/// Creates the switch file; true when this call created it.
bool AddLogAtom();
bool LogMarkerFileExists();
void DeleteLogMarkerFile();
/// Starts a log: a new file with byte-order mark (newLog, or no file yet), or the header appended.
void StartLog(bool newLog);
/// When logging is on: asks whether to continue (ask) or tells that it is on (unless quiet), then
/// starts the log or, on the answer No, switches logging off.
void ShowLoggingActive(bool ask, bool quiet, bool newLog);

// ---- Writing (LogWrite.cpp, LogTrace.cpp) ----
// tag: three letters ("VNL" for the program, "LOG" for the log's own lines), at most 19 characters;
// level: 1 to 3; sourceFile and line: where the call is (a null or empty name, or line 0, leaves the
// columns blank). mayNotBlock: when the log is busy the entry is queued and written, marked "M", before
// the next entry or at exit. The printf and trace forms cut their text at 5000 characters.

void LogWriteW(const wchar_t* tag, int level, const char* sourceFile, int line, const wchar_t* message,
               bool mayNotBlock);
void LogWrite(const char* tag, int level, const char* sourceFile, int line, const char* message,
              bool mayNotBlock);
void LogPrintf(const char* tag, int level, const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void LogPrintfNonBlocking(const char* tag, int level, const char* sourceFile, int line, const char* format,
                          ...) __attribute__((format(printf, 5, 6)));
/// Wide format as wprintf reads it here: "%ls" for a wide string, "%s" for a narrow one.
void LogPrintfW(const wchar_t* tag, int level, const char* sourceFile, int line, const wchar_t* format, ...);

/// Function entry ("==>") or exit ("<==") with the function name and, when given, ": " and the text.
void LogTrace(const char* tag, int level, bool enter, const char* function, const char* text);
/// The same in wide characters, with ":" (no blank) before the text.
void LogTraceW(const wchar_t* tag, int level, bool enter, const wchar_t* function, const wchar_t* text);
void LogTracePrintf(const char* tag, int level, bool enter, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
/// Traces "name=value" pairs joined by ", "; pairs without a name are left out, a null value shows "<NULL>".
void LogTraceValues(const char* tag, int level, bool enter, const char* function, const char* name1,
                    const char* value1, const char* name2, const char* value2, const char* name3,
                    const char* value3, const char* name4, const char* value4);
void LogTraceTwoValues(const char* tag, int level, bool enter, const char* function, const char* name1,
                       const char* value1, const char* name2, const char* value2);
void LogTraceIntAndValue(const char* tag, int level, bool enter, const char* function, const char* name1,
                         int value1, const char* name2, const char* value2);
void LogTraceFourInts(const char* tag, int level, bool enter, const char* function, const char* name1,
                      int value1, const char* name2, int value2, const char* name3, int value3,
                      const char* name4, int value4);

/// Writes the entries still queued; also runs at exit once an entry has been queued.
void LogShutdown();

/// Writes a failed check ("Check failed: <condition>", with its file and line) at level 1 without
/// blocking: a check may fail on any thread, also while the log itself is busy. The start-up installs
/// it as the hook of failed checks, so that a release build's failures reach the log.
void LogFailedCheck(const char* condition, const char* file, int line);

// ---- Questions ----

/// Shows a log message box and returns the answer (kLogAnswerYes, kLogAnswerNo, or anything for OK).
/// text is UTF-8 with CR LF line breaks; style holds the kLogBox* flags; the caption is kLogCaption.
/// Without a handler nothing is shown and logging stays as it is. The log holds no lock while it asks,
/// so the handler may log.
using LogQuestionHandler = int (*)(int stringId, const char* text, unsigned style);
void SetLogQuestionHandler(LogQuestionHandler handler);

inline constexpr int kIdsLogActive = 33901;      ///< "Logging active:" + path (information box)
inline constexpr int kIdsLogContinue = 33902;    ///< "Logging active:" + path + "Continue Logging?"
inline constexpr int kIdsLogDeactivated = 33903; ///< "Logging deactivated:" + path (information box)
inline constexpr const char* kLogCaption = "Logging";
inline constexpr const char* kLogTextActive = "Logging active:\r\n";
inline constexpr const char* kLogTextContinue = "\r\n\r\nContinue Logging?";
inline constexpr const char* kLogTextDeactivated = "Logging deactivated:\r\n";
inline constexpr const char* kLogEntryDeactivated = "Logging deactivated";

inline constexpr unsigned kLogBoxOk = 0x0;
inline constexpr unsigned kLogBoxYesNo = 0x4;
inline constexpr unsigned kLogBoxIconQuestion = 0x20;
inline constexpr unsigned kLogBoxDefaultButton2 = 0x100;
inline constexpr unsigned kLogBoxTopmost = 0x40000;
inline constexpr unsigned kLogBoxQuestion =
    kLogBoxYesNo | kLogBoxIconQuestion | kLogBoxDefaultButton2 | kLogBoxTopmost;
inline constexpr unsigned kLogBoxInformation = kLogBoxOk | kLogBoxTopmost;
inline constexpr int kLogAnswerOk = 1;
inline constexpr int kLogAnswerYes = 6;
inline constexpr int kLogAnswerNo = 7;

// ---- Placement (tests, and programs that log elsewhere) ----

/// Where the log lives and what stamps its entries; an empty or null field keeps the default.
struct LogConfiguration {
    std::filesystem::path documentsFolder; ///< log and marker files; default: the documents folder
    std::filesystem::path runtimeFolder;   ///< switch and lock files; default: the runtime folder
    std::string programName;               ///< default: the executable's file name without extension
    LogTime (*clock)() = nullptr;          ///< entry and header times; default: the local time
    unsigned (*threadId)() = nullptr;      ///< default: the kernel's id of the calling thread
};

/// Replaces the placement and resets the switch state, the version line and the queue. Call it before
/// any other thread logs.
void ConfigureLog(const LogConfiguration& configuration);
