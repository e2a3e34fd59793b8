// A temporary file beside a target, written through the one descriptor it was created with.
#pragma once

#include "platform/SaveTarget.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// A new file "<name>.tmp.<pid>.<n>" beside a target (CreateTemporaryBeside), open for writing from its
/// creation on. Everything is written through the descriptor it was created with, so that what happens
/// to its name meanwhile (another file or a link put in its place) never redirects a write. The file
/// replaces its target (ReplaceTarget, or Finish and later MoveFinished), or it stays, readable by Path()
/// once closed, until it is dropped, which removes it.
class TemporaryFile {
public:
    /// Creates the file beside `target` (as it stands: callers resolve links with ResolveSaveTarget),
    /// first removing what killed saves of `target` left unless `sweep` says the caller has.
    /// Whether it was made: IsOpen(); why not: Error().
    explicit TemporaryFile(const std::filesystem::path& target, StaleSweep sweep = StaleSweep::kSweepFirst);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;

    /// A finished file (Finish) beside `target` that holds the regular file `source` under a second name,
    /// for a writer that moves `source` to a new name together with other files (MoveFinished): a hard
    /// link of it, or, where the folder allows none, a copy with its permissions and last-write time.
    /// Whether it was made: IsFinished(); why not: Error().
    static std::unique_ptr<TemporaryFile> SecondNameOf(const std::filesystem::path& source,
                                                       const std::filesystem::path& target);
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    /// Why the file could not be made, written or moved; empty while all went well.
    const std::string& Error() const { return error_; }
    /// The system's reason in a few words ("Permission denied", "No space left on device"), else Error().
    std::string Reason() const;
    /// For a library writing through Stream(): a write of its failed with the system's error number
    /// `code`, which a later check of the stream could no longer tell.
    void NoteWriteFailure(int code);

    /// Appends `bytes`; false when the file is not open or the write fails (every later step then
    /// fails too).
    bool Write(std::string_view bytes);
    /// A stdio stream ("wb") on the file, made at the first call and owned by this object, for libraries
    /// that write and seek through stdio; not to be mixed with Write. Null when it cannot be made.
    std::FILE* Stream();
    /// Ends the writing: the stream is flushed and the descriptor closed. The file stays until it is
    /// dropped. False when anything written failed.
    bool Close();
    /// Moves the file over `target` as ReplaceWithOpenTemporary does (the permissions of the file it
    /// replaces, or `mode`; flushed to disk first and its folder after the rename with `sync`). False,
    /// with the file removed and Error() saying why, on any failure. A finished file (Finish) is refused:
    /// it is put in place by MoveFinished only.
    bool ReplaceTarget(const std::filesystem::path& target, const unsigned* mode = nullptr, bool sync = true);
    /// Ends the writing of a file that is to replace `target` later, so that a writer staging many files
    /// holds no descriptor for each: the file gets the permissions of the file at `target` (or `mode`), is
    /// flushed to disk with `sync` and its descriptor closed; MoveFinished puts it in place. False, with
    /// the file removed and Error() saying why, on any failure.
    bool Finish(const std::filesystem::path& target, const unsigned* mode = nullptr, bool sync = true);
    bool IsFinished() const { return finished_; }
    /// Renames a finished file over `target` without flushing the folder, for a writer that puts many
    /// files in place and flushes each folder once afterwards. False, with the file removed and Error()
    /// saying why, on any failure (also when the file is not finished).
    bool MoveFinished(const std::filesystem::path& target);
    /// The file Finish closed (its device and inode), to know it again under another name.
    const FileIdentity& Identity() const { return identity_; }

private:
    TemporaryFile() = default;

    /// Notes the first failure with its text and the system's error number (0: none known).
    bool Fail(std::string text, int code);
    /// Closes the stream (which writes on its own copy of the descriptor); false when a write failed.
    bool CloseStream();

    std::filesystem::path path_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool failed_ = false;
    bool moved_ = false;
    bool finished_ = false;
    FileIdentity identity_;
    std::string error_;
    int errorNumber_ = 0;
};

} // namespace platform
