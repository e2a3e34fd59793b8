// Opening a file the user named for reading, only when it is a regular file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace platform {

/// Why a file could not be opened for reading.
struct OpenFailure {
    bool missing = false; ///< nothing is at the path (or a folder on the way is missing)
    std::string reason;   ///< readable, with the path
    std::string cause;    ///< the reason alone, without the path ("Permission denied")
};

/// Opens `file` for reading (close-on-exec) only when it is a regular file, checked on the opened
/// descriptor: a FIFO, a device, a socket or a folder is refused at once instead of blocking the reader
/// or reading without end. Returns the descriptor, or -1 with `failure` filled in.
int OpenRegularFile(const std::filesystem::path& file, OpenFailure* failure = nullptr);

/// OpenRegularFile for readers that take a stream: `in` is opened (binary) on the very file the checked
/// descriptor refers to. False, with `failure` filled in, when it is no regular file or cannot be opened.
bool OpenRegularStream(std::ifstream& in, const std::filesystem::path& file, OpenFailure* failure = nullptr);

/// Closes a stdio stream.
struct CFileCloser {
    void operator()(std::FILE* file) const noexcept;
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

/// OpenRegularFile as a stdio stream ("rb") on the checked descriptor, for libraries that read through
/// stdio; `size`, when given, receives the file's size. Null, with `failure` filled in, when it is no
/// regular file or cannot be opened.
CFile OpenRegularCFile(const std::filesystem::path& file, OpenFailure* failure = nullptr,
                       std::uint64_t* size = nullptr);

} // namespace platform
