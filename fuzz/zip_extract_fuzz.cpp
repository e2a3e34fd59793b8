// Fuzz target of the zip reader: opens the input as an archive and extracts every entry to a file.
#include "fuzz/FuzzFiles.h"
#include "model/zip/ZipHelpers.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Bounds the work per input; entries beyond this count are not visited.
constexpr int kMaxEntries = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path archivePath = fuzzfiles::WorkFolder("varnel-zipfuzz-") / "input.zip";
    const fs::path target = fuzzfiles::WorkFolder("varnel-zipfuzz-") / "entry.bin";
    if (!fuzzfiles::WriteInput(archivePath, data, size)) {
        return 0;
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
