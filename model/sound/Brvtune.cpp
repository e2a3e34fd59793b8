// The playback-library binding: loading, the entry table and one typed forwarding call per entry.
#include "model/sound/Brvtune.h"

#include <cstdio>

namespace {

// Reaches the playback library through a table of raw pointers, one slot for each numbered export.
// Loading fills the table by name lookup and then starts the library; unloading ends the library,
// empties the table and closes it. A forwarding operation picks its slot with one of these
// constants, casts it to the type its entry was declared with and calls it, or gives a fixed
// failure answer when the slot is empty. The constants must equal the numbers in the export names,
// since slot 105 is bound to C105.
enum EntryIndex {
    kVersion = 0,
    kExitNotice = 4,
    kOpenVoice = 14,
    kCloseVoice = 15,
    kSetRequest = 17,
    kGetRequest = 18,
    kNoteOn = 20,
    kStopNote = 22,
    kReset = 25,
    kOpenMidiIn = 57,
    kCloseMidiIn = 58,
    kFilterMessage = 64,
    kMainDialog = 85,
    kStart = 105,
    kEnd = 106,
    kChooseDevice = 107,
    kChooseSound = 108,
    kCompleteSettings = 109,
    kOpenStatus = 111,
    kStartParameter = 112,
    kPrepareSound = 113,
    kSoundState = 114,
    kHelpFile = 116,
};

constexpr int kUnbound = -1;
/// The sound state's text is a few lines; a longer one is cut.
constexpr std::size_t kSoundStateCapacity = 1024;

// Keeps the low 16 bits, which turns -1 into 0xFFFF, the default port.
std::uint16_t PortOf(int port) {
    return static_cast<std::uint16_t>(port);
}

// A chooser's answer counts by its low byte; -1 is a failure, never a choice.
bool IsChosen(int result) {
    // The low byte of -1 is 0xFF and would pass as a choice, hence the separate test. A result of
    // 0x100 has low byte 0 and is no choice.
    return result != -1 && (result & 0xFF) != 0;
}

} // namespace

Brvtune::~Brvtune() {
    Unload();
}

// The index is not checked, so pass only EntryIndex constants. Callers name the type with
// decltype, which does not evaluate its operand, so the program needs no link-time reference to
// the entries.
template <class Fn>
Fn Brvtune::Entry(int index) const {
    return reinterpret_cast<Fn>(entries_[static_cast<std::size_t>(index)]);
}

int Brvtune::Load(const std::filesystem::path& path, std::int32_t startParameter) {
    // A library that is still loaded gets its end call before another takes its place.
    Unload();
    entries_.fill(nullptr);
    loadError_.clear();
    if (!library_.Open(path)) {
        loadError_ = library_.Error();
        // The table is already empty here, so after a failed load the operations find unbound
        // entries.
        return -1;
    }
    for (int i = 0; i < kEntryCount; ++i) {
        // A missing export leaves its entry unbound; the others still work.
        entries_[static_cast<std::size_t>(i)] = library_.Symbol(EntryName(i).c_str());
    }
    // Both calls go through the table and so must follow the binding loop. Their results are
    // dropped: 0 from Load says that the library opened, not that it started well.
    SetStartParameter(startParameter);
    Start();
    return 0;
}

void Brvtune::Unload() {
    if (!library_.IsOpen()) {
        return;
    }
    // Must come before the table is cleared, because Shutdown looks up C106 there and would
    // otherwise skip the call.
    Shutdown();
    // Nothing may call into the library's code once it is unmapped.
    entries_.fill(nullptr);
    library_.Close();
}

int Brvtune::NotifyShutdown() const {
    const auto fn = Entry<decltype(&C04)>(kExitNotice);
    return fn != nullptr ? fn() : kUnbound;
}

bool Brvtune::IsEntryBound(int index) const {
    // The range test comes first, as it guards the array access against an arbitrary index.
    return index >= 0 && index < kEntryCount && entries_[static_cast<std::size_t>(index)] != nullptr;
}

std::string Brvtune::EntryName(int index) {
    if (index < 0 || index >= kEntryCount) {
        return {};
    }
    // The longest name, C186, takes five bytes with its terminator. The width of two is a minimum:
    // 4 gives C04, 105 gives C105.
    char name[8];
    std::snprintf(name, sizeof(name), "C%02i", index);
    return name;
}

int Brvtune::Start() const {
    const auto fn = Entry<decltype(&C105)>(kStart);
    return fn != nullptr ? fn() : kUnbound;
}

int Brvtune::SetStartParameter(std::int32_t parameter) const {
    const auto fn = Entry<decltype(&C112)>(kStartParameter);
    return fn != nullptr ? fn(parameter) : kUnbound;
}

int Brvtune::Shutdown() const {
    const auto fn = Entry<decltype(&C106)>(kEnd);
    return fn != nullptr ? fn() : kUnbound;
}

int Brvtune::GetVersion(std::int32_t* version, std::int32_t* build) const {
    const auto fn = Entry<decltype(&C00)>(kVersion);
    return fn != nullptr ? fn(version, build) : kUnbound;
}

std::uint16_t Brvtune::OpenVoice(TuneRequest& request) const {
    request.PointAtBlock();
    const auto fn = Entry<decltype(&C14)>(kOpenVoice);
    // A -1 from the library and an unbound entry both become 0xFFFF. Compare the answer with that
    // value, as an unsigned 16-bit result never equals -1.
    return static_cast<std::uint16_t>(fn != nullptr ? fn(&request) : kUnbound);
}

int Brvtune::CloseVoice(std::uint16_t voice) const {
    const auto fn = Entry<decltype(&C15)>(kCloseVoice);
    return fn != nullptr ? fn(voice) : kUnbound;
}

int Brvtune::SetTuneRequest(int port, TuneRequest& request) const {
    request.PointAtBlock();
    const auto fn = Entry<decltype(&C17)>(kSetRequest);
    return fn != nullptr ? fn(PortOf(port), &request) : kUnbound;
}

int Brvtune::GetTuneRequest(int port, TuneRequest& request) const {
    request.PointAtBlock();
    const auto fn = Entry<decltype(&C18)>(kGetRequest);
    return fn != nullptr ? fn(PortOf(port), &request) : kUnbound;
}

std::uint16_t Brvtune::NoteOn(TuneNote& note) const {
    const auto fn = Entry<decltype(&C20)>(kNoteOn);
    // Narrowed as in OpenVoice, so a note that cannot sound answers 0xFFFF.
    return static_cast<std::uint16_t>(fn != nullptr ? fn(&note) : kUnbound);
}

int Brvtune::StopNote(std::uint16_t note) const {
    const auto fn = Entry<decltype(&C22)>(kStopNote);
    return fn != nullptr ? fn(note) : kUnbound;
}

int Brvtune::Reset() const {
    const auto fn = Entry<decltype(&C25)>(kReset);
    return fn != nullptr ? fn() : kUnbound;
}

std::intptr_t Brvtune::OpenMidiIn(BrvtuneMidiInCallback callback, void* instance, std::uint32_t flags) const {
    const auto fn = Entry<decltype(&C57)>(kOpenMidiIn);
    // Unbound gives -1 at full pointer width, distinct from the 0 that means no input.
    return fn != nullptr ? fn(callback, instance, flags) : kUnbound;
}

int Brvtune::CloseMidiIn() const {
    const auto fn = Entry<decltype(&C58)>(kCloseMidiIn);
    return fn != nullptr ? fn() : kUnbound;
}

int Brvtune::FilterMessage(void* message) const {
    const auto fn = Entry<decltype(&C64)>(kFilterMessage);
    return fn != nullptr ? fn(message) : kUnbound;
}

int Brvtune::MainDlgOpen(void* owner, std::int32_t mode, std::int32_t parameter) const {
    const auto fn = Entry<decltype(&C85)>(kMainDialog);
    return fn != nullptr ? fn(owner, mode, parameter) : kUnbound;
}

bool Brvtune::ChooseDevice(void* owner, const BrvtuneRect& button, std::uint32_t flags,
                           TuneVoiceSettings& record) const {
    const auto fn = Entry<decltype(&C107)>(kChooseDevice);
    return fn != nullptr && IsChosen(fn(owner, &button, flags, &record));
}

bool Brvtune::ChooseSound(void* owner, const BrvtuneRect& button, std::uint32_t flags,
                          TuneVoiceSettings& record) const {
    const auto fn = Entry<decltype(&C108)>(kChooseSound);
    return fn != nullptr && IsChosen(fn(owner, &button, flags, &record));
}

int Brvtune::CompleteVoiceSettings(std::int32_t reserved1, std::int32_t reserved2,
                                   TuneVoiceSettings& record) const {
    const auto fn = Entry<decltype(&C109)>(kCompleteSettings);
    return fn != nullptr ? fn(reserved1, reserved2, &record) : kUnbound;
}

int Brvtune::GetOpenStatus() const {
    const auto fn = Entry<decltype(&C111)>(kOpenStatus);
    return fn != nullptr ? fn() : kUnbound;
}

int Brvtune::PrepareSound() const {
    const auto fn = Entry<decltype(&C113)>(kPrepareSound);
    return fn != nullptr ? fn() : kUnbound;
}

int Brvtune::GetSoundState(std::string& state) const {
    const auto fn = Entry<decltype(&C114)>(kSoundState);
    if (fn == nullptr) {
        // Leaves the caller's text as it was.
        return kUnbound;
    }
    // Zero-filled, so the text ends properly and is empty if the entry writes nothing. At most
    // 1023 characters fit before the terminator.
    std::array<char, kSoundStateCapacity> buffer{};
    const int result = fn(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    state = buffer.data();
    return result;
}

// Passes both pointers on without copying the strings.
int Brvtune::SetHelpFile(const char* helpFile, const char* page) const {
    const auto fn = Entry<decltype(&C116)>(kHelpFile);
    return fn != nullptr ? fn(helpFile, page) : kUnbound;
}
