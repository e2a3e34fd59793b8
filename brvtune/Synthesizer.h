// The library's one FluidSynth synthesizer with its soundfont and audio output.
#pragma once

#include "brvtune/LibrarySettings.h"

#include <filesystem>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

namespace brvtune {

struct FluidSynthCalls;

/// The soundfonts tried in order: $BRVTUNE_SOUNDFONT when set, else Debian's General MIDI alternative
/// and the FluidR3 file beside it.
std::vector<std::filesystem::path> SoundfontCandidates();

/// What a synthesizer is made with, decided when the library is started: the soundfonts to try in order
/// and where the sound goes. The synthesizer itself may be made much later.
struct SoundPlan {
    std::vector<std::filesystem::path> soundfonts;
    AudioPlan audio;
};
/// The plan of the environment and the library's settings as they are now.
SoundPlan PlanSound();

/// One FluidSynth synthesizer, its General MIDI soundfont and its audio output. Whatever is missing
/// (FluidSynth itself, no soundfont, no audio device) makes it silent, never failing: notes are still taken,
/// and the reason is kept in Status() and logged once. Not thread-safe: the engine calls it under its mutex.
class Synthesizer {
public:
    Synthesizer() = default;
    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    /// Creates the synthesizer, loads the first soundfont of the plan that loads and starts the planned
    /// audio output; nothing when it runs already. Loading a General MIDI soundfont takes a while.
    void Start(const SoundPlan& plan);
    /// Silences everything, stops the audio output's thread and frees the synthesizer.
    void Stop();
    /// Starts the audio output afresh (after the user chose another one).
    void RestartAudioOutput();

    bool IsRunning() const { return synth_ != nullptr; }
    bool HasAudioOutput() const { return driver_ != nullptr; }
    bool HasSoundfont() const { return soundfont_ >= 0; }
    /// What sounds where, as one line per part ("soundfont: ...", "audio output: ...").
    std::string Status() const;

    void ProgramChange(int channel, int program);
    void Volume(int channel, int volume);
    void NoteOn(int channel, int key, int velocity);
    void NoteOff(int channel, int key);
    /// Ends every note of a channel at once, releases included.
    void Silence(int channel);
    void SilenceAll();

    /// Renders frames into the buffers while no audio output runs; the frames rendered, or -1.
    int Render(float* left, float* right, int frames);
    /// The program and volume (controller 7) of a channel; false without a synthesizer.
    bool ChannelState(int channel, int& program, int& volume) const;

private:
    void LoadSoundfont(const std::vector<std::filesystem::path>& candidates);
    void StartAudioOutput(const AudioPlan& plan);

    const FluidSynthCalls* fluid_ = nullptr; ///< bound by the first Start
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_audio_driver_t* driver_ = nullptr;
    int soundfont_ = -1;
    std::string soundfontStatus_;
    std::string outputStatus_;
};

} // namespace brvtune
