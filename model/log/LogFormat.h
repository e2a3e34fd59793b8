// The text layout of the log file: header line, entry prefix, source columns and continuation lines.
#pragma once

#include <string>
#include <string_view>

/// A local date and time to the millisecond, as written into the log.
struct LogTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

/// The local time now.
LogTime CurrentLogTime();

/// One log write, kept as it was made so that a deferred write shows its own thread and time.
struct LogEntry {
    std::u16string tag;
    int level = 0;
    unsigned threadId = 0;
    LogTime time;
    std::u16string sourceFile;
    int line = 0;
    std::u16string message;
};

/// The entry as the lines of the file: prefix, source columns, the message's first line and one
/// continuation line per further line of it, each ended by CR LF. deferred marks an entry that waited.
std::u16string FormatLogEntry(const LogEntry& entry, bool deferred);

/// The header line that begins each log (with its CR LF).
std::u16string FormatLogHeader(std::string_view programName, const LogTime& time, int major, int minor,
                               int patch);

/// The source column text for a source path (before right alignment in 15 characters).
std::u16string LogSourceColumn(std::u16string_view sourcePath);
