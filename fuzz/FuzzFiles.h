// Files of the fuzz targets whose readers take a path: a private work folder and the input written there.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzfiles {

/// A private folder "<prefix>XXXXXX" in the temp folder, made once per process and removed at exit.
inline std::filesystem::path WorkFolder(const char* prefix) {
    // Plain storage, so that the name is still there when the exit handler runs.
    static char folderName[4096];
    static const bool made = [prefix] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (pattern.size() >= sizeof(folderName) || ::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::memcpy(folderName, pattern.c_str(), pattern.size() + 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folderName, ignored);
        });
        return true;
    }();
    return made ? std::filesystem::path(folderName) : std::filesystem::path();
}

/// Writes the input as the whole file `path`; false when it cannot be written.
inline bool WriteInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace fuzzfiles
