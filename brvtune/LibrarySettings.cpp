// The playback library's own choices (audio output, MIDI input source) in its ini file.
#include "brvtune/LibrarySettings.h"

#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <cstdlib>
#include <system_error>

namespace brvtune {

namespace {

// Reads and writes two values in one ini file and turns the audio choice into a list of drivers to
// try. The getters fall back to a default when there is no configuration folder, while the setters
// answer false. PlanAudioOutput puts the environment variable ahead of the stored value and
// records which of the two decided.
constexpr const char* kOutputSection = "Output";
constexpr const char* kInputSection = "Input";

bool IsKnownOutput(const std::string& output) {
    for (const char* known : {kAutomaticOutput, kPulseAudioOutput, kAlsaOutput, kFileOutput, kNoOutput}) {
        if (output == known) {
            return true;
        }
    }
    return false;
}

bool Write(const char* section, const char* key, const std::string& value) {
    const std::filesystem::path file = LibrarySettings::File();
    if (file.empty()) {
        return false;
    }
    // A failure here is not reported on its own; the caller learns the outcome from the write
    // below.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return platform::WriteProfileString(file, section, key, value);
}

} // namespace

std::filesystem::path LibrarySettings::File() {
    const std::filesystem::path config = platform::ConfigFolder();
    return config.empty() ? std::filesystem::path() : config / "varnel" / "brvtune.ini";
}

std::string LibrarySettings::AudioOutput() {
    const std::filesystem::path file = File();
    const std::string output =
        file.empty() ? kAutomaticOutput
                     : platform::GetProfileString(file, kOutputSection, "Driver", kAutomaticOutput);
    return IsKnownOutput(output) ? output : kAutomaticOutput;
}

bool LibrarySettings::SetAudioOutput(const std::string& output) {
    // An unknown name is refused before Write runs, so the stored value stays as it was.
    return IsKnownOutput(output) && Write(kOutputSection, "Driver", output);
}

std::string LibrarySettings::MidiSource() {
    const std::filesystem::path file = File();
    return file.empty() ? std::string() : platform::GetProfileString(file, kInputSection, "Source", "");
}

bool LibrarySettings::SetMidiSource(const std::string& source) {
    return Write(kInputSection, "Source", source);
}

AudioPlan PlanAudioOutput() {
    std::string output;
    std::string origin;
    // A variable that is set but empty counts as not set, and the ini file decides.
    if (const char* fromEnvironment = std::getenv("BRVTUNE_AUDIO_DRIVER");
        fromEnvironment != nullptr && fromEnvironment[0] != '\0') {
        output = fromEnvironment;
        origin = "BRVTUNE_AUDIO_DRIVER";
    } else {
        output = LibrarySettings::AudioOutput();
        origin = "settings";
    }
    if (output == kNoOutput) {
        return {{}, "audio output switched off (" + origin + ")"};
    }
    if (output == kPulseAudioOutput || output == kAlsaOutput || output == kFileOutput) {
        return {{output}, "audio output " + output + " (" + origin + ")"};
    }
    // Only the environment can lead here, because AudioOutput() has already turned an unknown
    // stored name into "auto". With BRVTUNE_AUDIO_DRIVER=foo the plan is pulseaudio, then alsa,
    // and the reason quotes "foo".
    if (output != kAutomaticOutput) {
        return {{kPulseAudioOutput, kAlsaOutput},
                "unknown audio output \"" + output + "\" (" + origin + "): PulseAudio, else ALSA"};
    }
    return {{kPulseAudioOutput, kAlsaOutput}, "automatic audio output: PulseAudio, else ALSA"};
}

} // namespace brvtune
