// MIDI input of the library: an ALSA sequencer client with one input port and a reader thread.
#include "brvtune/MidiInput.h"

#include "brvtune/AlsaCalls.h"
#include "brvtune/LibraryLog.h"
#include "brvtune/LibrarySettings.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace brvtune {

namespace {

// Carries notes from ALSA ports and from Feed to one callback, on one reader thread. Open and
// Reconnect both go through Start, which opens the sequencer, makes the eventfd that wakes the
// reader, and starts Run. Run sleeps in poll, takes the queued messages, drains the sequencer and
// passes both kinds to Deliver. The mutex guards the queue and the open state and is released
// before the callback is called. Closing goes the other way: set stop_, wake the reader, join it,
// and only then release what it was using.
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;

// ALSA writes its own failures to the standard error; while the library talks to it, they are dropped
// (the library reports a missing sequencer once itself).
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The end of the scope puts back ALSA's default handler, not the one set before, so these scopes
// must not be nested.
class QuietAlsaScope {
public:
    explicit QuietAlsaScope(const AlsaCalls& alsa) : alsa_(alsa) { alsa_.lib_error_set_handler(QuietAlsa); }
    ~QuietAlsaScope() { alsa_.lib_error_set_handler(nullptr); }
    QuietAlsaScope(const QuietAlsaScope&) = delete;
    QuietAlsaScope& operator=(const QuietAlsaScope&) = delete;

private:
    const AlsaCalls& alsa_;
};

std::string InputMode() {
    const char* mode = std::getenv("BRVTUNE_MIDI_INPUT");
    return mode != nullptr ? mode : "";
}

// The deleters carry the call table because ALSA's free functions are reached only through its
// pointers.
struct ClientInfoDeleter {
    const AlsaCalls* alsa;
    void operator()(snd_seq_client_info_t* info) const { alsa->seq_client_info_free(info); }
};
struct PortInfoDeleter {
    const AlsaCalls* alsa;
    void operator()(snd_seq_port_info_t* info) const { alsa->seq_port_info_free(info); }
};

/// The readable ports of every client other than `self` and the system client.
std::vector<MidiSource> ReadableSources(const AlsaCalls& alsa, snd_seq_t* sequencer, int self) {
    std::vector<MidiSource> sources;
    snd_seq_client_info_t* rawClient = nullptr;
    snd_seq_port_info_t* rawPort = nullptr;
    if (alsa.seq_client_info_malloc(&rawClient) < 0 || alsa.seq_port_info_malloc(&rawPort) < 0) {
        alsa.seq_client_info_free(rawClient);
        return sources;
    }
    const std::unique_ptr<snd_seq_client_info_t, ClientInfoDeleter> clientInfo(rawClient, {&alsa});
    const std::unique_ptr<snd_seq_port_info_t, PortInfoDeleter> portInfo(rawPort, {&alsa});
    constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    // Client and port queries answer the next number above the one stored, so -1 makes the search
    // begin at 0. The port search is reset in the same way for each client.
    alsa.seq_client_info_set_client(clientInfo.get(), -1);
    while (alsa.seq_query_next_client(sequencer, clientInfo.get()) >= 0) {
        const int client = alsa.seq_client_info_get_client(clientInfo.get());
        if (client == self || client == SND_SEQ_CLIENT_SYSTEM) {
            continue;
        }
        alsa.seq_port_info_set_client(portInfo.get(), client);
        alsa.seq_port_info_set_port(portInfo.get(), -1);
        while (alsa.seq_query_next_port(sequencer, portInfo.get()) >= 0) {
            const unsigned caps = alsa.seq_port_info_get_capability(portInfo.get());
            // Both bits are required: a port that can be read but not subscribed to could not be
            // connected to the input port.
            if ((caps & kReadable) != kReadable || (caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) {
                continue;
            }
            sources.push_back({std::string(alsa.seq_client_info_get_name(clientInfo.get())) + ":" +
                                   alsa.seq_port_info_get_name(portInfo.get()),
                               client, alsa.seq_port_info_get_port(portInfo.get())});
        }
    }
    return sources;
}

} // namespace

std::vector<MidiSource> ListMidiSources(std::string* reason) {
    std::string missing;
    const AlsaCalls* calls = LoadAlsa(&missing);
    if (calls == nullptr) {
        if (reason != nullptr) {
            *reason = "MIDI input: none, no MIDI sequencer (" + missing + ")";
        }
        return {};
    }
    const AlsaCalls& alsa = *calls;
    const QuietAlsaScope quiet(alsa);
    snd_seq_t* sequencer = nullptr;
    const int error = alsa.seq_open(&sequencer, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK);
    if (error < 0) {
        if (reason != nullptr) {
            *reason = std::string("MIDI input: none, no MIDI sequencer (") + alsa.strerror(error) + ")";
        }
        return {};
    }
    std::vector<MidiSource> sources = ReadableSources(alsa, sequencer, alsa.seq_client_id(sequencer));
    alsa.seq_close(sequencer);
    return sources;
}

MidiInput::~MidiInput() {
    Close();
    JoinAndRelease();
}

std::intptr_t MidiInput::Open(BrvtuneMidiInCallback callback, void* instance) {
    if (std::this_thread::get_id() == readerId_.load()) {
        return 0; // from inside the callback the reader cannot be replaced
    }
    Close();
    // Close returns early when the input is already marked closed, but a reader stopped from
    // inside its callback may still be waiting to be joined. This call collects it before Start
    // assigns a new thread.
    JoinAndRelease();
    if (callback == nullptr) {
        return 0;
    }
    // The number is used up even when Start fails: if the first Open answers 0, the next
    // successful one answers 2.
    return Start(callback, instance, nextHandle_++);
}

std::intptr_t MidiInput::Start(BrvtuneMidiInCallback callback, void* instance, std::intptr_t handle) {
    const std::string mode = InputMode();
    if (mode == "none") {
        return 0;
    }
    // In "test" mode sequencer_ stays null, and the reader then waits on the eventfd alone.
    if (mode != "test" && !OpenSequencer()) {
        return 0;
    }
    // Non-blocking, because Run reads it after each wake-up, including those caused by the
    // sequencer, when the counter is zero and a blocking read would hang.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        LogOnce("eventfd", "no MIDI input: the reader cannot be woken");
        JoinAndRelease();
        return 0;
    }
    {
        // All of this must be set before the thread starts: with stop_ still true from an earlier
        // Close, Run would end in its first round. Clearing the queue drops messages fed to the
        // previous session.
        const std::lock_guard<std::mutex> lock(mutex_);
        callback_ = callback;
        instance_ = instance;
        handle_ = handle;
        stop_ = false;
        open_ = true;
        queue_.clear();
        opened_ = std::chrono::steady_clock::now();
    }
    reader_ = std::thread(&MidiInput::Run, this);
    return handle_;
}

bool MidiInput::OpenSequencer() {
    std::string missing;
    alsa_ = LoadAlsa(&missing);
    if (alsa_ == nullptr) {
        const std::string reason = "no MIDI input: no sequencer (" + missing + ")";
        LogOnce(reason, reason);
        return false;
    }
    const AlsaCalls& alsa = *alsa_;
    const QuietAlsaScope quiet(alsa);
    // Non-blocking mode lets ReadSequencer stop once no event is waiting, instead of holding up
    // the reader and its fed messages.
    const int error = alsa.seq_open(&sequencer_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK);
    if (error < 0) {
        sequencer_ = nullptr;
        const std::string reason = std::string("no MIDI input: no sequencer (") + alsa.strerror(error) + ")";
        LogOnce(reason, reason);
        return false;
    }
    alsa.seq_set_client_name(sequencer_, "varnel");
    port_ = alsa.seq_create_simple_port(sequencer_, "MIDI input",
                                        SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port_ < 0) {
        LogOnce("input port", std::string("no MIDI input: no input port (") + alsa.strerror(port_) + ")");
        alsa.seq_close(sequencer_);
        sequencer_ = nullptr;
        return false;
    }
    ConnectSources();
    return true;
}

void MidiInput::ConnectSources() {
    const AlsaCalls& alsa = *alsa_;
    const std::vector<MidiSource> sources = ReadableSources(alsa, sequencer_, alsa.seq_client_id(sequencer_));
    const std::string chosen = LibrarySettings::MidiSource();
    bool found = false;
    for (const MidiSource& source : sources) {
        // Source names contain a colon, so an empty choice matches none and leads to the fallback
        // below. Ports that share the chosen name are all connected.
        if (source.name == chosen) {
            alsa.seq_connect_from(sequencer_, port_, source.client, source.port);
            found = true;
        }
    }
    if (!found) {
        for (const MidiSource& source : sources) {
            alsa.seq_connect_from(sequencer_, port_, source.client, source.port);
        }
    }
}

void MidiInput::Reconnect() {
    if (std::this_thread::get_id() == readerId_.load()) {
        return;
    }
    BrvtuneMidiInCallback callback = nullptr;
    void* instance = nullptr;
    std::intptr_t handle = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!open_ || sequencer_ == nullptr) {
            return;
        }
        // Copied under the lock, since the callback needs them again in Start after the old reader
        // is gone. Start also sets a new opening time, so message times count from zero again.
        callback = callback_;
        instance = instance_;
        handle = handle_;
    }
    // A fresh client connected to the new choice; the program keeps its handle.
    Close();
    Start(callback, instance, handle);
}

int MidiInput::Feed(std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!open_ || stop_) {
            return -1;
        }
        // The status goes in the low byte, then key and velocity, each cut to seven bits. Status
        // 0x90, key 60 and velocity 100 give 0x643C90.
        queue_.push_back({static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(key & 0x7F) << 8 |
                              static_cast<std::uint32_t>(velocity & 0x7F) << 16,
                          std::chrono::steady_clock::now()});
    }
    const std::uint64_t one = 1;
    return ::write(wakeFd_, &one, sizeof(one)) == sizeof(one) ? 0 : -1;
}

void MidiInput::Close() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) {
            return;
        }
        // From here Feed refuses new messages and Deliver drops those not yet handed on.
        stop_ = true;
        open_ = false;
    }
    const std::uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof(one)) != sizeof(one)) {
        // The reader also wakes at its next event; joining below still ends it only then.
    }
    // A thread cannot join itself, so the sequencer and the eventfd also stay open until a later
    // call from another thread.
    if (std::this_thread::get_id() == readerId_.load()) {
        return; // inside the callback: the reader ends when it returns
    }
    JoinAndRelease();
}

// Must not run on the reader thread. The reader uses the sequencer and the eventfd without the
// lock, so it has to be joined before either is closed. Each member is reset once released, which
// makes a repeated call do nothing.
void MidiInput::JoinAndRelease() {
    if (reader_.joinable()) {
        reader_.join();
    }
    if (sequencer_ != nullptr) {
        const QuietAlsaScope quiet(*alsa_);
        alsa_->seq_close(sequencer_);
        sequencer_ = nullptr;
        port_ = -1;
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
}

void MidiInput::Run() {
    readerId_ = std::this_thread::get_id();
    std::vector<pollfd> fds(1);
    fds[0] = {wakeFd_, POLLIN, 0};
    if (sequencer_ != nullptr) {
        const int count = alsa_->seq_poll_descriptors_count(sequencer_, POLLIN);
        fds.resize(1 + static_cast<std::size_t>(count > 0 ? count : 0));
        alsa_->seq_poll_descriptors(sequencer_, fds.data() + 1, static_cast<unsigned>(fds.size() - 1),
                                    POLLIN);
    }
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            break;
        }
        std::uint64_t count = 0;
        // Reading sets the counter back to zero, without which poll would return at once forever.
        // Several feeds may add up to one wake-up; the queue, not the count, tells how many
        // messages there are.
        if (::read(wakeFd_, &count, sizeof(count)) < 0) {
            count = 0; // nothing queued; the sequencer woke the reader
        }
        std::deque<Fed> fed;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) {
                break;
            }
            // Taking the whole queue at once lets the callbacks run without the lock, so a
            // callback may itself call Feed or Close without deadlock.
            fed.swap(queue_);
        }
        for (const Fed& message : fed) {
            Deliver(message.data, message.at);
        }
        if (sequencer_ != nullptr) {
            ReadSequencer();
        }
    }
    // Thread ids can be reused after a thread ends; a stale one could make Open mistake another
    // thread for the reader.
    readerId_ = std::thread::id();
}

void MidiInput::ReadSequencer() {
    snd_seq_event_t* event = nullptr;
    while (alsa_->seq_event_input(sequencer_, &event) >= 0 && event != nullptr) {
        if (event->type != SND_SEQ_EVENT_NOTEON && event->type != SND_SEQ_EVENT_NOTEOFF) {
            continue;
        }
        // The channel fills the low four bits: a note-on on channel 2 (counted from 0) becomes
        // 0x92.
        const std::uint32_t status =
            (event->type == SND_SEQ_EVENT_NOTEON ? kNoteOn : kNoteOff) | (event->data.note.channel & 0x0F);
        Deliver(status | static_cast<std::uint32_t>(event->data.note.note & 0x7F) << 8 |
                    static_cast<std::uint32_t>(event->data.note.velocity & 0x7F) << 16,
                std::chrono::steady_clock::now());
    }
}

void MidiInput::Deliver(std::uint32_t data, std::chrono::steady_clock::time_point at) {
    BrvtuneMidiInCallback callback = nullptr;
    void* instance = nullptr;
    std::intptr_t handle = 0;
    std::chrono::steady_clock::time_point opened;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Checked for each message, because the callback may close the input in the middle of a
        // batch; the rest of that batch is then dropped.
        if (stop_) {
            return;
        }
        callback = callback_;
        instance = instance_;
        handle = handle_;
        opened = opened_;
    }
    // Milliseconds since the input was opened: a note 1.25 s after opening carries 1250. The max
    // keeps the difference from going below zero, which would become a huge unsigned number. The
    // 32-bit value wraps after about 49.7 days.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::max(at, opened) - opened);
    callback(handle, BRVTUNE_MIM_DATA, instance, data, static_cast<std::uint32_t>(elapsed.count()));
}

} // namespace brvtune
