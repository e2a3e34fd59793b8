// Fuzz inputs that describe a zip archive entry by entry, so that the zip layer's checksums and sizes are
// always right and mutations reach the readers behind it.
#pragma once

#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "model/zip/ZipHelpers.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fuzzzip {

/// The entries of a package input: a compression level, then entries as a counted name, a length of two
/// bytes and that many bytes of content, to the end of the input.
struct Package {
    int level = 0;
    std::vector<std::pair<std::string, std::string>> entries;
};

inline Package ReadPackage(fuzzinput::Fields& fields) {
    Package package;
    package.level = fields.Byte() % 10;
    while (!fields.AtEnd() && package.entries.size() < 64) {
        std::string name = fields.Counted();
        const std::uint16_t length = fields.Word();
        package.entries.emplace_back(std::move(name), fields.Bytes(length));
    }
    return package;
}

/// Writes the package as a zip archive at `archive` through the program's own zip writer (entries whose
/// name it refuses are left out); false when no archive could be written.
inline bool WritePackage(const Package& package, const std::filesystem::path& archive) {
    const std::filesystem::path source = archive.parent_path() / "entry.bin";
    SetZipCompressionLevel(package.level);
    ZipWriteHandle zip = OpenZipForWriting(archive);
    if (!zip) {
        return false;
    }
    for (const auto& [name, content] : package.entries) {
        if (fuzzfiles::WriteInput(source, reinterpret_cast<const std::uint8_t*>(content.data()),
                                  content.size())) {
            AddFileToZip(zip.get(), source, name);
        }
    }
    return CloseZipForWriting(std::move(zip));
}

} // namespace fuzzzip
