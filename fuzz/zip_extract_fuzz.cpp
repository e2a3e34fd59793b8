// Fuzz target of the zip reader: opens an archive and extracts every entry to a file, within bounds
// taken from the input. An input whose first byte is even is the archive itself; an odd one describes
// the archive entry by entry (fuzzzip::Package) followed by patches of its bytes (offset, value), so that
// archives that are valid but for a chosen header byte reach the extraction.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ZipPackage.h"
#include "model/zip/ZipHelpers.h"
#include "platform/WholeFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Bounds the work per input; entries beyond this count are not visited.
constexpr int kMaxEntries = 64;

/// Builds the archive of a package input, then changes the bytes its patches name.
bool WriteDescribedArchive(fuzzinput::Fields& fields, const fs::path& archivePath) {
    const std::uint8_t patches = fields.Byte() % 8;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> changes;
    for (int i = 0; i < patches; ++i) {
        const std::uint16_t offset = fields.Word();
        changes.emplace_back(offset, fields.Byte());
    }
    if (!fuzzzip::WritePackage(fuzzzip::ReadPackage(fields), archivePath)) {
        return false;
    }
    std::string bytes = platform::ReadWholeFile(archivePath).bytes;
    for (const auto& [offset, value] : changes) {
        if (offset < bytes.size()) {
            bytes[offset] = static_cast<char>(value);
        }
    }
    return platform::WriteFileAtomically(archivePath, bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = fuzzfiles::WorkFolder("varnel-zipfuzz-");
    const fs::path archivePath = folder / "input.zip";
    const fs::path target = folder / "entry.bin";
    fuzzinput::Fields fields(data, size);
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    if (mode % 2 == 0 ? !fuzzfiles::WriteInput(archivePath, data, size)
                      : (fields.Byte(), !WriteDescribedArchive(fields, archivePath))) {
        return 0;
    }
    // The bounds of this input: each entry's and the archive's.
    const std::uint64_t entryBound = std::uint64_t{1} << (mode / 16 + 4);
    ZipUnpackBudget budget(std::uint64_t{1} << (mode % 16 + 8));
    ZipReadHandle archive = OpenZipForReading(archivePath);
    if (archive) {
        bool more = LocateZipEntry(archive.get(), nullptr);
        for (int entry = 0; more && entry < kMaxEntries; ++entry) {
            const std::uint64_t before = budget.Remaining();
            const std::optional<std::uint64_t> declared = CurrentZipEntrySize(archive.get());
            if (ExtractZipEntry(archive.get(), target, entryBound, &budget) == 1 &&
                (!declared || *declared > entryBound || budget.Remaining() != before - *declared ||
                 fs::file_size(target) != *declared)) {
                std::abort(); // an entry past its bounds was written, or not all of it
            }
            more = NextZipEntry(archive.get());
        }
        LocateZipEntry(archive.get(), "score.xml");
        CloseZipForReading(std::move(archive));
    }
    std::error_code ignored;
    fs::remove(target, ignored);
    return 0;
}
