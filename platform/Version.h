// The version of the program, compiled into every binary, and the version marker other programs read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

/// The project version ("major.minor.patch").
const char* VarnelVersion();

/// A binary's version as four numbers, highest first (major, minor, build, revision).
struct FileVersion {
    std::uint16_t part[4] = {0, 0, 0, 0};

    /// The four numbers as one 64-bit value (major in the highest 16 bits), so versions compare as numbers.
    std::uint64_t Value() const;
    bool operator==(const FileVersion&) const = default;
};

/// The version this binary carries. Every binary that calls it (or VarnelVersion) holds the version
/// marker that ReadFileVersion finds: 16 fixed bytes followed by the four numbers, little-endian.
FileVersion VarnelFileVersion();

/// The marker bytes of `version`, as a binary holds them (for writing test fixtures).
std::string FileVersionMarkerBytes(const FileVersion& version);

/// Files are scanned for the marker up to this many bytes.
inline constexpr std::uintmax_t kFileVersionScanLimit = 256u * 1024u * 1024u;

/// The version marker of a file, found by scanning its first kFileVersionScanLimit bytes; nothing when
/// the file cannot be read or holds no marker.
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file);

} // namespace platform
