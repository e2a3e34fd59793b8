// Tracing of function entry and exit, with free text or named values.
#include "model/log/Log.h"
#include "model/log/LogText.h"

#include <cstdarg>
#include <string>

namespace {

// Composes one-line trace messages, "==>" on entry and "<==" on exit, and passes them to the log
// writers without a source position and with waiting allowed. The narrow forms funnel down: the
// integer forms turn numbers into text, LogTraceValues joins the pairs, and LogTrace adds the
// arrow and the function name. The forms that build text themselves ask IsLoggingActive first, so
// little work is done while logging is off. The wide form goes straight to LogWriteW.
std::string TraceText(bool enter, const char* function, const char* text) {
    std::string message = enter ? "==>" : "<==";
    message += function != nullptr ? function : "";
    // Empty text counts as none, so a call without details gives just "==>Open" and no dangling
    // colon.
    if (text != nullptr && *text != '\0') {
        message.append(": ").append(text);
    }
    return message;
}

std::string IntText(int value) {
    return std::to_string(value);
}

} // namespace

void LogTrace(const char* tag, int level, bool enter, const char* function, const char* text) {
    if (!IsLoggingActive()) {
        return;
    }
    LogWrite(tag, level, nullptr, 0, TraceText(enter, function, text).c_str(), false);
}

void LogTraceW(const wchar_t* tag, int level, bool enter, const wchar_t* function, const wchar_t* text) {
    if (!IsLoggingActive()) {
        return;
    }
    std::wstring message = enter ? L"==>" : L"<==";
    message += function != nullptr ? function : L"";
    if (text != nullptr && *text != L'\0') {
        message.append(L":").append(text);
    }
    LogWriteW(tag, level, nullptr, 0, message.c_str(), false);
}

void LogTracePrintf(const char* tag, int level, bool enter, const char* function, const char* format, ...) {
    // Returning before va_start is fine, because only a started list needs va_end.
    if (!IsLoggingActive()) {
        return;
    }
    std::va_list args;
    va_start(args, format);
    const std::string text = LogFormatLimited(format, args);
    va_end(args);
    LogTrace(tag, level, enter, function, text.c_str());
}

void LogTraceValues(const char* tag, int level, bool enter, const char* function, const char* name1,
                    const char* value1, const char* name2, const char* value2, const char* name3,
                    const char* value3, const char* name4, const char* value4) {
    if (!IsLoggingActive()) {
        return;
    }
    const char* const names[] = {name1, name2, name3, name4};
    const char* const values[] = {value1, value2, value3, value4};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        // A null name skips its pair wherever it stands, while a null value is still shown: a=1, a
        // null name, then c with a null value give "a=1, c=<NULL>".
        if (names[i] == nullptr) {
            continue;
        }
        // Testing the text rather than the index keeps a comma from leading when the first pair
        // was skipped.
        if (!text.empty()) {
            text += ", ";
        }
        text.append(names[i]).append("=").append(values[i] != nullptr ? values[i] : "<NULL>");
    }
    LogTrace(tag, level, enter, function, text.c_str());
}

void LogTraceTwoValues(const char* tag, int level, bool enter, const char* function, const char* name1,
                       const char* value1, const char* name2, const char* value2) {
    LogTraceValues(tag, level, enter, function, name1, value1, name2, value2, nullptr, nullptr, nullptr,
                   nullptr);
}

void LogTraceIntAndValue(const char* tag, int level, bool enter, const char* function, const char* name1,
                         int value1, const char* name2, const char* value2) {
    if (!IsLoggingActive()) {
        return;
    }
    // The temporary string lives until the whole call has returned, so its c_str() stays valid
    // throughout.
    LogTraceTwoValues(tag, level, enter, function, name1, IntText(value1).c_str(), name2, value2);
}

void LogTraceFourInts(const char* tag, int level, bool enter, const char* function, const char* name1,
                      int value1, const char* name2, int value2, const char* name3, int value3,
                      const char* name4, int value4) {
    if (!IsLoggingActive()) {
        return;
    }
    // Each IntText call returns its own string, so the four pointers do not share a buffer.
    LogTraceValues(tag, level, enter, function, name1, IntText(value1).c_str(), name2,
                   IntText(value2).c_str(), name3, IntText(value3).c_str(), name4, IntText(value4).c_str());
}
