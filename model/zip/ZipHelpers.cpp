// Zip helpers over minizip: whole files packed into new entries, single entries copied out to files.
#include "model/zip/ZipHelpers.h"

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
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

class ZipWriteArchive {
public:
    zipFile file = nullptr;
    fs::path target;
    /// The archive as it is written, until it replaces the target.
    std::unique_ptr<platform::TemporaryFile> temporary;
};

class ZipReadArchive {
public:
    unzFile file = nullptr;
};

namespace {

std::atomic<int> g_compressionLevel{9};

// minizip's third argument of unzLocateFile: 2 compares names without regard to case.
constexpr int kCaseInsensitiveNames = 2;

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

/// Gives minizip the stream of the temporary file behind `opaque` instead of opening a file by name, so
/// that the archive is written into the very file that was created for it.
voidpf ZCALLBACK OpenTemporaryArchive(voidpf opaque, const void* /*filename*/, int /*mode*/) {
    return static_cast<platform::TemporaryFile*>(opaque)->Stream();
}

/// minizip's close of the temporary file's stream: only a flush, since the file owns the stream.
int ZCALLBACK FlushTemporaryArchive(voidpf /*opaque*/, voidpf stream) {
    return std::fflush(static_cast<std::FILE*>(stream)) == 0 ? 0 : EOF;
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

// Copies the open source file into the entry open in `file`; false on a read or write error.
bool CopyIntoEntry(std::FILE* source, zipFile file) {
    std::vector<char> buffer(kZipCopyBlockSize);
    for (;;) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), source);
        if (count > 0 && zipWriteInFileInZip(file, buffer.data(), static_cast<unsigned>(count)) != ZIP_OK) {
            return false;
        }
        if (count < buffer.size()) {
            return std::ferror(source) == 0;
        }
    }
}

/// The current entry's data inflated (or copied, when stored) into a file, checked against what the
/// entry declares: never more bytes than its size, a deflate stream that ends exactly where the data
/// ends, and the checksum of all of it.
class EntryCopy {
public:
    EntryCopy(const unz_file_info64& info, platform::TemporaryFile& target) : info_(info), target_(target) {}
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
        return target_.Write(std::string_view(reinterpret_cast<const char*>(bytes), count));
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
    platform::TemporaryFile& target_;
    z_stream stream_{};
    /// The inflated bytes of one step, reused for every block.
    std::vector<unsigned char> inflated_ = std::vector<unsigned char>(kZipCopyBlockSize);
    bool inflating_ = false;
    bool ended_ = false;
    std::uint64_t written_ = 0;
    uLong crc_ = crc32(0, nullptr, 0);
};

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

ZipWriteHandle OpenZipForWriting(const fs::path& path, std::string* error) {
    auto archive = std::make_unique<ZipWriteArchive>();
    const std::optional<fs::path> target = platform::ResolveSaveTarget(path, error);
    if (!target) {
        return nullptr;
    }
    archive->target = *target;
    // Entries go into a temporary file, so that a failed write never touches the target itself.
    archive->temporary = std::make_unique<platform::TemporaryFile>(archive->target);
    if (!archive->temporary->IsOpen()) {
        Fail(error, archive->temporary->Error());
        return nullptr;
    }
    zlib_filefunc64_def files{};
    fill_fopen64_filefunc(&files);
    files.zopen64_file = OpenTemporaryArchive;
    files.zclose_file = FlushTemporaryArchive;
    files.opaque = archive->temporary.get();
    archive->file = zipOpen2_64(archive->temporary->Path().c_str(), APPEND_STATUS_CREATE, nullptr, &files);
    if (archive->file == nullptr) {
        Fail(error, "cannot write \"" + archive->temporary->Path().string() + "\"");
        return nullptr;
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

int AddFileToZip(ZipWriteArchive* archive, const fs::path& source, std::string_view entryName) {
    if (archive == nullptr || archive->file == nullptr || !IsValidZipEntryName(entryName)) {
        return 0;
    }
    // Only a regular file is packed: a folder would give an empty entry, a FIFO would block.
    std::uint64_t size = 0;
    const platform::CFile input = platform::OpenRegularCFile(source, nullptr, &size);
    if (!input) {
        return 0;
    }
    const zip_fileinfo info = EntryInfoNow();
    const int level = g_compressionLevel;
    const int method = level == 0 ? 0 : Z_DEFLATED;
    const int needsZip64 = size >= 0xFFFFFFFFu ? 1 : 0;
    const std::string name(entryName);
    if (zipOpenNewFileInZip64(archive->file, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                              level, needsZip64) != ZIP_OK) {
        return 0;
    }
    const bool copied = CopyIntoEntry(input.get(), archive->file);
    // The entry is closed even after a failed copy, so that the archive stays usable for further entries.
    const bool closed = zipCloseFileInZip(archive->file) == ZIP_OK;
    return copied && closed ? 1 : 0;
}

bool CloseZipForWriting(ZipWriteHandle archive, std::string* error) {
    if (!archive) {
        return Fail(error, "no archive");
    }
    const bool closed = zipClose(archive->file, nullptr) == ZIP_OK;
    archive->file = nullptr;
    if (!closed) {
        return Fail(error, "cannot finish \"" + archive->target.string() + "\"");
    }
    if (!archive->temporary->ReplaceTarget(archive->target)) {
        return Fail(error, archive->temporary->Error());
    }
    return true;
}

ZipReadHandle OpenZipForReading(const fs::path& path, std::string* error) {
    auto archive = std::make_unique<ZipReadArchive>();
    platform::OpenFailure failure;
    zlib_filefunc64_def files{};
    fill_fopen64_filefunc(&files);
    files.zopen64_file = OpenRegularArchive;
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
    return unzLocateFile(archive->file, entryName, kCaseInsensitiveNames) == UNZ_OK;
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
    unz_file_info64 info{};
    if (archive == nullptr || !file.IsOpen() ||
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
    const bool copied = EntryCopy(info, file).Run(archive->file, method);
    const bool closed = unzCloseCurrentFile(archive->file) == UNZ_OK;
    if (!copied || !closed) {
        return 0;
    }
    if (budget != nullptr) {
        budget->Take(info.uncompressed_size);
    }
    return 1;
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
