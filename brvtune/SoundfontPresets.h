// The names of a soundfont's presets, read from its preset headers without loading its samples.
#pragma once

#include <array>
#include <filesystem>
#include <istream>
#include <string>

namespace brvtune {

/// The names of the 128 programs of bank 0, "" where the soundfont has no such preset.
using PresetNames = std::array<std::string, 128>;

/// Reads the preset headers ("phdr" in the "pdta" list of the RIFF file) and names each program of bank 0
/// as the synthesizer does once the soundfont is loaded: the first preset of that number in the file, and
/// "Bank0,Pre<n>" for a preset without a name. The sample data are skipped, never read, so this costs a few
/// small reads however large the soundfont is. The input is untrusted: every size is checked against what
/// is left of it. False with a reason in `error` when it is no soundfont or its headers are damaged.
bool ReadPresetNames(std::istream& in, PresetNames& names, std::string& error);
bool ReadPresetNames(const std::filesystem::path& file, PresetNames& names, std::string& error);

} // namespace brvtune
