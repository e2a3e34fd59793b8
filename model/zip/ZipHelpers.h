// Zip helpers: pack whole files into a new zip archive and copy single entries back out to files.
#pragma once

#include "platform/IndexSpread.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class TemporaryFile;
}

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
/// The largest uncompressed entry ExtractZipEntry copies out; bigger entries are refused. Callers bound
/// each entry further by what its kind can sanely be, and an archive in all by a ZipUnpackBudget.
inline constexpr std::uint64_t kMaxZipEntrySize = std::uint64_t{256} * 1024 * 1024;
/// Entry names of this length or longer can never be located, so they are not written either.
inline constexpr std::size_t kMaxZipEntryNameLength = 255;

// --- writing -------------------------------------------------------------------------------------

/// Why writing an archive failed, for a message that names the archive: the reason in a few words, the
/// system's where it gave one ("Permission denied", "No space left on device", "it is a folder, not a
/// file"), and whether it was the file to be packed that could not be read (else the archive itself
/// could not be written).
struct ZipWriteError {
    std::string reason;
    bool sourceUnreadable = false;
};

/// Starts a new archive at `path` (an existing file is replaced when the archive is closed, keeping its
/// permissions; a symbolic link there is followed as the plain file writer follows it, see
/// platform::ResolveSaveTarget). Null when the link may not be followed or the temporary file cannot
/// be created; `error` then says why, and `why` in a few words.
ZipWriteHandle OpenZipForWriting(const std::filesystem::path& path, std::string* error = nullptr,
                                 ZipWriteError* why = nullptr);

/// Sets the process-wide compression level (0-9, initially 9): 0 stores entries, any other level
/// deflates them at that level. Values outside 0-9 are clamped.
void SetZipCompressionLevel(int level);

/// Whether a caller's entry name may be written: one or more components separated by '/', none of
/// them empty, "." or "..", no '\' and no control character, shorter than kMaxZipEntryNameLength + 1.
bool IsValidZipEntryName(std::string_view name);

/// Packs the whole file `source` as a new entry `entryName`, dated with the current local time.
/// 1 on success; 0 when the source cannot be read, the name is not valid or the archive fails, and
/// `why` then says which and why. A missing source leaves the archive usable for further entries.
int AddFileToZip(ZipWriteArchive* archive, const std::filesystem::path& source, std::string_view entryName,
                 ZipWriteError* why = nullptr);

/// Packs `bytes` as a new entry `entryName`, as AddFileToZip packs a file's; 1 on success, 0 (and `why`)
/// when the name is not valid or the archive fails.
int AddBytesToZip(ZipWriteArchive* archive, std::string_view bytes, std::string_view entryName,
                  ZipWriteError* why = nullptr);

/// Finishes the archive (no global comment) and moves it over the target path.
/// True when everything was written and moved; otherwise `error` says why, and `why` in a few words.
bool CloseZipForWriting(ZipWriteHandle archive, std::string* error = nullptr, ZipWriteError* why = nullptr);

// --- reading -------------------------------------------------------------------------------------

/// Opens an existing archive; null when it cannot be opened, is not a regular file (a FIFO or a device
/// is refused without blocking) or is not a zip archive. `error` then says why.
ZipReadHandle OpenZipForReading(const std::filesystem::path& path, std::string* error = nullptr);

/// With a name, makes the first entry of that name current (letters a-z compared without regard to
/// case; a name of 256 or more characters is never found). With null, makes the first entry current.
/// True when found; otherwise the current entry stays. The first lookup by name reads the archive's
/// directory once; every lookup after it costs the same however many entries the archive holds.
bool LocateZipEntry(ZipReadArchive* archive, const char* entryName);

/// Makes the entry after the current one current; false at the end of the archive or on an error.
bool NextZipEntry(ZipReadArchive* archive);

/// The bytes one archive may still unpack in all. Each extraction checks the entry's declared size
/// against what is left before it writes anything and takes the bytes it wrote, so that a small archive
/// cannot fill the disk through many entries.
class ZipUnpackBudget {
public:
    explicit ZipUnpackBudget(std::uint64_t totalBytes) : remaining_(totalBytes) {}
    std::uint64_t Remaining() const { return remaining_; }
    /// Takes bytes from what is left; false (and nothing taken) when fewer are left.
    bool Take(std::uint64_t bytes);

private:
    std::uint64_t remaining_;
};

/// The uncompressed size the current entry declares; nothing when it cannot be read.
std::optional<std::uint64_t> CurrentZipEntrySize(ZipReadArchive* archive);

/// Copies the current entry into the file `destination` (replacing it and keeping its permissions; a
/// symbolic link there is followed as the plain file writer follows it). The entry's declared size must
/// not exceed kMaxZipEntrySize, `maxBytes` or what `budget` has left, which is checked before anything
/// is written; the data must be exactly as long as declared (neither shorter nor running past it) and
/// its checksum must match. Stored and deflated entries are read. 1 on success, when
/// the entry's size is taken from the budget; 0 on any failure, and then `destination` is left as it
/// was before.
int ExtractZipEntry(ZipReadArchive* archive, const std::filesystem::path& destination,
                    std::uint64_t maxBytes = kMaxZipEntrySize, ZipUnpackBudget* budget = nullptr);

/// ExtractZipEntry into a temporary file its caller made and keeps (written through its descriptor, and
/// left open: the caller closes it and reads it, or moves it over a target), under the same checks. 1 on
/// success, when the entry's size is taken from the budget; 0 on any failure, and then the file holds
/// nothing the caller may use. A failure to write the file shows in the file's Error(): its cause is the
/// file's folder or disk, not the archive.
int ExtractZipEntryInto(ZipReadArchive* archive, platform::TemporaryFile& file,
                        std::uint64_t maxBytes = kMaxZipEntrySize, ZipUnpackBudget* budget = nullptr);

/// The current entry's data into `bytes`, under the checks of ExtractZipEntry, for entries read at once
/// (a catalogue), which need no file. 1 on success, when the entry's size is taken from the budget; 0 on
/// any failure, and then `bytes` is empty.
int ReadZipEntry(ZipReadArchive* archive, std::string& bytes, std::uint64_t maxBytes = kMaxZipEntrySize,
                 ZipUnpackBudget* budget = nullptr);

/// Closes the archive; always 1.
int CloseZipForReading(ZipReadHandle archive);

/// How evenly the index of entry names that lookups by name use spreads the archive's names over its places,
/// which tells what finding them costs, for tests that no choice of names makes a lookup costly. Reads the
/// archive's directory into the index when no lookup by name has yet; nothing without an archive.
platform::IndexSpread ZipIndexSpread(ZipReadArchive* archive);

/// How many bytes the archives opened for reading have read from their files in this process, so that a
/// reader of many entries can be checked for reading the archive's directory once, not once per entry.
std::uint64_t ZipBytesRead();

// Why an archive could not be read, in a few words that follow "it" or "its" in a message.

/// The reason when an archive cannot be opened.
inline constexpr const char* kZipNotAnArchiveText = "it is not a zip archive, or cannot be opened";
/// Why `path` is no file an archive could be read from ("it does not exist", "it is not a file");
/// nothing when it is a file.
std::optional<std::string> ZipFileProblem(const std::filesystem::path& path);
/// "it holds no \"<name>\"".
std::string ZipMissingEntryText(std::string_view name);
/// Why the current entry `name` could not be extracted within `maxBytes` (and kMaxZipEntrySize):
/// "its \"score.xml\" is larger than 64 MiB", else "its \"score.xml\" cannot be unpacked (the archive
/// is damaged)".
std::string ZipEntryProblem(ZipReadArchive* archive, std::string_view name, std::uint64_t maxBytes);
