// The playback library's state: the synthesizer, the ports with their channels, and the sounding notes.
#pragma once

#include "brvtune/MidiInput.h"
#include "brvtune/SoundfontPresets.h"
#include "brvtune/Synthesizer.h"
#include "model/sound/TuneRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brvtune {

/// A request as the library keeps it: the program's bytes, copied whole.
class StoredRequest {
public:
    /// A reset request: volume 100, key byte 0xB7, the block reference and the block's size.
    StoredRequest();
    void CopyFrom(const TuneRequest& request);
    void CopyTo(TuneRequest& request) const;
    /// The request the bytes hold (they are a TuneRequest's bytes, copied whole).
    const TuneRequest& Get() const;
    TuneRequest& Get();

private:
    alignas(TuneRequest) unsigned char bytes_[sizeof(TuneRequest)];
};

/// The one instance behind the numbered entries. Every operation takes one mutex, so notes may come
/// from any thread (the user-interface thread, the playback timer, a preview worker). The ports are the
/// default port (handle 0xFFFF, channel 15) and the open playback voices, each on a channel of its own
/// among 0-14 without the percussion channel 9; a voice opened when none is free has no channel and
/// stays silent.
///
/// The synthesizer and its soundfont are made when sound is first needed (a note, a voice opened for
/// playback, the status), or earlier on a thread of their own when the program asks for it
/// (PrepareSound), never at the start: a run that plays nothing (a batch run) never loads the soundfont.
/// Everything else works without it; the sound names come from the soundfont's preset headers. The
/// synthesizer is made outside the state's mutex, under a second one taken before it, so that notes and
/// requests of other threads do not wait for a load they do not need.
class TuneEngine {
public:
    static constexpr int kDefaultChannel = 15;
    static constexpr int kPercussionChannel = 9;
    static constexpr int kVelocity = 100;

    static TuneEngine& Instance();

    TuneEngine();
    ~TuneEngine();
    TuneEngine(const TuneEngine&) = delete;
    TuneEngine& operator=(const TuneEngine&) = delete;

    void SetStartParameter(std::int32_t parameter);
    /// Decides the soundfont and the audio output (from the environment and the settings as they are
    /// now), reads the sound names and sets the default port up afresh; the synthesizer comes later.
    void Start();
    /// Starts making the synthesizer on a thread of its own, when it is not made or being made yet.
    void PrepareSound();
    /// Ends a background load, silences everything, closes every voice and the MIDI input, and frees the
    /// synthesizer.
    void Stop();

    std::int32_t OpenVoice(const TuneRequest& request);
    std::int32_t CloseVoice(std::uint16_t voice);
    std::int32_t SetRequest(std::uint16_t port, const TuneRequest& request);
    std::int32_t GetRequest(std::uint16_t port, TuneRequest& request);
    /// 0 when every voice opened since the last call got a channel, -3 when none did, -4 otherwise.
    std::int32_t OpenStatus();
    std::int32_t NoteOn(TuneNote& note);
    std::int32_t NoteOff(std::uint16_t note);
    std::int32_t Reset();
    /// The default device name when the record has none, and the soundfont's name of its program.
    void Complete(TuneVoiceSettings& record);
    void SetHelp(const char* file, const char* page);

    /// The one output device the library has.
    static std::string DeviceName();
    /// The 128 sounds of bank 0 by the soundfont's names ("" where the soundfont has none).
    std::vector<std::string> SoundNames();
    void RestartAudioOutput();
    /// What sounds where; makes the synthesizer first, so that the reasons are known.
    std::string Status();
    /// True once the synthesizer is made (for tests).
    bool IsSoundLoaded() const { return soundLoaded_.load(std::memory_order_acquire); }
    /// Whether notes are heard (a soundfont and an audio output), with the state as Status() gives it.
    bool SoundState(std::string& state);
    MidiInput& Input() { return input_; }

    // ---- For the test entries ----
    int Render(float* left, float* right, int frames);
    int NoteKey(std::uint16_t note);
    int PortChannel(std::uint16_t port);
    bool ChannelState(int channel, int& program, int& volume);

private:
    struct Port {
        std::uint16_t handle = 0;
        int channel = -1;
        int keyIndex = 7;
        StoredRequest request;
    };
    struct SoundingNote {
        std::int8_t channel = -1;
        std::uint8_t key = 0;
    };

    /// Makes the synthesizer unless it is made, or waits for the load under way; nothing after Stop.
    /// Called without the state's mutex.
    void EnsureSound();
    /// The sound names of the planned soundfonts, read once per start; under the state's mutex.
    const PresetNames& Names();
    Port* FindPort(std::uint16_t handle);
    void ApplyToChannel(const Port& port);
    void TakeOver(Port& port, const TuneRequest& request);
    int FreeChannel() const;
    std::uint16_t NextVoiceHandle();
    std::uint16_t NextNoteId();
    void ForgetNotes(int channel);
    void ResetDefaultPort();

    /// Held while the synthesizer is made or freed; taken before mutex_, never after it.
    std::mutex loadMutex_;
    std::mutex mutex_;
    /// Never null: a synthesizer not started (silent) until the made one takes its place.
    std::unique_ptr<Synthesizer> synth_ = std::make_unique<Synthesizer>();
    std::atomic<bool> soundLoaded_{false};
    bool started_ = false;
    SoundPlan plan_;
    PresetNames names_;
    bool namesRead_ = false;
    std::thread loader_;
    Port defaultPort_;
    std::vector<std::unique_ptr<Port>> voices_;
    std::array<SoundingNote, 0x10000> notes_{};
    std::uint16_t nextVoice_ = 1;
    std::uint16_t nextNote_ = 1;
    int openedSinceStatus_ = 0;
    int occupiedSinceStatus_ = 0;
    std::int32_t startParameter_ = 0;
    std::string helpFile_;
    std::string helpPage_;
    MidiInput input_;
};

} // namespace brvtune
