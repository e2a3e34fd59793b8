// The version of the program, compiled into every binary, and the version marker other programs read.
#include "platform/Version.h"

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kMagicSize = 16;
constexpr std::size_t kMarkerSize = kMagicSize + 8;

constexpr std::uint16_t kNumbers[4] = {VARNEL_VERSION_MAJOR, VARNEL_VERSION_MINOR, VARNEL_VERSION_PATCH,
                                       VARNEL_VERSION_TWEAK};

// The marker itself: kept in every binary that links this file (used), read back by the scan below.
// Its magic is the only place the 16 bytes stand side by side in a binary; the scan compares against
// this very array, so no second copy exists.
[[gnu::used]] const unsigned char kMarker[kMarkerSize] = {0x7F,
                                                          'V',
                                                          'A',
                                                          'R',
                                                          'N',
                                                          'E',
                                                          'L',
                                                          '-',
                                                          'V',
                                                          'E',
                                                          'R',
                                                          'S',
                                                          'I',
                                                          'O',
                                                          'N',
                                                          0x01,
                                                          static_cast<unsigned char>(kNumbers[0] & 0xFF),
                                                          static_cast<unsigned char>(kNumbers[0] >> 8),
                                                          static_cast<unsigned char>(kNumbers[1] & 0xFF),
                                                          static_cast<unsigned char>(kNumbers[1] >> 8),
                                                          static_cast<unsigned char>(kNumbers[2] & 0xFF),
                                                          static_cast<unsigned char>(kNumbers[2] >> 8),
                                                          static_cast<unsigned char>(kNumbers[3] & 0xFF),
                                                          static_cast<unsigned char>(kNumbers[3] >> 8)};

FileVersion DecodeNumbers(const unsigned char* bytes) {
    FileVersion version;
    for (int i = 0; i < 4; ++i) {
        version.part[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return version;
}

} // namespace

const char* VarnelVersion() {
    return VARNEL_VERSION;
}

std::uint64_t FileVersion::Value() const {
    return (static_cast<std::uint64_t>(part[0]) << 48) | (static_cast<std::uint64_t>(part[1]) << 32) |
           (static_cast<std::uint64_t>(part[2]) << 16) | part[3];
}

FileVersion VarnelFileVersion() {
    // Read through a volatile pointer, so the compiler keeps the array rather than the constants.
    const volatile unsigned char* marker = kMarker;
    unsigned char numbers[8];
    for (std::size_t i = 0; i < 8; ++i) {
        numbers[i] = marker[kMagicSize + i];
    }
    return DecodeNumbers(numbers);
}

std::string FileVersionMarkerBytes(const FileVersion& version) {
    std::string bytes(reinterpret_cast<const char*>(kMarker), kMagicSize);
    for (std::uint16_t number : version.part) {
        bytes.push_back(static_cast<char>(number & 0xFF));
        bytes.push_back(static_cast<char>(number >> 8));
    }
    return bytes;
}

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file) {
    // Only a regular file is scanned: a FIFO or a device in its place would block or never end.
    const int fd = OpenRegularFile(file);
    if (fd < 0) {
        return std::nullopt;
    }
    // Blocks of 1 MiB, or the whole file when it is smaller, so that a small file does not cost a
    // megabyte of memory. The block keeps the last kMarkerSize - 1 bytes of the previous one in front,
    // so a marker that straddles two reads is still found.
    struct stat info {};
    const std::size_t block =
        ::fstat(fd, &info) == 0 && info.st_size >= 0
            ? std::clamp<std::size_t>(static_cast<std::size_t>(info.st_size), 1, 1024 * 1024)
            : 1024 * 1024;
    std::vector<unsigned char> buffer(block + kMarkerSize);
    std::size_t kept = 0;
    std::uintmax_t total = 0;
    std::optional<FileVersion> found;
    while (!found && total < kFileVersionScanLimit) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uintmax_t>(block, kFileVersionScanLimit - total));
        const ssize_t got = ::read(fd, buffer.data() + kept, want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        total += static_cast<std::uintmax_t>(got);
        const std::size_t size = kept + static_cast<std::size_t>(got);
        const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(size);
        const auto at = std::search(buffer.begin(), end, kMarker, kMarker + kMagicSize);
        if (at != end && static_cast<std::size_t>(end - at) >= kMarkerSize) {
            found = DecodeNumbers(&*at + kMagicSize);
            break;
        }
        kept = std::min(size, kMarkerSize - 1);
        std::memmove(buffer.data(), buffer.data() + size - kept, kept);
    }
    ::close(fd);
    return found;
}

} // namespace platform
