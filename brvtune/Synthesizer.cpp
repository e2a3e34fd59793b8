// The library's one FluidSynth synthesizer with its soundfont and audio output.
#include "brvtune/Synthesizer.h"

#include "brvtune/FluidSynthCalls.h"
#include "brvtune/LibraryLog.h"
#include "brvtune/LibrarySettings.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace brvtune {

namespace {

// Runs one FluidSynth synthesizer through a table of function pointers bound at run time, and
// turns whatever fails into a status line instead of an error. Start makes settings, synthesizer,
// soundfont and audio output in that order; Stop takes them down so that nothing is freed while
// another part still uses it. The playing calls test synth_ first and do nothing until Start has
// succeeded. FluidSynth's messages arrive through a callback in one string shared by the whole
// process, from which a failing step takes its reason.
constexpr int kChannelCount = 16;
constexpr double kGain = 0.5;

// FluidSynth reports its failures through a log function; the last error becomes part of the reason
// the library gives, instead of FluidSynth writing to the standard error itself.
std::mutex g_fluidMessageMutex;
std::string g_lastFluidError;

// Warnings and worse are kept, as FluidSynth's levels count up from panic to debug; a later
// message replaces an earlier one. FluidSynth may log from its own threads, hence the lock.
void KeepFluidMessage(int level, const char* message, void* /*data*/) {
    if (level <= FLUID_WARN && message != nullptr) {
        const std::lock_guard<std::mutex> lock(g_fluidMessageMutex);
        g_lastFluidError = message;
    }
}

// The swap empties the stored text, so a message explains one failure and is not repeated for the
// next.
std::string TakeFluidError() {
    const std::lock_guard<std::mutex> lock(g_fluidMessageMutex);
    std::string message;
    message.swap(g_lastFluidError);
    return message;
}

void CaptureFluidMessages(const FluidSynthCalls& fluid) {
    // All five levels are taken over although the callback drops info and debug: a level left out
    // would keep FluidSynth's own handler, which prints.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid.set_log_function(level, KeepFluidMessage, nullptr);
    }
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::vector<std::filesystem::path> SoundfontCandidates() {
    // A variable set to an empty text counts as unset. A chosen file stands alone: if it does not
    // load, the system's soundfonts are not tried in its place.
    if (const char* chosen = std::getenv("BRVTUNE_SOUNDFONT"); chosen != nullptr && chosen[0] != '\0') {
        return {chosen};
    }
    return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
}

SoundPlan PlanSound() {
    return {SoundfontCandidates(), PlanAudioOutput()};
}

Synthesizer::~Synthesizer() {
    Stop();
    if (fluid_ == nullptr) {
        return;
    }
    // This library's code may be unmapped after this; FluidSynth must not call into it any more.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_->set_log_function(level, fluid_->default_log_function, nullptr);
    }
}

void Synthesizer::Start(const SoundPlan& plan) {
    if (synth_ != nullptr) {
        return;
    }
    std::string loadError;
    fluid_ = LoadFluidSynth(&loadError);
    if (fluid_ == nullptr) {
        soundfontStatus_ = "Sound: none, no synthesizer (" + loadError + ")";
        LogOnce(soundfontStatus_, "no synthesizer: " + loadError);
        return;
    }
    // Must come before new_settings and new_synth, or TakeFluidError would have no message when
    // they fail.
    CaptureFluidMessages(*fluid_);
    settings_ = fluid_->new_settings();
    if (settings_ == nullptr) {
        soundfontStatus_ = "Sound: none, no synthesizer (its settings could not be made)";
        LogOnce(soundfontStatus_, "no synthesizer: its settings could not be made");
        return;
    }
    fluid_->settings_setint(settings_, "synth.midi-channels", kChannelCount);
    // Locking the samples in memory needs rights a desktop user rarely has; it only warns without them.
    fluid_->settings_setint(settings_, "synth.lock-memory", 0);
    // FluidSynth's default gain (0.2) leaves four voices of a chorale some 24 dB below full scale; 0.5
    // still leaves room for chords of many voices.
    fluid_->settings_setnum(settings_, "synth.gain", kGain);
    synth_ = fluid_->new_synth(settings_);
    if (synth_ == nullptr) {
        const std::string reason = TakeFluidError();
        soundfontStatus_ = "Sound: none, no synthesizer (" + reason + ")";
        LogOnce(soundfontStatus_, "no synthesizer: " + reason);
        // With both pointers null again, Stop has nothing to free and a later Start can try afresh
        // without leaking these settings.
        fluid_->delete_settings(settings_);
        settings_ = nullptr;
        return;
    }
    // The soundfont goes first, because creating the audio output starts a thread that renders
    // from the synthesizer.
    LoadSoundfont(plan.soundfonts);
    StartAudioOutput(plan.audio);
}

// Takes the first candidate that loads and gathers the ones before it for the reason. A missing
// a.sf2 and a damaged b.sf2 give "a.sf2, b.sf2 (message)", where the brackets hold FluidSynth's
// own words.
void Synthesizer::LoadSoundfont(const std::vector<std::filesystem::path>& candidates) {
    soundfont_ = -1;
    std::string tried;
    for (const std::filesystem::path& path : candidates) {
        if (!IsFile(path)) {
            tried += (tried.empty() ? "" : ", ") + path.string();
            continue;
        }
        const int id = fluid_->synth_sfload(synth_, path.c_str(), 1);
        if (id != FLUID_FAILED) {
            soundfont_ = id;
            soundfontStatus_ = "Sound: " + path.string();
            return;
        }
        tried += (tried.empty() ? "" : ", ") + path.string() + " (" + TakeFluidError() + ")";
    }
    soundfontStatus_ = "Sound: none, notes are silent (no soundfont: " + tried + ")";
    LogOnce(soundfontStatus_, "no soundfont, notes are silent: " + tried);
}

// Tries the drivers in the plan's order and keeps the first that opens. Each failure is added with
// a leading "; " so that the list can follow plan.reason directly; without drivers the reason
// stands alone.
void Synthesizer::StartAudioOutput(const AudioPlan& plan) {
    std::string failures;
    for (const std::string& driver : plan.drivers) {
        if (fluid_->settings_setstr(settings_, "audio.driver", driver.c_str()) != FLUID_OK) {
            failures += "; " + driver + " is not available";
            continue;
        }
        if (driver == kFileOutput) {
            const char* file = std::getenv("BRVTUNE_AUDIO_FILE");
            if (file == nullptr || file[0] == '\0') {
                failures += "; file output needs BRVTUNE_AUDIO_FILE";
                continue;
            }
            fluid_->settings_setstr(settings_, "audio.file.name", file);
        }
        driver_ = fluid_->new_audio_driver(settings_, synth_);
        if (driver_ != nullptr) {
            outputStatus_ = "Audio output: " + driver;
            return;
        }
        failures += "; " + driver + ": " + TakeFluidError();
    }
    outputStatus_ = "Audio output: none, notes are silent (" + plan.reason + failures + ")";
    // An output switched off on purpose (a batch run, a test) is no failure to tell about.
    if (!plan.drivers.empty()) {
        LogOnce(outputStatus_, "no audio output, notes are silent: " + plan.reason + failures);
    }
}

// Only the driver is replaced: the synthesizer, its soundfont and the channels' programs stay. The
// output is planned anew here, not taken from the plan given to Start.
void Synthesizer::RestartAudioOutput() {
    if (synth_ == nullptr) {
        return;
    }
    if (driver_ != nullptr) {
        fluid_->delete_audio_driver(driver_);
        driver_ = nullptr;
    }
    StartAudioOutput(PlanAudioOutput());
}

void Synthesizer::Stop() {
    if (synth_ != nullptr) {
        SilenceAll();
    }
    // The audio output's thread renders from the synthesizer: it goes first.
    if (driver_ != nullptr) {
        fluid_->delete_audio_driver(driver_);
        driver_ = nullptr;
    }
    if (synth_ != nullptr) {
        fluid_->delete_synth(synth_);
        synth_ = nullptr;
    }
    // The synthesizer was built on these settings, so they are freed after it. Each pointer is
    // nulled, so a second Stop, such as the destructor's, has no effect.
    if (settings_ != nullptr) {
        fluid_->delete_settings(settings_);
        settings_ = nullptr;
    }
    soundfont_ = -1;
}

std::string Synthesizer::Status() const {
    if (synth_ == nullptr) {
        return soundfontStatus_.empty() ? "Sound: the synthesizer is stopped" : soundfontStatus_;
    }
    return soundfontStatus_ + "\n" + outputStatus_;
}

void Synthesizer::ProgramChange(int channel, int program) {
    if (synth_ != nullptr) {
        fluid_->synth_program_change(synth_, channel, program);
    }
}

void Synthesizer::Volume(int channel, int volume) {
    if (synth_ != nullptr) {
        fluid_->synth_cc(synth_, channel, 7, volume);
    }
}

void Synthesizer::NoteOn(int channel, int key, int velocity) {
    if (synth_ != nullptr) {
        fluid_->synth_noteon(synth_, channel, key, velocity);
    }
}

void Synthesizer::NoteOff(int channel, int key) {
    if (synth_ != nullptr) {
        fluid_->synth_noteoff(synth_, channel, key);
    }
}

void Synthesizer::Silence(int channel) {
    if (synth_ != nullptr) {
        fluid_->synth_all_sounds_off(synth_, channel);
    }
}

void Synthesizer::SilenceAll() {
    if (synth_ != nullptr) {
        // Channel -1 stands for all channels in this call.
        fluid_->synth_all_sounds_off(synth_, -1);
    }
}

int Synthesizer::Render(float* left, float* right, int frames) {
    // While an audio output runs, its thread draws from the synthesizer, and a second reader would
    // take frames away from it.
    if (synth_ == nullptr || driver_ != nullptr || left == nullptr || right == nullptr || frames < 0) {
        return -1;
    }
    // Offset 0 and step 1 for each side fill two separate buffers, not interleaved samples; each
    // needs room for `frames` floats.
    return fluid_->synth_write_float(synth_, frames, left, 0, 1, right, 0, 1) == FLUID_OK ? frames : -1;
}

bool Synthesizer::ChannelState(int channel, int& program, int& volume) const {
    if (synth_ == nullptr || channel < 0 || channel >= kChannelCount) {
        return false;
    }
    int font = 0;
    int bank = 0;
    int preset = 0;
    // The second call writes volume itself, while program is set only after both succeed, so
    // neither is to be relied on after false.
    if (fluid_->synth_get_program(synth_, channel, &font, &bank, &preset) != FLUID_OK ||
        fluid_->synth_get_cc(synth_, channel, 7, &volume) != FLUID_OK) {
        return false;
    }
    program = preset;
    return true;
}

} // namespace brvtune
