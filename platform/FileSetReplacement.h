// Putting a set of finished temporary files in place, all or none, also when the process dies part-way.
#pragma once

#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A function called right before each file of a set is put in place, with its target; a non-zero error
/// number makes that step fail with it, as a failing rename would. For tests.
using ReplaceStepHook = int (*)(const std::filesystem::path& target);

/// Puts finished temporary files (TemporaryFile::Finish) over their targets, and removes files, all or
/// none, and keeps a record of the set in a folder of its own so that a set whose process dies part-way
/// is put back by the next SettleFileSets.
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

/// What SettleFileSets did.
struct FileSetRecovery {
    /// Why sets could not be settled: each record that cannot be read or that names anything but the
    /// files of a set in the folders given (with what it names), each file that could not go back and
    /// where its original is now, each file written anew after its set ended (both kept). Empty when
    /// every set was settled.
    std::string problem;
    /// A record could not be read or was not acted on: nothing was swept.
    bool inDoubt = false;
    /// A file written after its set ended stands where the set's original was to go back: both are kept.
    bool keptBoth = false;
};

/// Settles the sets of `mark` recorded in `recordFolder` and then removes what they left, in one call,
/// so that nothing a set may still need is swept while its record is in doubt. It acts only on the
/// plain files of this user that lie right in `folders` (the folders where the program puts such sets'
/// files; `recordFolder` is one of them) and that a record names in the shapes the sets make (the
/// staged file "<target><mark>.tmp.<pid>.<n>", the kept original "<target><mark>-kept.tmp.<pid>.<n>").
///
/// A set whose process still runs is left (it may work in folders of its own), and what it keeps is
/// held from the sweep. Any other record that cannot be read, or that names anything else (another
/// folder, "..", a path through a symbolic link, a folder, another user's file, a file of another
/// shape), is not acted on: the problem names it and what it names, and nothing is swept. Every other
/// set is settled: one marked done loses its kept originals; any other
/// is put back from its record, the last file first, each rename flushed: a kept original goes home
/// only where its place is free or still holds the set's own new file (a file written there since is
/// kept, and so is the original, and the problem says so). A settled set's record is removed; an
/// unsettled one's stays, with its kept originals. Then, unless a record is in doubt, the files of
/// ended processes in the shapes above are removed from `folders`, but for the kept originals of the
/// sets left.
FileSetRecovery SettleFileSets(const std::filesystem::path& recordFolder, std::string_view mark,
                               const std::vector<std::filesystem::path>& folders);

/// Removes from `folder` what an older writer, which staged files as "<name><oldMark>" without a process
/// id, left for the files `names` (bare names of `folder` that the program knows as its own): such a
/// file when it was last written before the system started (a writer running now may be at work on
/// one), and what was made beside it by a process that has ended ("<name><oldMark>.tmp.<pid>.<n>").
/// Only plain files of this user go; a file of such a shape for a name not in `names` is the user's
/// and stays. Returns how many went.
int RemoveOlderStagedFiles(const std::filesystem::path& folder, std::string_view oldMark,
                           const std::set<std::string>& names);

/// The mark of the originals a set of `mark` keeps beside their files: `mark` + "-kept".
std::string KeptMark(std::string_view mark);

/// Whether `name` has the shape of a set's record (".files.<pid>.<n>", with its mark, ".done" once the
/// set is in place, or the temporary file it is written through): the start reads every one.
bool IsFileSetRecordName(std::string_view name);

} // namespace platform
