// The numbered entries of the playback library and its test entries: each checks its arguments and hands
// over to the library's one engine.
#include "brvtune/BrvtuneTesting.h"
#include "brvtune/Choosers.h"
#include "brvtune/TuneEngine.h"
#include "model/sound/BrvtuneEntries.h"
#include "model/sound/TuneRecords.h"
#include "platform/Version.h"

#include <fluidsynth.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using brvtune::TuneEngine;

TuneEngine& Engine() {
    return TuneEngine::Instance();
}

/// The project version's four numbers as four bytes, highest first.
std::int32_t PackedVersion() {
    const platform::FileVersion version = platform::VarnelFileVersion();
    std::uint32_t packed = 0;
    for (const std::uint16_t part : version.part) {
        packed = packed << 8 | (part & 0xFFu);
    }
    return static_cast<std::int32_t>(packed);
}

/// A request from the program: its block must lie where its header says (right behind the header).
bool IsValidRequest(const TuneRequest* request) {
    return request != nullptr && request->blockReference == TuneRequest::kBlockOffset;
}

} // namespace

extern "C" {

BRVTUNE_ENTRY int32_t C00(int32_t* version, int32_t* build) {
    if (version == nullptr || build == nullptr) {
        return -1;
    }
    // The version of FluidSynth the library was built against: asking the loaded one would load it, which
    // waits until sound is first needed.
    *version = PackedVersion();
    *build = FLUIDSYNTH_VERSION_MAJOR * 10000 + FLUIDSYNTH_VERSION_MINOR * 100 + FLUIDSYNTH_VERSION_MICRO;
    return 0;
}

BRVTUNE_ENTRY int32_t C04(void) {
    Engine().Stop();
    return 0;
}

BRVTUNE_ENTRY int32_t C14(struct TuneRequest* request) {
    return IsValidRequest(request) ? Engine().OpenVoice(*request) : -1;
}

BRVTUNE_ENTRY int32_t C15(uint16_t voice) {
    return Engine().CloseVoice(voice);
}

BRVTUNE_ENTRY int32_t C17(uint16_t port, struct TuneRequest* request) {
    return IsValidRequest(request) ? Engine().SetRequest(port, *request) : -1;
}

BRVTUNE_ENTRY int32_t C18(uint16_t port, struct TuneRequest* request) {
    return IsValidRequest(request) ? Engine().GetRequest(port, *request) : -1;
}

BRVTUNE_ENTRY int32_t C20(struct TuneNote* note) {
    return note != nullptr ? Engine().NoteOn(*note) : -1;
}

BRVTUNE_ENTRY int32_t C22(uint16_t note) {
    return Engine().NoteOff(note);
}

BRVTUNE_ENTRY int32_t C25(void) {
    return Engine().Reset();
}

BRVTUNE_ENTRY intptr_t C57(BrvtuneMidiInCallback callback, void* instance, uint32_t /*flags*/) {
    // The flags say how the callback is given; here it is always a function.
    return Engine().Input().Open(callback, instance);
}

BRVTUNE_ENTRY int32_t C58(void) {
    Engine().Input().Close();
    return 0;
}

BRVTUNE_ENTRY int32_t C64(void* /*message*/) {
    // The library's windows are Qt windows of the program's own event loop: nothing to take first.
    return 0;
}

BRVTUNE_ENTRY int32_t C85(void* owner, int32_t /*mode*/, int32_t /*parameter*/) {
    return brvtune::CanShowWindows() ? brvtune::RunMusicIoDialog(owner) : 0;
}

BRVTUNE_ENTRY int32_t C105(void) {
    Engine().Start();
    return 0;
}

BRVTUNE_ENTRY int32_t C106(void) {
    Engine().Stop();
    return 0;
}

BRVTUNE_ENTRY int32_t C107(void* owner, const struct BrvtuneRect* button, uint32_t /*flags*/,
                           struct TuneVoiceSettings* record) {
    if (record == nullptr) {
        return -1;
    }
    return brvtune::CanShowWindows() ? brvtune::RunDeviceChooser(owner, button, record) : 0;
}

BRVTUNE_ENTRY int32_t C108(void* owner, const struct BrvtuneRect* button, uint32_t /*flags*/,
                           struct TuneVoiceSettings* record) {
    if (record == nullptr) {
        return -1;
    }
    return brvtune::CanShowWindows() ? brvtune::RunSoundChooser(owner, button, record) : 0;
}

BRVTUNE_ENTRY int32_t C109(int32_t /*reserved1*/, int32_t /*reserved2*/, struct TuneVoiceSettings* record) {
    if (record == nullptr) {
        return -1;
    }
    Engine().Complete(*record);
    return 0;
}

BRVTUNE_ENTRY int32_t C111(void) {
    return Engine().OpenStatus();
}

BRVTUNE_ENTRY int32_t C114(char* buffer, int32_t size) {
    if (buffer == nullptr || size < 1) {
        return -1;
    }
    std::string state;
    const bool heard = Engine().SoundState(state);
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", state.c_str());
    return heard ? 0 : 1;
}

BRVTUNE_ENTRY int32_t C112(int32_t parameter) {
    Engine().SetStartParameter(parameter);
    return 0;
}

BRVTUNE_ENTRY int32_t C113(void) {
    Engine().PrepareSound();
    return 0;
}

BRVTUNE_ENTRY int32_t C116(const char* helpFile, const char* page) {
    if (helpFile == nullptr || page == nullptr) {
        return -1;
    }
    Engine().SetHelp(helpFile, page);
    return 0;
}

BRVTUNE_ENTRY int32_t BrvtuneTest_Render(float* left, float* right, int32_t frames) {
    return Engine().Render(left, right, frames);
}

BRVTUNE_ENTRY int32_t BrvtuneTest_NoteKey(uint16_t note) {
    return Engine().NoteKey(note);
}

BRVTUNE_ENTRY int32_t BrvtuneTest_PortChannel(uint16_t port) {
    return Engine().PortChannel(port);
}

BRVTUNE_ENTRY int32_t BrvtuneTest_ChannelState(int32_t channel, int32_t* program, int32_t* volume) {
    int programValue = 0;
    int volumeValue = 0;
    if (program == nullptr || volume == nullptr ||
        !Engine().ChannelState(channel, programValue, volumeValue)) {
        return -1;
    }
    *program = programValue;
    *volume = volumeValue;
    return 0;
}

BRVTUNE_ENTRY int32_t BrvtuneTest_FeedMidiInput(uint8_t status, uint8_t key, uint8_t velocity) {
    return Engine().Input().Feed(status, key, velocity);
}

BRVTUNE_ENTRY int32_t BrvtuneTest_Status(char* buffer, int32_t size) {
    const std::string status = Engine().Status();
    if (buffer != nullptr && size > 0) {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", status.c_str());
    }
    return static_cast<int32_t>(status.size());
}

BRVTUNE_ENTRY int32_t BrvtuneTest_SoundLoaded(void) {
    return Engine().IsSoundLoaded() ? 1 : 0;
}

} // extern "C"
