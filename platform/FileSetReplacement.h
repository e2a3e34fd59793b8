// Putting a set of finished temporary files in place, all or none, also when the process dies part-way.
#pragma once

#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"

#include <filesystem>
#include <functional>
#include <optional>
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
/// Before the first replace every target is checked to be free or a file (a folder, a symbolic link or
/// another kind of file in the way refuses the set, and so does a target named twice, a target whose name
/// holds a control character, and one with the name of a work file: a record, a claims file or a
/// temporary file, as SettleFileSets would not act on a record naming it); each file there is kept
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

/// A record SettleFileSets left as it was, and what would put its set back by hand.
struct RecordLeftAlone {
    std::filesystem::path record;
    /// As the problem says it: "is not acted on: it names …, which …" or "cannot be read: …".
    std::string why;
    /// Its name says that its set had put all its files in place.
    bool done = false;
    /// The record names nothing but a set's own files, some of them in folders that were not given (a
    /// score folder other than the one a start looks into): the folders it names for its set, each
    /// lexically normal. A settling given them acts on it. Empty for any other record.
    std::vector<std::filesystem::path> setFolders;
    /// What the user can do by hand, naming each file: for a record with `setFolders`, what puts its set
    /// back (or finishes it), by what is on disk ("to put its set back by hand, move "k" back to "t" and
    /// remove "n", then remove the record "r""); for any other, which originals its process kept in the
    /// folders given that differ from their files, and that the record may go once they are safe.
    std::string byHand;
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
    /// Each file that could not go back and where its original is now (the part of `problem` that says
    /// so); empty when every put-back tried went through.
    std::string notPutBack;
    /// The records not acted on or that could not be read, each with what the user can do.
    std::vector<RecordLeftAlone> leftAlone;
};

/// Which work file of its own a caller makes under a file name, in a few words ("a temporary file");
/// nothing for a name of no work file.
using WorkFileTest = std::optional<std::string_view> (*)(std::string_view name);

/// Puts back, by the caller's own means, a file a set put at `target` over which another file has been
/// written since the set ended (a change another program made on top of the set's): `kept` is the
/// original the set kept, `setFiles` the places of the files the set put in place or was to. True when it
/// did, so that the original's second name may go; false leaves both, as without it.
using PutBackOver = std::function<bool(const std::filesystem::path& target, const std::filesystem::path& kept,
                                       const std::vector<std::filesystem::path>& setFiles)>;

/// How far SettleFileSets may go beyond the folders and the work files it knows.
struct SettleRules {
    /// The caller's own work files (beyond the records, claims files and temporary files every settling
    /// knows): a record that names one as the place of a file is not acted on.
    WorkFileTest workFile = nullptr;
    /// A set that ended before it put anything in place is settled also where its record names folders
    /// that were not given, and those folders are swept: its record names no file yet (only the folders
    /// where it staged files), or it changed no file it names (each staged file there with its
    /// identity, no original moved aside; what another program wrote at a place since is none of its
    /// changes), and its paths are those of a set's own files in the folders it names. Such a set can
    /// have left only files it staged and second names of originals that are at home or were written
    /// over since.
    bool untouchedSetsAnywhere = false;
    /// A put-back of a file written over since the set ended (PutBackOver); none keeps both.
    PutBackOver putBackOver = nullptr;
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
/// shape, a path with a control character, a work file of the program as the place of a file: a record,
/// a claims file, a temporary file or one of `rules.workFile`), is not acted on: the problem names it
/// and what it names, and nothing is swept; but see `rules.untouchedSetsAnywhere`. Every other
/// set is settled: one marked done loses its kept originals; any other
/// is put back from its record, the last file first, each rename flushed: a kept original goes home
/// only where its place is free or still holds the set's own new file (a file written there since is
/// kept, and so is the original, and the problem says so, unless `rules.putBackOver` puts the set's
/// change back by the caller's means); where the set never put its file in place (its staged file still
/// waits), a plain file written there since stays and only the original's second name goes. A settled
/// set's record is removed; an unsettled one's stays, with its kept originals. Then, unless a record is in
/// doubt, the files of ended processes in the shapes above are removed from `folders`, but for the kept
/// originals of the sets left.
FileSetRecovery SettleFileSets(const std::filesystem::path& recordFolder, std::string_view mark,
                               const std::vector<std::filesystem::path>& folders,
                               const SettleRules& rules = {});

/// The places that the sets of `mark` recorded in `recordFolder` and not marked done name for their files
/// (those they replace and those they remove), as their records name them: what a later SettleFileSets
/// may still put back. A record that cannot be read names none.
std::vector<std::filesystem::path> UnfinishedSetPlaces(const std::filesystem::path& recordFolder,
                                                       std::string_view mark);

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
