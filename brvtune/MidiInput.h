// MIDI input of the library: an ALSA sequencer client with one input port and a reader thread.
#pragma once

#include "model/sound/BrvtuneEntries.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _snd_seq;

namespace brvtune {

struct AlsaCalls;

/// A port that MIDI can be read from, named "client name:port name".
struct MidiSource {
    std::string name;
    int client = 0;
    int port = 0;
};

/// The readable ports of the other sequencer clients; empty without a sequencer (`reason` says why).
std::vector<MidiSource> ListMidiSources(std::string* reason = nullptr);

/// The MIDI input opened by C57: an ALSA sequencer client "varnel" with one input port, connected to the
/// source chosen in the library's settings (none chosen, or the chosen one absent: every readable port
/// of the other clients). A reader thread starts at once and hands every note-on and note-off to the
/// callback, together with the test entry's messages, which take the same path. Without a sequencer
/// (or without the ALSA library, loaded when a sequencer is first opened) there is no input: Open answers
/// 0, the normal case of a machine without MIDI.
///
/// BRVTUNE_MIDI_INPUT chooses the input for tests and headless runs: "none" (no input), "test" (only
/// the test entry's messages, no sequencer), anything else the sequencer.
class MidiInput {
public:
    MidiInput() = default;
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    /// Closes an open input, then opens one; a handle that is never 0, or 0 when there is no input.
    std::intptr_t Open(BrvtuneMidiInCallback callback, void* instance);
    /// Stops and joins the reader and closes the client; nothing when no input is open. From inside the
    /// callback the reader is only told to stop; it is joined by the next Open or Close.
    void Close();
    /// Connects afresh to the source now chosen in the settings (the handle stays).
    void Reconnect();
    /// Queues one message for the callback, as from the input port, timed at this call (the moment the
    /// key went down or up, however late the input thread hands it on); -1 when no input is open.
    int Feed(std::uint8_t status, std::uint8_t key, std::uint8_t velocity);

private:
    std::intptr_t Start(BrvtuneMidiInCallback callback, void* instance, std::intptr_t handle);
    bool OpenSequencer();
    void ConnectSources();
    void Run();
    void ReadSequencer();
    void Deliver(std::uint32_t data, std::chrono::steady_clock::time_point at);
    void JoinAndRelease();

    std::mutex mutex_; ///< guards queue_, stop_ and the open state
    /// A fed message and the time it was fed.
    struct Fed {
        std::uint32_t data;
        std::chrono::steady_clock::time_point at;
    };
    std::deque<Fed> queue_;
    bool stop_ = false;
    bool open_ = false;
    std::thread reader_;
    std::atomic<std::thread::id> readerId_{};
    int wakeFd_ = -1;
    const AlsaCalls* alsa_ = nullptr; ///< bound when a sequencer is first opened
    _snd_seq* sequencer_ = nullptr;
    int port_ = -1;
    BrvtuneMidiInCallback callback_ = nullptr;
    void* instance_ = nullptr;
    std::intptr_t handle_ = 0;
    std::intptr_t nextHandle_ = 1;
    std::chrono::steady_clock::time_point opened_;
};

} // namespace brvtune
