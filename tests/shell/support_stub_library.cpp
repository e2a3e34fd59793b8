// A stand-in support library: each function reports its call as one line to the test program's
// SupportStubSink. Built in variants that leave functions out (compile definitions).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

namespace {

// Turns each call of an exported function into one line of text and hands it to the program that
// loaded the library. The exported functions format their arguments and pass the line to this
// function, which looks the sink up anew by name among the symbols of the running process. A
// program without such a sink just gets no reports.
void Report(const char* line) {
    using Sink = void (*)(const char*);
    if (auto sink = reinterpret_cast<Sink>(::dlsym(RTLD_DEFAULT, "SupportStubSink"))) {
        sink(line);
    }
}

// Prints a null text as "(null)", so that it can be told from an empty one. Longer lines are cut
// at the buffer's size.
void Report(const char* name, const char* text) {
    char line[4096];
    std::snprintf(line, sizeof line, "%s %s", name, text != nullptr ? text : "(null)");
    Report(line);
}

} // namespace

// The C linkage keeps the names unmangled, as a lookup by name needs them.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef STUB_WITHOUT_SETMAINWINDOW
STUB_EXPORT void setmainwindow(void* window) {
    char line[64];
    std::snprintf(line, sizeof line, "setmainwindow %p", window);
    Report(line);
}
#endif

#ifndef STUB_WITHOUT_UPDATE
STUB_EXPORT std::int32_t vandre_checkupdate_ex(std::int32_t product, std::int32_t flags) {
    char line[64];
    std::snprintf(line, sizeof line, "vandre_checkupdate_ex %d %d", product, flags);
    Report(line);
    return 0;
}

STUB_EXPORT std::int32_t vandre_showdlg(std::int32_t product, void* window) {
    char line[64];
    std::snprintf(line, sizeof line, "vandre_showdlg %d %p", product, window);
    Report(line);
    return 0;
}
#endif

STUB_EXPORT void info_setcopyrighttext(const char* text) {
    Report("info_setcopyrighttext", text);
}

#ifndef STUB_PARTIAL_INFO
STUB_EXPORT void info_setcopyrightex1(const char* text) {
    Report("info_setcopyrightex1", text);
}

STUB_EXPORT void info_setfileversionstext(const char* text) {
    Report("info_setfileversionstext", text);
}
#endif

STUB_EXPORT void showinfobox(const char* title, const char* authors, void* window) {
    char line[256];
    std::snprintf(line, sizeof line, "showinfobox %s | %.20s | %p", title, authors, window);
    Report(line);
}
