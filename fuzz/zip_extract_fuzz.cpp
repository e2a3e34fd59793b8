// Fuzz target of the zip reader: opens the input as an archive and extracts every entry to a file.
#include "model/zip/ZipHelpers.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The private folder's name, kept in plain storage so that it is still there when the exit handler runs.
char g_folderName[4096];

// A private folder for the archive and the extracted files, made once per process, removed at exit.
fs::path WorkFolder() {
    static const bool made = [] {
        std::string pattern = (fs::temp_directory_path() / "varnel-zipfuzz-XXXXXX").string();
        if (pattern.size() >= sizeof(g_folderName) || ::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::memcpy(g_folderName, pattern.c_str(), pattern.size() + 1);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(g_folderName, ignored);
        });
        return true;
    }();
    return made ? fs::path(g_folderName) : fs::path();
}

// Bounds the work per input; entries beyond this count are not visited.
constexpr int kMaxEntries = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path archivePath = WorkFolder() / "input.zip";
    const fs::path target = WorkFolder() / "entry.bin";
    {
        std::FILE* file = std::fopen(archivePath.c_str(), "wb");
        if (file == nullptr) {
            return 0;
        }
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        std::fclose(file);
        if (!written) {
            return 0;
        }
    }
    ZipReadHandle archive = OpenZipForReading(archivePath);
    if (archive) {
        bool more = LocateZipEntry(archive.get(), nullptr);
        for (int entry = 0; more && entry < kMaxEntries; ++entry) {
            ExtractZipEntry(archive.get(), target);
            more = NextZipEntry(archive.get());
        }
        LocateZipEntry(archive.get(), "score.xml");
        CloseZipForReading(std::move(archive));
    }
    std::error_code ignored;
    fs::remove(target, ignored);
    return 0;
}
