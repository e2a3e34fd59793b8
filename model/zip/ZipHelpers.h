// Zip helpers: pack whole files into a new zip archive and copy single entries back out to files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

/// An archive open for writing. Entries are written into a temporary file beside the target, which
/// replaces the target only when the archive is closed without error. Created by OpenZipForWriting.
class ZipWriteArchive;

/// An archive open for reading, with a current entry. Created by OpenZipForReading.
class ZipReadArchive;

/// Closes an archive that its owner dropped without CloseZipForWriting: the target stays untouched.
struct ZipWriteArchiveDiscard {
    void operator()(ZipWriteArchive* archive) const noexcept;
};

/// Closes an archive that its owner dropped without CloseZipForReading.
struct ZipReadArchiveClose {
    void operator()(ZipReadArchive* archive) const noexcept;
};

/// Owning handles; null means no archive.
using ZipWriteHandle = std::unique_ptr<ZipWriteArchive, ZipWriteArchiveDiscard>;
using ZipReadHandle = std::unique_ptr<ZipReadArchive, ZipReadArchiveClose>;

/// Files are copied in blocks of this size, both ways.
inline constexpr std::size_t kZipCopyBlockSize = 16384;
/// The largest uncompressed entry ExtractZipEntry copies out; bigger entries are refused.
inline constexpr std::uint64_t kMaxZipEntrySize = std::uint64_t{256} * 1024 * 1024;
/// Entry names of this length or longer can never be located, so they are not written either.
inline constexpr std::size_t kMaxZipEntryNameLength = 255;

// --- writing -------------------------------------------------------------------------------------

/// Starts a new archive at `path` (an existing file is replaced when the archive is closed).
/// Null when the temporary file cannot be created.
ZipWriteHandle OpenZipForWriting(const std::filesystem::path& path);

/// Sets the process-wide compression level (0-9, initially 9): 0 stores entries, any other level
/// deflates them at that level. Values outside 0-9 are clamped.
void SetZipCompressionLevel(int level);

/// Whether a caller's entry name may be written: one or more components separated by '/', none of
/// them empty, "." or "..", no '\' and no control character, shorter than kMaxZipEntryNameLength + 1.
bool IsValidZipEntryName(std::string_view name);

/// Packs the whole file `source` as a new entry `entryName`, dated with the current local time.
/// 1 on success; 0 when the source cannot be read, the name is not valid or the archive fails.
/// A missing source leaves the archive usable for further entries.
int AddFileToZip(ZipWriteArchive* archive, const std::filesystem::path& source, std::string_view entryName);

/// Finishes the archive (no global comment) and moves it over the target path.
/// True when everything was written and moved.
bool CloseZipForWriting(ZipWriteHandle archive);

// --- reading -------------------------------------------------------------------------------------

/// Opens an existing archive; null when it cannot be opened or is not a zip archive.
ZipReadHandle OpenZipForReading(const std::filesystem::path& path);

/// With a name, makes the entry of that name current (letters a-z compared without regard to case;
/// a name of 256 or more characters is never found). With null, makes the first entry current.
/// True when found.
bool LocateZipEntry(ZipReadArchive* archive, const char* entryName);

/// Makes the entry after the current one current; false at the end of the archive or on an error.
bool NextZipEntry(ZipReadArchive* archive);

/// Copies the current entry into the file `destination` (replacing it). The entry's declared size
/// must not exceed kMaxZipEntrySize, the data must be as long as declared and its checksum must
/// match. 1 on success; 0 on any failure, and then `destination` is left as it was before.
int ExtractZipEntry(ZipReadArchive* archive, const std::filesystem::path& destination);

/// Closes the archive; always 1.
int CloseZipForReading(ZipReadHandle archive);
