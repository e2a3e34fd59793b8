// The playback library's own choices (audio output, MIDI input source) in its ini file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brvtune {

/// The audio outputs the library can use, in the words of its ini file and of BRVTUNE_AUDIO_DRIVER.
inline constexpr const char* kAutomaticOutput = "auto";
inline constexpr const char* kPulseAudioOutput = "pulseaudio";
inline constexpr const char* kAlsaOutput = "alsa";
inline constexpr const char* kFileOutput = "file";
inline constexpr const char* kNoOutput = "none";

/// The library's choices kept in "brvtune.ini" in the varnel folder of the user's configuration folder;
/// every write goes through a temporary file renamed over the old one.
class LibrarySettings {
public:
    static std::filesystem::path File();

    /// The chosen audio output: one of the constants above ("auto" when none is stored or the stored one
    /// is unknown).
    static std::string AudioOutput();
    static bool SetAudioOutput(const std::string& output);
    /// The chosen MIDI input source as "client name:port name"; empty for every source.
    static std::string MidiSource();
    static bool SetMidiSource(const std::string& source);
};

/// Where the sound goes, as decided at a start: the environment's BRVTUNE_AUDIO_DRIVER first (for tests
/// and headless runs), then the ini file. The drivers to try in order (empty: no output) and why.
struct AudioPlan {
    std::vector<std::string> drivers;
    std::string reason;
};
AudioPlan PlanAudioOutput();

} // namespace brvtune
