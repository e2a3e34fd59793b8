// A stand-in playback library for the tests: every entry the program calls reports its arguments as one
// line to the test program's RecordingTuneSink, and answers like a well-behaved library: voices and note
// ids count up from 1, C18 answers the request stored for a port, C111 and C114 answer what the test set.
#include "model/sound/BrvtuneEntries.h"
#include "model/sound/TuneRecords.h"
#include "tests/support/RecordingTuneControl.h"

#include <dlfcn.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

using RequestBytes = std::array<unsigned char, sizeof(TuneRequest)>;

// Holds what the entries share. The mutex guards the fields because entries and the RecordingTune
// setters may run on different threads. Some entries report while holding it and it is not
// recursive, so the sink must not call back into an entry or setter that locks it.
struct State {
    std::mutex mutex;
    std::int32_t openStatus = 0;
    std::int32_t soundState = 0;
    std::string soundText = "Sound: recorded\nAudio output: recorded";
    RecordingTuneCompleter completer = nullptr;
    RecordingTuneCompleter soundChoice = nullptr;
    // Keyed by port and by voice number alike: C14 files its request under the voice it hands out,
    // C17 and RecordingTune_SetRequest under a port, and C18 looks up either. A later write under
    // the same number replaces the earlier one.
    std::map<std::uint16_t, RequestBytes> requests;
    std::uint16_t nextVoice = 1;
    std::uint16_t nextNote = 1;

    State() {
        // The default port starts with a reset request: volume 100, key byte 0xB7, block size 384.
        RequestBytes bytes{};
        bytes[2] = 100;
        bytes[3] = 0xB7;
        bytes[7] = TuneRequest::kBlockOffset;
        bytes[11] = 0x80;
        bytes[12] = 0x01;
        // Bytes 11 and 12 form the block size, low byte first: 0x80 + 0x01 * 256 = 384. Bytes not
        // set here stay zero.
        requests[BRVTUNE_DEFAULT_PORT] = bytes;
    }
    // Runs when the global state is destroyed, at unmapping or at program exit. Report is static
    // and touches no field, so it still works here.
    ~State() { Report("unload"); }

    static void Report(const char* line) {
        // Looked up in the program at every call, so a program without the sink simply hears nothing.
        using Sink = void (*)(const char*);
        if (auto sink = reinterpret_cast<Sink>(::dlsym(RTLD_DEFAULT, "RecordingTuneSink"))) {
            sink(line);
        }
    }
};

State g_state;

// The format attribute lets the compiler check each call's arguments against its format string.
// Takes no lock itself, so callers may hold the mutex or not.
__attribute__((format(printf, 1, 2))) void Record(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Cuts a longer line to 511 characters and still terminates it.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    State::Report(line);
}

} // namespace

extern "C" {

BRVTUNE_ENTRY int32_t C00(int32_t* version, int32_t* build) {
    Record("C00");
    // Either pointer may be null, and only the other value is then written.
    if (version != nullptr) {
        *version = 0x01020304;
    }
    if (build != nullptr) {
        *build = 5;
    }
    return 0;
}

BRVTUNE_ENTRY int32_t C04(void) {
    Record("C04");
    return 0;
}

// Numbering, storing and reporting happen under one lock, so the lines of concurrent calls appear
// in the order of their voice numbers. The request must not be null. It is copied byte by byte, so
// the caller may change or free its own afterwards.
BRVTUNE_ENTRY int32_t C14(struct TuneRequest* request) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    const std::uint16_t voice = g_state.nextVoice++;
    RequestBytes bytes{};
    std::memcpy(bytes.data(), request, bytes.size());
    g_state.requests[voice] = bytes;
    // The precision limits the device name to 116 characters, so reading stops there even if no
    // terminator came before.
    Record("C14 f=%u p=%u v=%u k=0x%02x b4=%u b6=%u ref=%u size=%d prog=%d device=%.116s -> %u",
           request->voiceFlag, request->program, request->volume, request->keyAndMode, request->reserved4,
           request->flags, request->blockReference, request->settings.size, request->settings.program,
           request->settings.deviceName, voice);
    return voice;
}

BRVTUNE_ENTRY int32_t C15(uint16_t voice) {
    Record("C15 %u", voice);
    return 0;
}

BRVTUNE_ENTRY int32_t C17(uint16_t port, struct TuneRequest* request) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    RequestBytes bytes{};
    std::memcpy(bytes.data(), request, bytes.size());
    g_state.requests[port] = bytes;
    Record("C17 %u ref=%u", port, request->blockReference);
    return 0;
}

// The line shows the block reference the caller passed in, since it is written before the stored
// bytes overwrite the whole request. On -1 the caller's request is left untouched.
BRVTUNE_ENTRY int32_t C18(uint16_t port, struct TuneRequest* request) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    const auto found = g_state.requests.find(port);
    Record("C18 %u ref=%u", port, request->blockReference);
    if (found == g_state.requests.end()) {
        return -1;
    }
    std::memcpy(request, found->second.data(), found->second.size());
    return 0;
}

BRVTUNE_ENTRY int32_t C20(struct TuneNote* note) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    const std::uint16_t id = g_state.nextNote++;
    Record("C20 h=%u p=%d a=%u x=%u id=%u -> %u", note->voiceHandle, note->pitch, note->alteration,
           note->extra, note->noteId, id);
    // The new id goes back both in the note and as the result; the line above has already recorded
    // the id the caller sent.
    note->noteId = id;
    return id;
}

BRVTUNE_ENTRY int32_t C22(uint16_t note) {
    Record("C22 %u", note);
    return 0;
}

BRVTUNE_ENTRY int32_t C25(void) {
    Record("C25");
    return 0;
}

// The callback is neither kept nor called; the line only tells whether one was given.
BRVTUNE_ENTRY intptr_t C57(BrvtuneMidiInCallback callback, void* instance, uint32_t flags) {
    Record("C57 %s %p 0x%x", callback != nullptr ? "callback" : "null", instance, flags);
    return 0;
}

BRVTUNE_ENTRY int32_t C58(void) {
    Record("C58");
    return 0;
}

BRVTUNE_ENTRY int32_t C64(void* message) {
    Record("C64 %p", message);
    return 0;
}

BRVTUNE_ENTRY int32_t C85(void* owner, int32_t mode, int32_t parameter) {
    Record("C85 %p %d %d", owner, mode, parameter);
    return 1;
}

BRVTUNE_ENTRY int32_t C105(void) {
    Record("C105");
    return 0;
}

BRVTUNE_ENTRY int32_t C106(void) {
    Record("C106");
    return 0;
}

// Unlike C108, this chooser needs no set-up: it always picks the same device and answers 1. Button
// and record must not be null.
BRVTUNE_ENTRY int32_t C107(void* owner, const struct BrvtuneRect* button, uint32_t flags,
                           struct TuneVoiceSettings* record) {
    Record("C107 %p %d %d %d %d 0x%x", owner, button->left, button->top, button->right, button->bottom,
           flags);
    // Plain bytes only: this library links none of the program's code.
    std::snprintf(record->deviceName, sizeof(record->deviceName), "%s", "Chosen device");
    return 1;
}

BRVTUNE_ENTRY int32_t C108(void* owner, const struct BrvtuneRect* button, uint32_t flags,
                           struct TuneVoiceSettings* record) {
    Record("C108 %p %d %d %d %d 0x%x", owner, button->left, button->top, button->right, button->bottom,
           flags);
    RecordingTuneCompleter choice = nullptr;
    {
        // The pointer is copied under the lock and called after its release, so the choice
        // function may itself call the setters or other entries without blocking on the mutex.
        const std::lock_guard<std::mutex> lock(g_state.mutex);
        choice = g_state.soundChoice;
    }
    // Without a choice set, a chooser that was cancelled: the record stays, the answer is 0.
    if (choice == nullptr) {
        return 0;
    }
    choice(record);
    return 1;
}

BRVTUNE_ENTRY int32_t C109(int32_t reserved1, int32_t reserved2, struct TuneVoiceSettings* record) {
    RecordingTuneCompleter completer = nullptr;
    {
        const std::lock_guard<std::mutex> lock(g_state.mutex);
        completer = g_state.completer;
    }
    // Reported before the completer runs, so the line shows the record as the caller passed it.
    Record("C109 %d %d program=%d device=%.116s", reserved1, reserved2, record->program, record->deviceName);
    if (completer != nullptr) {
        completer(record);
    }
    return 0;
}

BRVTUNE_ENTRY int32_t C111(void) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    Record("C111 -> %d", g_state.openStatus);
    return g_state.openStatus;
}

BRVTUNE_ENTRY int32_t C114(char* buffer, int32_t size) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    // Written before the buffer is checked, so a call refused with -1 is recorded too, with the
    // state that was set.
    Record("C114 -> %d", g_state.soundState);
    if (buffer == nullptr || size < 1) {
        return -1;
    }
    // Text that does not fit is cut to size - 1 characters plus the terminator; a size of 1 yields
    // an empty string.
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", g_state.soundText.c_str());
    return g_state.soundState;
}

BRVTUNE_ENTRY int32_t C112(int32_t parameter) {
    Record("C112 %d", parameter);
    return 0;
}

BRVTUNE_ENTRY int32_t C113(void) {
    Record("C113");
    return 0;
}

BRVTUNE_ENTRY int32_t C116(const char* helpFile, const char* page) {
    Record("C116 %s %s", helpFile, page);
    return 0;
}

__attribute__((visibility("default"))) void RecordingTune_SetOpenStatus(std::int32_t status) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    g_state.openStatus = status;
}

__attribute__((visibility("default"))) void RecordingTune_SetSoundState(std::int32_t state,
                                                                        const char* text) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    g_state.soundState = state;
    // Null becomes an empty text, because a std::string must not be assigned from a null pointer.
    g_state.soundText = text != nullptr ? text : "";
}

__attribute__((visibility("default"))) void RecordingTune_SetCompleter(RecordingTuneCompleter completer) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    g_state.completer = completer;
}

__attribute__((visibility("default"))) void RecordingTune_SetRequest(std::uint16_t port,
                                                                     const TuneRequest* request) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    if (request == nullptr) {
        // Erasing a port that has no request does nothing. The default port's initial request can
        // be removed this way as well.
        g_state.requests.erase(port);
        return;
    }
    RequestBytes bytes{};
    std::memcpy(bytes.data(), request, bytes.size());
    g_state.requests[port] = bytes;
}

__attribute__((visibility("default"))) void RecordingTune_SetSoundChoice(RecordingTuneCompleter choice) {
    const std::lock_guard<std::mutex> lock(g_state.mutex);
    // A C108 call that has already copied the earlier pointer still finishes with it.
    g_state.soundChoice = choice;
}

} // extern "C"
