// Putting a set of finished temporary files in place, all or none, also when the process dies part-way.
#pragma once

#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A function called right before each file of a set is put in place, with its target; a non-zero error
/// number makes that step fail with it, as a failing rename would. For tests.
using ReplaceStepHook = int (*)(const std::filesystem::path& target);

/// Puts finished temporary files (TemporaryFile::Finish) over their targets, and removes files, all or
/// none, and keeps a record of the set in a folder of its own so that a set whose process dies part-way
/// is put back by the next RecoverFileSets.
///
/// Before the first replace every target is checked to be free, a file or a link (a folder or another
/// kind of file in the way refuses the set, and so does a target named twice); each file there is kept
/// under a second name beside it, "<target><mark>-kept.tmp.<pid>.<n>" (a hard link; where a folder allows
/// none, the original is moved there right before it is replaced); then the record is written and
/// flushed, naming every target, the temporary file going there and where its original is kept. The
/// files are put in place one by one, each rename flushed to its folder. When a step fails, what was
/// replaced is put back, the last first, each rename flushed; when all is in place the record is marked
/// done, the kept originals are removed and then the record. The record's format is in platform/README.md.
class FileSetReplacement {
public:
    struct Step {
        TemporaryFile* file; ///< the finished file to put at target; unused with `remove`
        std::filesystem::path target;
        bool remove = false; ///< the file at target is removed instead (nothing there: no step)
    };

    /// A set whose record lies in `recordFolder` (a folder the next start looks into) and whose staged
    /// files carry `mark` ("<target><mark>.tmp.<pid>.<n>"). Nothing is written yet.
    FileSetReplacement(std::filesystem::path recordFolder, std::string mark);
    /// Removes the record when no file of the set waits in it for a put-back.
    ~FileSetReplacement();
    FileSetReplacement(const FileSetReplacement&) = delete;
    FileSetReplacement& operator=(const FileSetReplacement&) = delete;

    /// Records that files of the set are about to be staged in `folders` (beside the record's folder),
    /// so that the next start sweeps them there when this process dies before Run. False with the
    /// reason in `why` when the record cannot be written.
    bool Stage(const std::vector<std::filesystem::path>& folders, std::string& why);

    /// True when every file is in place (and every removed file gone); false with the reason in `why`
    /// and everything put back. When a file could not be put back, `why` says so and names each such
    /// file and where its original is now; the record then stays, so that the next start tries again and
    /// no sweep removes those originals meanwhile.
    bool Run(const std::vector<Step>& steps, std::string& why, ReplaceStepHook hook = nullptr);

private:
    bool WriteRecord(const std::string& body, std::string& why);

    std::filesystem::path recordFolder_;
    std::string mark_;
    std::filesystem::path record_; ///< empty until the record is first written
    std::vector<std::filesystem::path> folders_;
    bool keepRecord_ = false; ///< files wait in it for a put-back
};

/// What RecoverFileSets found.
struct FileSetRecovery {
    /// The folders the settled sets staged files in, to be swept of what their processes left there.
    std::vector<std::filesystem::path> folders;
    /// The kept originals of sets that are not settled (their process still runs, or a put-back
    /// failed): no sweep may remove them.
    std::vector<FileIdentity> held;
    /// Why a set could not be settled, naming each file and where its original is now; empty when every
    /// set was settled.
    std::string problem;
};

/// Settles the sets of `mark` recorded in `recordFolder` whose process has ended (also those of this
/// process that are not running): a set marked done loses its kept originals, any other set is put
/// back from its record, the last file first, each rename flushed; the record is removed once that
/// worked.
FileSetRecovery RecoverFileSets(const std::filesystem::path& recordFolder, std::string_view mark);

/// The mark of the originals a set of `mark` keeps beside their files: `mark` + "-kept".
std::string KeptMark(std::string_view mark);

} // namespace platform
