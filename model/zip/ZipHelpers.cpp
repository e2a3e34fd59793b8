// Zip helpers over minizip: whole files packed into new entries, single entries copied out to files.
#include "model/zip/ZipHelpers.h"

#include "platform/AsciiText.h"
#include "platform/KeyedHash.h"
#include "platform/RegularFile.h"
#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

class ZipWriteArchive {
public:
    zipFile file = nullptr;
    fs::path target;
    /// The archive as it is written, until it replaces the target.
    std::unique_ptr<platform::TemporaryFile> temporary;
};

/// Where each entry lies in an archive, by its name with the letters A-Z in lower case. The names come from
/// the archive, so they are placed by the keyed hash: no names can be chosen to share one place.
using EntryIndex = std::unordered_map<std::string, unz64_file_pos, platform::KeyedStringHash>;

class ZipReadArchive {
public:
    unzFile file = nullptr;
    /// Where each entry lies (the first entry of a name); made at the first lookup by name, so that
    /// looking up each of many entries reads the archive's directory once, not once per lookup.
    std::optional<EntryIndex> index;
};

namespace {

std::atomic<int> g_compressionLevel{9};
std::atomic<std::uint64_t> g_bytesRead{0};

// Names of this many characters or more are never found by name (minizip's own bound).
constexpr std::size_t kLocatableNameBytes = 256;

bool Fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

/// Opens the archive file for minizip's stdio functions, only when it is a regular file; the reason of
/// a refusal goes to the platform::OpenFailure behind `opaque`.
voidpf ZCALLBACK OpenRegularArchive(voidpf opaque, const void* filename, int /*mode*/) {
    auto* failure = static_cast<platform::OpenFailure*>(opaque);
    return platform::OpenRegularCFile(static_cast<const char*>(filename), failure).release();
}

/// minizip's read of an archive's stream, counted for ZipBytesRead.
uLong ZCALLBACK CountedRead(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
    const std::size_t count =
        std::fread(buffer, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(stream));
    g_bytesRead.fetch_add(count, std::memory_order_relaxed);
    return static_cast<uLong>(count);
}

/// Gives minizip the stream of the temporary file behind `opaque` instead of opening a file by name, so
/// that the archive is written into the very file that was created for it.
voidpf ZCALLBACK OpenTemporaryArchive(voidpf opaque, const void* /*filename*/, int /*mode*/) {
    return static_cast<platform::TemporaryFile*>(opaque)->Stream();
}

// minizip's writes, seeks and close of the temporary file's stream. A failure's error number is handed
// to the file at once: a later look at the stream could only tell that something failed, not why.

uLong ZCALLBACK WriteTemporaryArchive(voidpf opaque, voidpf stream, const void* buffer, uLong size) {
    const std::size_t written =
        std::fwrite(buffer, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(stream));
    if (written < size) {
        static_cast<platform::TemporaryFile*>(opaque)->NoteWriteFailure(errno);
    }
    return static_cast<uLong>(written);
}

long ZCALLBACK SeekTemporaryArchive(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
    int whence = SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        whence = SEEK_CUR;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        whence = SEEK_END;
    }
    // A seek writes out what the stream holds first, and may fail doing so.
    if (std::fseek(static_cast<std::FILE*>(stream), static_cast<long>(offset), whence) != 0) {
        static_cast<platform::TemporaryFile*>(opaque)->NoteWriteFailure(errno);
        return -1;
    }
    return 0;
}

/// Only a flush, since the file owns the stream.
int ZCALLBACK FlushTemporaryArchive(voidpf opaque, voidpf stream) {
    if (std::fflush(static_cast<std::FILE*>(stream)) == 0) {
        return 0;
    }
    static_cast<platform::TemporaryFile*>(opaque)->NoteWriteFailure(errno);
    return EOF;
}

/// Sets `why` (when given) and returns `result`.
template <typename Result>
Result WriteFailed(ZipWriteError* why, std::string reason, bool sourceUnreadable, Result result) {
    if (why != nullptr) {
        why->reason = std::move(reason);
        why->sourceUnreadable = sourceUnreadable;
    }
    return result;
}

/// Why the archive's file could not be written, or `otherwise` when it was not its writing that failed.
std::string ArchiveReason(const ZipWriteArchive& archive, const char* otherwise) {
    return archive.temporary->Error().empty() ? std::string(otherwise) : archive.temporary->Reason();
}

/// Why no entry `entryName` can be added to `archive`; nothing when one can.
std::optional<std::string> EntryRefusal(const ZipWriteArchive* archive, std::string_view entryName) {
    if (archive == nullptr || archive->file == nullptr) {
        return "no archive";
    }
    if (!IsValidZipEntryName(entryName)) {
        return "\"" + std::string(entryName) + "\" cannot be the name of an entry";
    }
    return std::nullopt;
}

/// Where each entry of the archive lies, by folded name, the first of a name; the current entry stays.
void BuildEntryIndex(ZipReadArchive& archive) {
    archive.index.emplace();
    unz64_file_pos current{};
    const bool hadCurrent = unzGetFilePos64(archive.file, &current) == UNZ_OK;
    for (int step = unzGoToFirstFile(archive.file); step == UNZ_OK; step = unzGoToNextFile(archive.file)) {
        unz_file_info64 info{};
        char name[kLocatableNameBytes + 1] = {};
        unz64_file_pos position{};
        if (unzGetCurrentFileInfo64(archive.file, &info, name, kLocatableNameBytes, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzGetFilePos64(archive.file, &position) != UNZ_OK) {
            break;
        }
        if (info.size_filename < kLocatableNameBytes) {
            archive.index->emplace(platform::FoldAsciiCase(name), position);
        }
    }
    if (hadCurrent) {
        unzGoToFilePos64(archive.file, &current);
    }
}

/// The archive's index of entry names, read from its directory at the first call.
const EntryIndex& IndexOf(ZipReadArchive& archive) {
    if (!archive.index) {
        BuildEntryIndex(archive);
    }
    return *archive.index;
}

zip_fileinfo EntryInfoNow() {
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) != nullptr) {
        info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    }
    return info;
}

/// How copying a file into an entry ended.
enum class EntryFill { kCopied, kSourceFailed, kArchiveFailed };

// Copies the open source file into the entry open in `file`; on a read error of the source its error
// number goes to `sourceError`.
EntryFill CopyIntoEntry(std::FILE* source, zipFile file, int& sourceError) {
    std::vector<char> buffer(kZipCopyBlockSize);
    for (;;) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), source);
        const int readError = std::ferror(source) != 0 ? errno : 0;
        if (count > 0 && zipWriteInFileInZip(file, buffer.data(), static_cast<unsigned>(count)) != ZIP_OK) {
            return EntryFill::kArchiveFailed;
        }
        if (count < buffer.size()) {
            sourceError = readError;
            return readError == 0 ? EntryFill::kCopied : EntryFill::kSourceFailed;
        }
    }
}

/// Starts a new entry `entryName` in the archive, dated now; false when the archive cannot take it.
bool OpenNewEntry(ZipWriteArchive& archive, std::string_view entryName, std::uint64_t size) {
    const zip_fileinfo info = EntryInfoNow();
    const int level = g_compressionLevel;
    const int method = level == 0 ? 0 : Z_DEFLATED;
    const int needsZip64 = size >= 0xFFFFFFFFu ? 1 : 0;
    const std::string name(entryName);
    return zipOpenNewFileInZip64(archive.file, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                 level, needsZip64) == ZIP_OK;
}

/// The current entry's data inflated (or copied, when stored) into a file, checked against what the
/// entry declares: never more bytes than its size, a deflate stream that ends exactly where the data
/// ends, and the checksum of all of it.
class EntryCopy {
public:
    using Sink = std::function<bool(std::string_view bytes)>;
    EntryCopy(const unz_file_info64& info, const Sink& sink) : info_(info), sink_(sink) {}
    ~EntryCopy() {
        if (inflating_) {
            inflateEnd(&stream_);
        }
    }
    EntryCopy(const EntryCopy&) = delete;
    EntryCopy& operator=(const EntryCopy&) = delete;

    /// Reads the open entry raw (as stored in the archive) and writes its data; true when all of it
    /// was sound.
    bool Run(unzFile file, int method) {
        if (method == Z_DEFLATED) {
            inflating_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
            if (!inflating_) {
                return false;
            }
        } else if (method != 0) {
            return false;
        }
        std::vector<unsigned char> raw(kZipCopyBlockSize);
        for (;;) {
            const int count = unzReadCurrentFile(file, raw.data(), static_cast<unsigned>(raw.size()));
            if (count < 0 || static_cast<std::size_t>(count) > raw.size()) {
                return false;
            }
            if (count == 0) {
                break;
            }
            const bool taken = method == 0 ? Put(raw.data(), static_cast<std::size_t>(count))
                                           : Inflate(raw.data(), static_cast<unsigned>(count));
            if (!taken) {
                return false;
            }
        }
        return (method == 0 || ended_) && written_ == info_.uncompressed_size && crc_ == info_.crc;
    }

private:
    /// Writes bytes of the data; false once the data runs past its declared size.
    bool Put(const unsigned char* bytes, std::size_t count) {
        if (count > info_.uncompressed_size - written_) {
            return false;
        }
        written_ += count;
        crc_ = crc32(crc_, bytes, static_cast<uInt>(count));
        return sink_(std::string_view(reinterpret_cast<const char*>(bytes), count));
    }

    /// Inflates compressed bytes; false on damaged data or on data after the end of the stream.
    bool Inflate(unsigned char* bytes, unsigned count) {
        if (ended_) {
            return false;
        }
        stream_.next_in = bytes;
        stream_.avail_in = count;
        std::vector<unsigned char>& out = inflated_;
        do {
            stream_.next_out = out.data();
            stream_.avail_out = static_cast<uInt>(out.size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                return false;
            }
            if (!Put(out.data(), out.size() - stream_.avail_out)) {
                return false;
            }
            if (result == Z_STREAM_END) {
                ended_ = true;
                return stream_.avail_in == 0;
            }
        } while (stream_.avail_out == 0);
        return true;
    }

    const unz_file_info64& info_;
    const Sink& sink_;
    z_stream stream_{};
    /// The inflated bytes of one step, reused for every block.
    std::vector<unsigned char> inflated_ = std::vector<unsigned char>(kZipCopyBlockSize);
    bool inflating_ = false;
    bool ended_ = false;
    std::uint64_t written_ = 0;
    uLong crc_ = crc32(0, nullptr, 0);
};

/// The current entry's data handed to `sink` block by block, under the checks of ExtractZipEntry; 1 on
/// success, when the entry's size is taken from the budget, 0 on any failure.
int CopyCurrentEntry(ZipReadArchive* archive, std::uint64_t maxBytes, ZipUnpackBudget* budget,
                     const EntryCopy::Sink& sink) {
    unz_file_info64 info{};
    if (archive == nullptr ||
        unzGetCurrentFileInfo64(archive->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return 0;
    }
    const std::uint64_t bound =
        std::min({kMaxZipEntrySize, maxBytes, budget != nullptr ? budget->Remaining() : kMaxZipEntrySize});
    // Encrypted entries (flag bit 0) cannot be read without a password; their data would be noise.
    int method = 0;
    if (info.uncompressed_size > bound || (info.flag & 1u) != 0 ||
        unzOpenCurrentFile2(archive->file, &method, nullptr, 1) != UNZ_OK) {
        return 0;
    }
    // The data is read as stored and inflated here, so that data running past the declared size is
    // seen (the library's own reading stops at the declared size and checks only that much).
    const bool copied = EntryCopy(info, sink).Run(archive->file, method);
    const bool closed = unzCloseCurrentFile(archive->file) == UNZ_OK;
    if (!copied || !closed) {
        return 0;
    }
    if (budget != nullptr) {
        budget->Take(info.uncompressed_size);
    }
    return 1;
}

} // namespace

void ZipWriteArchiveDiscard::operator()(ZipWriteArchive* archive) const noexcept {
    const std::unique_ptr<ZipWriteArchive> owned(archive);
    if (owned->file != nullptr) {
        zipClose(owned->file, nullptr);
    }
}

void ZipReadArchiveClose::operator()(ZipReadArchive* archive) const noexcept {
    const std::unique_ptr<ZipReadArchive> owned(archive);
    if (owned->file != nullptr) {
        unzClose(owned->file);
    }
}

ZipWriteHandle OpenZipForWriting(const fs::path& path, std::string* error, ZipWriteError* why) {
    auto archive = std::make_unique<ZipWriteArchive>();
    std::string refused;
    const std::optional<fs::path> target = platform::ResolveSaveTarget(path, &refused);
    if (!target) {
        Fail(error, refused);
        return WriteFailed(why, refused, false, nullptr);
    }
    archive->target = *target;
    // Entries go into a temporary file, so that a failed write never touches the target itself.
    archive->temporary = std::make_unique<platform::TemporaryFile>(archive->target);
    if (!archive->temporary->IsOpen()) {
        Fail(error, archive->temporary->Error());
        return WriteFailed(why, archive->temporary->Reason(), false, nullptr);
    }
    zlib_filefunc64_def files{};
    fill_fopen64_filefunc(&files);
    files.zopen64_file = OpenTemporaryArchive;
    files.zwrite_file = WriteTemporaryArchive;
    files.zseek64_file = SeekTemporaryArchive;
    files.zclose_file = FlushTemporaryArchive;
    files.opaque = archive->temporary.get();
    archive->file = zipOpen2_64(archive->temporary->Path().c_str(), APPEND_STATUS_CREATE, nullptr, &files);
    if (archive->file == nullptr) {
        Fail(error, "cannot write \"" + archive->temporary->Path().string() + "\"");
        return WriteFailed(why, ArchiveReason(*archive, "the archive cannot be started"), false, nullptr);
    }
    return ZipWriteHandle(archive.release());
}

void SetZipCompressionLevel(int level) {
    g_compressionLevel = std::clamp(level, 0, 9);
}

bool IsValidZipEntryName(std::string_view name) {
    if (name.empty() || name.size() > kMaxZipEntryNameLength) {
        return false;
    }
    const bool badCharacter = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '\\';
    });
    if (badCharacter) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part =
            name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

int AddFileToZip(ZipWriteArchive* archive, const fs::path& source, std::string_view entryName,
                 ZipWriteError* why) {
    if (std::optional<std::string> refused = EntryRefusal(archive, entryName)) {
        return WriteFailed(why, *refused, false, 0);
    }
    // Only a regular file is packed: a folder would give an empty entry, a FIFO would block.
    std::uint64_t size = 0;
    platform::OpenFailure failure;
    const platform::CFile input = platform::OpenRegularCFile(source, &failure, &size);
    if (!input) {
        return WriteFailed(why, failure.cause, true, 0);
    }
    if (!OpenNewEntry(*archive, entryName, size)) {
        return WriteFailed(why, ArchiveReason(*archive, "the archive cannot take another entry"), false, 0);
    }
    int sourceError = 0;
    const EntryFill filled = CopyIntoEntry(input.get(), archive->file, sourceError);
    // The entry is closed even after a failed copy, so that the archive stays usable for further entries.
    const bool closed = zipCloseFileInZip(archive->file) == ZIP_OK;
    if (filled == EntryFill::kSourceFailed) {
        return WriteFailed(why, std::strerror(sourceError), true, 0);
    }
    if (filled != EntryFill::kCopied || !closed) {
        return WriteFailed(why, ArchiveReason(*archive, "the archive cannot take the entry"), false, 0);
    }
    return 1;
}

int AddBytesToZip(ZipWriteArchive* archive, std::string_view bytes, std::string_view entryName,
                  ZipWriteError* why) {
    if (std::optional<std::string> refused = EntryRefusal(archive, entryName)) {
        return WriteFailed(why, *refused, false, 0);
    }
    if (!OpenNewEntry(*archive, entryName, bytes.size())) {
        return WriteFailed(why, ArchiveReason(*archive, "the archive cannot take another entry"), false, 0);
    }
    bool written = true;
    for (std::size_t at = 0; written && at < bytes.size(); at += kZipCopyBlockSize) {
        const std::string_view block = bytes.substr(at, kZipCopyBlockSize);
        written =
            zipWriteInFileInZip(archive->file, block.data(), static_cast<unsigned>(block.size())) == ZIP_OK;
    }
    const bool closed = zipCloseFileInZip(archive->file) == ZIP_OK;
    if (!written || !closed) {
        return WriteFailed(why, ArchiveReason(*archive, "the archive cannot take the entry"), false, 0);
    }
    return 1;
}

bool CloseZipForWriting(ZipWriteHandle archive, std::string* error, ZipWriteError* why) {
    if (!archive) {
        Fail(error, "no archive");
        return WriteFailed(why, "no archive", false, false);
    }
    const bool closed = zipClose(archive->file, nullptr) == ZIP_OK;
    archive->file = nullptr;
    if (!closed) {
        Fail(error, "cannot finish \"" + archive->target.string() + "\"");
        return WriteFailed(why, ArchiveReason(*archive, "the archive cannot be finished"), false, false);
    }
    if (!archive->temporary->ReplaceTarget(archive->target)) {
        Fail(error, archive->temporary->Error());
        return WriteFailed(why, archive->temporary->Reason(), false, false);
    }
    return true;
}

ZipReadHandle OpenZipForReading(const fs::path& path, std::string* error) {
    auto archive = std::make_unique<ZipReadArchive>();
    platform::OpenFailure failure;
    zlib_filefunc64_def files{};
    fill_fopen64_filefunc(&files);
    files.zopen64_file = OpenRegularArchive;
    files.zread_file = CountedRead;
    files.opaque = &failure;
    archive->file = unzOpen2_64(path.c_str(), &files);
    if (archive->file == nullptr) {
        Fail(error, !failure.reason.empty() ? failure.reason
                                            : "\"" + path.string() + "\" is not a readable zip archive");
        return nullptr;
    }
    return ZipReadHandle(archive.release());
}

bool LocateZipEntry(ZipReadArchive* archive, const char* entryName) {
    if (archive == nullptr) {
        return false;
    }
    if (entryName == nullptr) {
        return unzGoToFirstFile(archive->file) == UNZ_OK;
    }
    if (std::strlen(entryName) >= kLocatableNameBytes) {
        return false;
    }
    const EntryIndex& index = IndexOf(*archive);
    const auto found = index.find(platform::FoldAsciiCase(entryName));
    return found != index.end() && unzGoToFilePos64(archive->file, &found->second) == UNZ_OK;
}

platform::IndexSpread ZipIndexSpread(ZipReadArchive* archive) {
    if (archive == nullptr) {
        return {};
    }
    return platform::SpreadOf(IndexOf(*archive));
}

bool NextZipEntry(ZipReadArchive* archive) {
    return archive != nullptr && unzGoToNextFile(archive->file) == UNZ_OK;
}

bool ZipUnpackBudget::Take(std::uint64_t bytes) {
    if (bytes > remaining_) {
        return false;
    }
    remaining_ -= bytes;
    return true;
}

std::optional<std::uint64_t> CurrentZipEntrySize(ZipReadArchive* archive) {
    unz_file_info64 info{};
    if (archive == nullptr ||
        unzGetCurrentFileInfo64(archive->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return std::nullopt;
    }
    return info.uncompressed_size;
}

int ExtractZipEntryInto(ZipReadArchive* archive, platform::TemporaryFile& file, std::uint64_t maxBytes,
                        ZipUnpackBudget* budget) {
    if (!file.IsOpen()) {
        return 0;
    }
    return CopyCurrentEntry(archive, maxBytes, budget,
                            [&file](std::string_view bytes) { return file.Write(bytes); });
}

int ReadZipEntry(ZipReadArchive* archive, std::string& bytes, std::uint64_t maxBytes,
                 ZipUnpackBudget* budget) {
    bytes.clear();
    const int read = CopyCurrentEntry(archive, maxBytes, budget, [&bytes](std::string_view block) {
        bytes.append(block);
        return true;
    });
    if (read != 1) {
        bytes.clear();
    }
    return read;
}

int ExtractZipEntry(ZipReadArchive* archive, const fs::path& destination, std::uint64_t maxBytes,
                    ZipUnpackBudget* budget) {
    if (archive == nullptr) {
        return 0;
    }
    const std::optional<fs::path> target = platform::ResolveSaveTarget(destination);
    if (!target) {
        return 0;
    }
    platform::TemporaryFile temporary(*target);
    return ExtractZipEntryInto(archive, temporary, maxBytes, budget) == 1 && temporary.ReplaceTarget(*target)
               ? 1
               : 0;
}

int CloseZipForReading(ZipReadHandle archive) {
    archive.reset();
    return 1;
}

std::uint64_t ZipBytesRead() {
    return g_bytesRead.load(std::memory_order_relaxed);
}

std::optional<std::string> ZipFileProblem(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return "it does not exist";
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        return "it is not a file";
    }
    return std::nullopt;
}

std::string ZipMissingEntryText(std::string_view name) {
    return "it holds no \"" + std::string(name) + "\"";
}

std::string ZipEntryProblem(ZipReadArchive* archive, std::string_view name, std::uint64_t maxBytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1024} * 1024;
    const std::uint64_t bound = std::min(maxBytes, kMaxZipEntrySize);
    const std::optional<std::uint64_t> size = CurrentZipEntrySize(archive);
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (size && *size > bound) {
        return "its " + quoted + " is larger than " + std::to_string(bound / kMiB) + " MiB";
    }
    return "its " + quoted + " cannot be unpacked (the archive is damaged)";
}
