// The text layout of the log file: header line, entry prefix, source columns and continuation lines.
#include "model/log/LogFormat.h"

#include "model/log/LogText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// Turns a log entry into aligned UTF-16 text whose lines end in CR LF. FormatLogEntry writes the
// tag, thread, level, time and source columns, then splits the message at its line feeds;
// LogSourceColumn shortens the path for it. FormatLogHeader builds the line that opens a log.
// Nothing here keeps state or writes a file, and only CurrentLogTime looks outside its arguments.
constexpr std::u16string_view kBlankSourceColumns = u"                |       | ";
// Blanks as wide as the columns of an entry's first line, so that the bars line up: 4, 10, 4, 17,
// 17 and 7 characters. A changed column width must be matched here and in kBlankSourceColumns.
constexpr std::u16string_view kContinuationPrefix =
    u"    |          |    |                 |                 |       | ";
constexpr std::size_t kSourceColumnWidth = 15;
constexpr std::size_t kTagWidth = 3;

void AppendAscii(std::u16string& out, const char* text) {
    for (; *text != '\0'; ++text) {
        // Each byte becomes one UTF-16 unit, so the text must be ASCII.
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    }
}

void AppendRightAligned(std::u16string& out, std::u16string_view text, std::size_t width) {
    if (text.size() < width) {
        out.append(width - text.size(), u' ');
    }
    out.append(text);
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

std::size_t LastSeparator(std::u16string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) {
            return i - 1;
        }
    }
    return std::u16string_view::npos;
}

} // namespace

LogTime CurrentLogTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so the two belong together. Before 1970
    // the remainder is negative and 1000 is added below: -1 gives 999.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return LogTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(millis < 0 ? millis + 1000 : millis)};
}

// Only a path with a separator is shortened: "model/log/LogSwitch.cpp" gives its last 15
// characters without the extension, "l/log/LogSwitch", while a bare "Main.cpp" comes back
// unchanged.
std::u16string LogSourceColumn(std::u16string_view path) {
    const std::size_t separator = LastSeparator(path);
    if (separator == std::u16string_view::npos) {
        return std::u16string(path);
    }
    // A C or C++ source is shown without its extension.
    const std::size_t dot = path.rfind(u'.');
    // The dot must follow the last separator, or a dotted folder name would be cut; ".h" stays.
    if (dot != std::u16string_view::npos && dot > separator && dot + 1 < path.size() &&
        (path[dot + 1] == u'c' || path[dot + 1] == u'C')) {
        path = path.substr(0, dot);
    }
    const std::u16string_view name = path.substr(separator + 1);
    // A name of 16 or more characters is kept whole and pushes the later columns to the right.
    if (name.size() >= 16) {
        return std::u16string(name);
    }
    return std::u16string(path.size() > kSourceColumnWidth ? path.substr(path.size() - kSourceColumnWidth)
                                                           : path);
}

std::u16string FormatLogEntry(const LogEntry& entry, bool deferred) {
    std::u16string out;
    AppendRightAligned(out, entry.tag, kTagWidth);
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, " | %08X | %02i |%s%2i %02i:%02i:%02i.%03i | ", entry.threadId,
                  entry.level, deferred ? "M" : " ", entry.time.day, entry.time.hour, entry.time.minute,
                  entry.time.second, entry.time.millisecond);
    AppendAscii(out, numbers);
    if (!entry.sourceFile.empty() && entry.line != 0) {
        AppendRightAligned(out, LogSourceColumn(entry.sourceFile), kSourceColumnWidth);
        std::snprintf(numbers, sizeof numbers, " | %5i | ", entry.line);
        AppendAscii(out, numbers);
    } else {
        out.append(kBlankSourceColumns);
    }
    std::u16string_view rest = entry.message;
    for (;;) {
        const std::size_t lf = rest.find(u'\n');
        if (lf == std::u16string_view::npos) {
            out.append(rest).append(u"\r\n");
            break;
        }
        // A CR before the LF is dropped because CR LF is written anew. A message that ends in a
        // line feed gets a last continuation line without text.
        const std::size_t segmentEnd = lf > 0 && rest[lf - 1] == u'\r' ? lf - 1 : lf;
        out.append(rest.substr(0, segmentEnd)).append(u"\r\n").append(kContinuationPrefix);
        rest.remove_prefix(lf + 1);
    }
    return out;
}

std::u16string FormatLogHeader(std::string_view programName, const LogTime& time, int major, int minor,
                               int patch) {
    std::u16string out = u"### ";
    out += LogUtf8ToUtf16(programName);
    char rest[160];
    std::snprintf(rest, sizeof rest, " start Log %02i.%02i.%04i (LogModule version %i.%i.%i)###\r\n",
                  time.day, time.month, time.year, major, minor, patch);
    AppendAscii(out, rest);
    return out;
}
