// The playback library's state: the synthesizer, the ports with their channels, and the sounding notes.
#include "brvtune/TuneEngine.h"

#include "model/sound/TuneNoteSpelling.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace brvtune {

namespace {

// Maps a program's voices and notes onto synthesizer channels. Each port keeps its request and, if
// one was free, a channel; a note id leads back to the channel and key that NoteOff has to end.
// The synthesizer is made late: requests are stored and preset names read without it, until
// EnsureSound loads it for a call that needs sound and sends the stored settings to the channels.
// mutex_ guards this state and loadMutex_ lets one load run at a time; where both are held,
// loadMutex_ is taken first. Helpers such as FindPort and Names expect mutex_ to be held.
constexpr std::uint16_t kDefaultPort = TuneNote::kDefaultPort;

// Writes text into a fixed field of the program's record, cut so that the terminator fits.
template <std::size_t N>
void PutText(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

int ProgramOf(const TuneRequest& request) {
    const int program = request.settings.program;
    // A program outside 0 to 127 plays as program 0, so -1 and 128 both give 0.
    return program >= 0 && program <= 127 ? program : 0;
}

} // namespace

StoredRequest::StoredRequest() {
    std::memset(bytes_, 0, sizeof(bytes_));
    TuneRequest& request = Get();
    request.volume = 100;
    request.keyAndMode = 0xB7;
    request.blockReference = TuneRequest::kBlockOffset;
    request.settings.size = TuneVoiceSettings::kSize;
}

// The record is copied byte for byte, so GetRequest hands back what the program set, including
// fields this code does not read.
void StoredRequest::CopyFrom(const TuneRequest& request) {
    std::memcpy(bytes_, &request, sizeof(bytes_));
}

void StoredRequest::CopyTo(TuneRequest& request) const {
    std::memcpy(&request, bytes_, sizeof(bytes_));
}

const TuneRequest& StoredRequest::Get() const {
    // The record lives in raw bytes, so bytes_ must be aligned for a TuneRequest; launder makes
    // the access through the cast pointer one the compiler has to respect.
    return *std::launder(reinterpret_cast<const TuneRequest*>(bytes_));
}

TuneRequest& StoredRequest::Get() {
    return *std::launder(reinterpret_cast<TuneRequest*>(bytes_));
}

TuneEngine& TuneEngine::Instance() {
    // Destroyed when the library is unloaded (or at exit): the input thread is joined and the
    // synthesizer freed before the code goes.
    static TuneEngine engine;
    return engine;
}

// The default port has a fixed handle and channel and is not in voices_, so CloseVoice cannot
// remove it and FreeChannel does not give its channel away.
TuneEngine::TuneEngine() {
    defaultPort_.handle = kDefaultPort;
    defaultPort_.channel = kDefaultChannel;
}

TuneEngine::~TuneEngine() {
    Stop();
}

void TuneEngine::SetStartParameter(std::int32_t parameter) {
    const std::lock_guard<std::mutex> lock(mutex_);
    startParameter_ = parameter;
}

void TuneEngine::Start() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A repeated start keeps the plan but still resets the default port below.
    if (!started_) {
        // The environment and the settings of this moment decide, even when the sound is made later.
        plan_ = PlanSound();
        namesRead_ = false;
        started_ = true;
    }
    ResetDefaultPort();
}

void TuneEngine::PrepareSound() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // loader_ stays joinable after its thread has finished, until Stop joins it, so one start
    // makes at most one loader thread.
    if (!started_ || synth_->IsRunning() || loader_.joinable()) {
        return;
    }
    loader_ = std::thread([this] { EnsureSound(); });
}

void TuneEngine::EnsureSound() {
    // Set after a load even when no synthesizer came of it, so a failure is not paid for again at
    // every note; Stop clears it.
    if (soundLoaded_.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard<std::mutex> load(loadMutex_);
    SoundPlan plan;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A caller that waited for loadMutex_ while another thread loaded finds the synthesizer
        // running here.
        if (!started_ || synth_->IsRunning()) {
            return;
        }
        plan = plan_;
    }
    // The slow load works on a copy of the plan and on an object of its own, without mutex_, so
    // calls that only store or read requests are not held up.
    auto made = std::make_unique<Synthesizer>();
    made->Start(plan);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        synth_.swap(made);
        // What the ports were set to while there was no sound now reaches their channels.
        ApplyToChannel(defaultPort_);
        for (const std::unique_ptr<Port>& port : voices_) {
            ApplyToChannel(*port);
        }
        soundLoaded_.store(true, std::memory_order_release);
    }
}

void TuneEngine::Stop() {
    input_.Close();
    std::thread loader;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        loader.swap(loader_);
    }
    if (loader.joinable()) {
        // Joined without holding mutex_: the loader needs it to finish, so holding it here would
        // deadlock.
        loader.join();
    }
    // Waits for a load that some caller began through EnsureSound, so that no synthesizer is
    // swapped in after the stop.
    const std::lock_guard<std::mutex> load(loadMutex_);
    const std::lock_guard<std::mutex> lock(mutex_);
    synth_->Stop();
    soundLoaded_.store(false, std::memory_order_release);
    started_ = false;
    voices_.clear();
    notes_.fill(SoundingNote{});
    openedSinceStatus_ = 0;
    occupiedSinceStatus_ = 0;
}

const PresetNames& TuneEngine::Names() {
    if (!namesRead_) {
        // Marked before reading, so a plan whose files all fail is searched once and not at every
        // call.
        namesRead_ = true;
        names_ = {};
        for (const std::filesystem::path& file : plan_.soundfonts) {
            std::string error;
            if (ReadPresetNames(file, names_, error)) {
                break;
            }
        }
    }
    return names_;
}

// Also runs before the sound is loaded; ApplyToChannel then reaches no synthesizer, and
// EnsureSound repeats it later.
void TuneEngine::ResetDefaultPort() {
    defaultPort_.request = StoredRequest();
    TuneRequest& request = defaultPort_.request.Get();
    request.settings.program = 0;
    PutText(request.settings.deviceName, DeviceName());
    std::memset(request.settings.deviceNameEnd, 255, sizeof(request.settings.deviceNameEnd));
    PutText(request.settings.soundName, Names()[0]);
    defaultPort_.keyIndex = tune_spelling::KeyIndexOf(request.keyAndMode);
    ApplyToChannel(defaultPort_);
}

TuneEngine::Port* TuneEngine::FindPort(std::uint16_t handle) {
    if (handle == kDefaultPort) {
        return &defaultPort_;
    }
    const auto found =
        std::find_if(voices_.begin(), voices_.end(),
                     [handle](const std::unique_ptr<Port>& port) { return port->handle == handle; });
    return found != voices_.end() ? found->get() : nullptr;
}

void TuneEngine::ApplyToChannel(const Port& port) {
    if (port.channel < 0) {
        return;
    }
    const TuneRequest& request = port.request.Get();
    synth_->ProgramChange(port.channel, ProgramOf(request));
    // Only the channel gets the limited value: a volume of 200 sounds as 127, while the stored
    // request keeps 200.
    synth_->Volume(port.channel, std::min<int>(request.volume, 127));
}

// The key index is worked out once per request for NoteOn to use, so code that changes keyAndMode
// must renew it too.
void TuneEngine::TakeOver(Port& port, const TuneRequest& request) {
    port.request.CopyFrom(request);
    port.keyIndex = tune_spelling::KeyIndexOf(request.keyAndMode);
    ApplyToChannel(port);
}

// Gives the lowest channel below the default port's that no voice holds, leaving out percussion.
// With voices on 0 and 1 it is 2, unless that is the percussion channel; -1 when all are taken.
int TuneEngine::FreeChannel() const {
    for (int channel = 0; channel < kDefaultChannel; ++channel) {
        if (channel == kPercussionChannel) {
            continue;
        }
        const bool used =
            std::any_of(voices_.begin(), voices_.end(),
                        [channel](const std::unique_ptr<Port>& port) { return port->channel == channel; });
        if (!used) {
            return channel;
        }
    }
    return -1;
}

// Handles count up and return to 1 on reaching kDefaultPort; from then on FindPort skips those
// still open. 0 is left out as well.
std::uint16_t TuneEngine::NextVoiceHandle() {
    for (;;) {
        const std::uint16_t handle = nextVoice_++;
        if (nextVoice_ == kDefaultPort) {
            nextVoice_ = 1;
        }
        if (handle != 0 && handle != kDefaultPort && FindPort(handle) == nullptr) {
            return handle;
        }
    }
}

// Ids count up instead of filling the lowest gap, so an id that has just ended is not soon given
// to another note. A negative channel marks a free slot.
std::uint16_t TuneEngine::NextNoteId() {
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        const std::uint16_t id = nextNote_++;
        if (nextNote_ == TuneNote::kNoNote) {
            nextNote_ = 1;
        }
        if (id != 0 && id != TuneNote::kNoNote && notes_[id].channel < 0) {
            return id;
        }
    }
    // Every id sounds (callers that never end their notes): the next one is taken over.
    const std::uint16_t id = nextNote_;
    // The old note is ended first, or its key would sound on with no id left to stop it.
    synth_->NoteOff(notes_[id].channel, notes_[id].key);
    notes_[id] = SoundingNote{};
    return id;
}

// A closed voice's channel goes to a later voice, and an old id still pointing there could end one
// of the new voice's notes.
void TuneEngine::ForgetNotes(int channel) {
    for (SoundingNote& note : notes_) {
        if (note.channel == channel) {
            note = SoundingNote{};
        }
    }
}

std::int32_t TuneEngine::OpenVoice(const TuneRequest& request) {
    // A voice is opened to play: the sound is needed now.
    EnsureSound();
    const std::lock_guard<std::mutex> lock(mutex_);
    auto port = std::make_unique<Port>();
    port->handle = NextVoiceHandle();
    // Without a free channel the voice is still opened and keeps its request, but NoteOn refuses
    // its notes and OpenStatus tells of the shortage.
    port->channel = FreeChannel();
    TakeOver(*port, request);
    ++openedSinceStatus_;
    if (port->channel >= 0) {
        ++occupiedSinceStatus_;
    }
    const std::uint16_t handle = port->handle;
    voices_.push_back(std::move(port));
    return handle;
}

std::int32_t TuneEngine::CloseVoice(std::uint16_t voice) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found =
        std::find_if(voices_.begin(), voices_.end(),
                     [voice](const std::unique_ptr<Port>& port) { return port->handle == voice; });
    if (found == voices_.end()) {
        return -1;
    }
    if ((*found)->channel >= 0) {
        synth_->Silence((*found)->channel);
        ForgetNotes((*found)->channel);
    }
    voices_.erase(found);
    return 0;
}

std::int32_t TuneEngine::SetRequest(std::uint16_t port, const TuneRequest& request) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Port* target = FindPort(port);
    if (target == nullptr) {
        return -1;
    }
    TakeOver(*target, request);
    return 0;
}

std::int32_t TuneEngine::GetRequest(std::uint16_t port, TuneRequest& request) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Port* source = FindPort(port);
    if (source == nullptr) {
        return -1;
    }
    source->request.CopyTo(request);
    return 0;
}

std::int32_t TuneEngine::OpenStatus() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::int32_t status = 0;
    // Covers the voices opened since the last call: three opened and none with a channel give -3,
    // three opened and two with a channel give -4, and all with a channel give 0.
    if (openedSinceStatus_ > 0 && occupiedSinceStatus_ == 0) {
        status = -3;
    } else if (occupiedSinceStatus_ < openedSinceStatus_) {
        status = -4;
    }
    openedSinceStatus_ = 0;
    occupiedSinceStatus_ = 0;
    return status;
}

std::int32_t TuneEngine::NoteOn(TuneNote& note) {
    // EnsureSound locks mutex_ itself, so it has to run before the lock below.
    EnsureSound();
    const std::lock_guard<std::mutex> lock(mutex_);
    const Port* port = FindPort(note.voiceHandle);
    if (port == nullptr || port->channel < 0) {
        return -1;
    }
    const int key = tune_spelling::TuneNoteMidiKey(note.pitch, note.alteration, port->keyIndex);
    // Checked before an id is taken, so a refused note occupies no slot; the range also makes the
    // key fit its uint8_t.
    if (key < 0 || key > 127) {
        return -1;
    }
    const std::uint16_t id = NextNoteId();
    synth_->NoteOn(port->channel, key, kVelocity);
    notes_[id] = SoundingNote{static_cast<std::int8_t>(port->channel), static_cast<std::uint8_t>(key)};
    note.noteId = id;
    return id;
}

std::int32_t TuneEngine::NoteOff(std::uint16_t note) {
    const std::lock_guard<std::mutex> lock(mutex_);
    SoundingNote& sounding = notes_[note];
    // An id that is not sounding gives -1, so ending a note twice reaches the synthesizer once.
    if (sounding.channel < 0) {
        return -1;
    }
    synth_->NoteOff(sounding.channel, sounding.key);
    sounding = SoundingNote{};
    return 0;
}

// Only the notes end: the ports keep their requests and channels.
std::int32_t TuneEngine::Reset() {
    const std::lock_guard<std::mutex> lock(mutex_);
    synth_->SilenceAll();
    notes_.fill(SoundingNote{});
    return 0;
}

void TuneEngine::Complete(TuneVoiceSettings& record) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A device name already filled in is kept, while the sound name is replaced whenever the
    // soundfont names the program; otherwise it stays as it was.
    if (record.deviceName[0] == '\0') {
        PutText(record.deviceName, DeviceName());
    }
    const std::string sound =
        record.program >= 0 && record.program <= 127 ? Names()[static_cast<std::size_t>(record.program)] : "";
    if (!sound.empty()) {
        PutText(record.soundName, sound);
    }
}

void TuneEngine::SetHelp(const char* file, const char* page) {
    const std::lock_guard<std::mutex> lock(mutex_);
    helpFile_ = file;
    helpPage_ = page;
}

std::string TuneEngine::DeviceName() {
    return "FluidSynth";
}

std::vector<std::string> TuneEngine::SoundNames() {
    const std::lock_guard<std::mutex> lock(mutex_);
    const PresetNames& names = Names();
    // Copied out under the lock, because names_ is filled anew after a stop and another start.
    return {names.begin(), names.end()};
}

void TuneEngine::RestartAudioOutput() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A synthesizer made later takes the output chosen now.
    plan_.audio = PlanAudioOutput();
    synth_->RestartAudioOutput();
}

std::string TuneEngine::Status() {
    EnsureSound();
    const std::lock_guard<std::mutex> lock(mutex_);
    return synth_->Status();
}

bool TuneEngine::SoundState(std::string& state) {
    // Status takes mutex_ itself, and a std::mutex cannot be locked twice by one thread, so this
    // call comes before the lock.
    state = Status();
    const std::lock_guard<std::mutex> lock(mutex_);
    return synth_->IsRunning() && synth_->HasSoundfont() && synth_->HasAudioOutput();
}

int TuneEngine::Render(float* left, float* right, int frames) {
    EnsureSound();
    const std::lock_guard<std::mutex> lock(mutex_);
    return synth_->Render(left, right, frames);
}

int TuneEngine::NoteKey(std::uint16_t note) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return notes_[note].channel >= 0 ? notes_[note].key : -1;
}

int TuneEngine::PortChannel(std::uint16_t port) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Port* found = FindPort(port);
    // -1 stands both for an unknown port and for a voice opened without a channel.
    return found != nullptr ? found->channel : -1;
}

bool TuneEngine::ChannelState(int channel, int& program, int& volume) {
    EnsureSound();
    const std::lock_guard<std::mutex> lock(mutex_);
    return synth_->ChannelState(channel, program, volume);
}

} // namespace brvtune
