// Checks and conversions for file names that come from outside the program.
#include "platform/FileNames.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>

namespace platform {

namespace {

constexpr std::size_t kMaxSanitizedLength = 200;

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool IsPlainNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

} // namespace

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\\' || IsControl(c)) {
            return false;
        }
    }
    return true;
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsControl);
}

std::filesystem::path PathFromStored(std::string_view stored) {
    std::string converted(stored);
    for (char& c : converted) {
        if (c == '\\') {
            c = '/';
        }
    }
    return std::filesystem::path(converted);
}

std::string SanitizeFileName(std::string_view text) {
    std::string result;
    result.reserve(std::min(text.size(), kMaxSanitizedLength));
    for (char c : text.substr(0, kMaxSanitizedLength)) {
        // A second dot in a row would make ".." and with it a way out of the folder.
        const bool doubleDot = c == '.' && !result.empty() && result.back() == '.';
        result.push_back(IsPlainNameChar(c) && !doubleDot ? c : '_');
    }
    if (result.empty()) {
        return std::string("_");
    }
    return result == "." ? std::string("_.") : result;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path FolderPath(const std::filesystem::path& folder) {
    return (folder / "").parent_path();
}

std::size_t MaxFileNameBytes(const std::filesystem::path& folder) {
    long nameMax = NAME_MAX;
    // A folder that does not exist yet will be made on the file system of the nearest one above it.
    for (std::filesystem::path probe = folder.empty() ? "." : folder;; probe = probe.parent_path()) {
        errno = 0;
        const long answer = ::pathconf(probe.c_str(), _PC_NAME_MAX);
        if (answer >= 0 || errno == 0) {
            // -1 without an error: the file system sets no limit of its own.
            nameMax = answer >= 0 ? answer : std::numeric_limits<long>::max();
            break;
        }
        if (!probe.has_relative_path() || probe.parent_path().empty()) {
            break;
        }
    }
    const std::string& path = folder.native();
    const std::size_t taken = path.size() + (path.empty() || path.back() == '/' ? 0 : 1) + 1;
    const std::size_t pathRoom = taken < PATH_MAX ? PATH_MAX - taken : 0;
    return std::min(static_cast<std::size_t>(nameMax), pathRoom);
}

std::string QuotedPath(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

} // namespace platform
