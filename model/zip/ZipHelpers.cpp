// Zip helpers over minizip: whole files packed into new entries, single entries copied out to files.
#include "model/zip/ZipHelpers.h"

#include "platform/RegularFile.h"
#include "platform/SaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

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
    fs::path temporary;
};

class ZipReadArchive {
public:
    unzFile file = nullptr;
};

namespace {

std::atomic<int> g_compressionLevel{9};

// minizip's third argument of unzLocateFile: 2 compares names without regard to case.
constexpr int kCaseInsensitiveNames = 2;

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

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
    const int fd = platform::OpenRegularFile(static_cast<const char*>(filename), failure);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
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

// Copies `size` bytes of the open current entry into `target`; false when the data ends early,
// cannot be inflated or cannot be written. The entry gives at most its declared size, which the caller
// has checked against its bounds, so the copy never passes them.
bool CopyOutOfEntry(unzFile file, std::uint64_t size, std::FILE* target) {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, kZipCopyBlockSize)));
    std::uint64_t remaining = size;
    while (remaining > 0) {
        const auto wanted = static_cast<unsigned>(std::min<std::uint64_t>(remaining, buffer.size()));
        const int count = unzReadCurrentFile(file, buffer.data(), wanted);
        if (count <= 0 || static_cast<unsigned>(count) > wanted) {
            return false;
        }
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(count), target) !=
            static_cast<std::size_t>(count)) {
            return false;
        }
        remaining -= static_cast<std::uint64_t>(count);
    }
    return true;
}

} // namespace

void ZipWriteArchiveDiscard::operator()(ZipWriteArchive* archive) const noexcept {
    const std::unique_ptr<ZipWriteArchive> owned(archive);
    if (owned->file != nullptr) {
        zipClose(owned->file, nullptr);
    }
    RemoveQuietly(owned->temporary);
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
    int errorCode = 0;
    // Entries go into a temporary file, so that a failed write never touches the target itself.
    const int fd = platform::CreateTemporaryBeside(archive->target, archive->temporary, errorCode);
    if (fd < 0) {
        Fail(error, "cannot create a temporary file beside \"" + archive->target.string() +
                        "\": " + std::strerror(errorCode));
        return nullptr;
    }
    ::close(fd);
    archive->file = zipOpen64(archive->temporary.c_str(), APPEND_STATUS_CREATE);
    if (archive->file == nullptr) {
        Fail(error, "cannot write \"" + archive->temporary.string() + "\"");
        RemoveQuietly(archive->temporary);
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
    const int fd = platform::OpenRegularFile(source);
    const FilePtr input(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
    struct stat status {};
    if (!input || ::fstat(::fileno(input.get()), &status) != 0) {
        if (fd >= 0 && !input) {
            ::close(fd);
        }
        return 0;
    }
    const zip_fileinfo info = EntryInfoNow();
    const int level = g_compressionLevel;
    const int method = level == 0 ? 0 : Z_DEFLATED;
    const int needsZip64 = static_cast<std::uint64_t>(status.st_size) >= 0xFFFFFFFFu ? 1 : 0;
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
    if (!platform::ReplaceWithTemporary(archive->temporary, archive->target, nullptr, error)) {
        archive->temporary.clear(); // already removed
        return false;
    }
    archive->temporary.clear();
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

int ExtractZipEntry(ZipReadArchive* archive, const fs::path& destination, std::uint64_t maxBytes,
                    ZipUnpackBudget* budget) {
    if (archive == nullptr) {
        return 0;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return 0;
    }
    const std::uint64_t bound =
        std::min({kMaxZipEntrySize, maxBytes, budget != nullptr ? budget->Remaining() : kMaxZipEntrySize});
    // Encrypted entries (flag bit 0) cannot be read without a password; their data would be noise.
    if (info.uncompressed_size > bound || (info.flag & 1u) != 0) {
        return 0;
    }
    const std::optional<fs::path> target = platform::ResolveSaveTarget(destination);
    if (!target || unzOpenCurrentFile(archive->file) != UNZ_OK) {
        return 0;
    }
    fs::path temporary;
    int errorCode = 0;
    const int fd = platform::CreateTemporaryBeside(*target, temporary, errorCode);
    FilePtr output(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
    if (!output) {
        if (fd >= 0) {
            ::close(fd);
            RemoveQuietly(temporary);
        }
        unzCloseCurrentFile(archive->file);
        return 0;
    }
    const bool copied = CopyOutOfEntry(archive->file, info.uncompressed_size, output.get());
    // Closing the entry after all its bytes were read compares the checksum of the data.
    const bool checked = unzCloseCurrentFile(archive->file) == UNZ_OK;
    const bool written = std::fclose(output.release()) == 0;
    if (!copied || !checked || !written) {
        RemoveQuietly(temporary);
        return 0;
    }
    if (!platform::ReplaceWithTemporary(temporary, *target)) {
        return 0;
    }
    if (budget != nullptr) {
        budget->Take(info.uncompressed_size);
    }
    return 1;
}

int CloseZipForReading(ZipReadHandle archive) {
    archive.reset();
    return 1;
}
