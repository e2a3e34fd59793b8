// Style files (".vsf"): the bounds of what they unpack, why one is refused, and the question an import
// asks before it overwrites a score.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct StilEintrag;
class Stilliste;
class ZipReadArchive;

/// The catalogue inside a style file. It is packed from memory and read into memory: neither an export
/// nor the reading of a style file writes into the networks folder.
inline constexpr const char* kPackageCatalogueName = "_Stilliste.txt";

/// What a style file may unpack: each entry by what its kind can sanely be, and all of them together.
/// The bounds lie far above any style the trainer makes (its nets are well under a megabyte) and keep a
/// small hostile archive from filling the disk. Declared sizes are checked before anything is written.
inline constexpr std::uint64_t kMaxStyleFileNetBytes = std::uint64_t{16} * 1024 * 1024;
inline constexpr std::uint64_t kMaxStyleFileScoreBytes = std::uint64_t{32} * 1024 * 1024;
inline constexpr std::uint64_t kMaxStyleFileTotalBytes = std::uint64_t{64} * 1024 * 1024;

/// Why the current entry `name` of the archive could not be extracted within `maxBytes` and what the
/// archive's budget had left, in a few words: "its \"hfd_A.net\" is larger than 16 MiB", "its files
/// are larger than 64 MiB together", or "its \"hfd_A.net\" cannot be unpacked (the archive is damaged)".
std::string EntryProblem(ZipReadArchive* archive, const std::string& name, std::uint64_t maxBytes,
                         std::uint64_t budgetLeft);

/// A message of the style import with the reason after it: "Style could not be imported: <reason>.", or,
/// after a message that ends a sentence, "Style cannot be imported. <Reason>.".
std::string WithReason(std::string message, const std::string& reason);

/// The file name of a score path of the catalogue: the text after its last backslash or slash. A style
/// file holds each score under that name, and the import writes it into the score folder so.
std::string ScoreFileName(const std::string& path);

/// The first score of `style` whose file name a style file may not bring (PackageFileNameProblem), in
/// words that follow "it names": "the score \"one.vrn.tmp.9.0\", which the program would take for a
/// work file of its own (a temporary file)"; nothing when a style file may bring every one. The export
/// asks it before it writes the scores, and the import before it writes anything.
std::optional<std::string> UnimportableScore(const StilEintrag& style);

/// The five-button question of the style import (Yes, Yes all, No, No none, Cancel). The Qt layer
/// answers it with the five-button message dialog; tests script it.
class OverwriteQuestion {
public:
    static constexpr int kCancel = 0;
    static constexpr int kYes = 1;
    static constexpr int kYesAll = 2;
    static constexpr int kNo = 3;
    static constexpr int kNoNone = 4;

    virtual ~OverwriteQuestion() = default;
    /// Shows `title` and `text`; the button pressed: 1 Yes, 2 Yes all, 3 No, 4 No none, 0 Cancel.
    virtual int Ask(const std::string& title, const std::string& text) = 0;
};

/// Whether the import may write `fileName` into `scoreFolder` (which ends in a separator): 1 when no
/// such file exists, without asking; otherwise the answer to "File %s already exists! Overwrite?" with
/// the full path, titled "varnel style import". Without a question an existing file is kept (3, No).
int AskOverwriteScore(const std::string& scoreFolder, const std::string& fileName,
                      OverwriteQuestion* question);

/// Settles the imports that ended part-way (killed, or refused with a failed put-back) and removes what
/// they left, in one call (platform::SettleFileSets): each import keeps a record of its files in the
/// networks folder from before the first is staged to after the last is in place; an import that had
/// put all its files in place is finished (the originals it kept go), any other is put back from its
/// record. Only files right in the networks folder, the catalogue's folder and `scoreFolders` (those
/// not empty) are acted on, but for an import that ended before it put anything in place, which is
/// settled in whatever score folder it staged files (it holds no import); a record that names anything
/// else (another score folder, a path with a control character, a work file of the program as a file to
/// replace), or that cannot be read, is not acted on and is named, and while it is there nothing is
/// swept. Otherwise the files the imports staged and the originals they kept, when the process that made
/// them runs no more, are removed from those folders. An original whose set could not be put back, or
/// whose place holds another file now that was written over the import's own, is never removed; where the
/// import never put its file in place and another program wrote one there since, that file stays and the
/// original's second name goes; a catalogue another running copy wrote over the import's own is put back
/// by style name (the import's style as the catalogue it replaced listed it, every other style as the
/// file has it). Returns what is left for the user, as clauses
/// to follow a colon: each record left alone, why, and what puts its import back (an import into the
/// one other score folder it names, where that is enough, and each original to move back by hand, or
/// the originals its process kept); and, only where a put-back failed, that it could not be put back,
/// naming each file and where its original is now. Empty when all were settled.
std::string RemoveImportLeftovers(const std::string& networksFolder,
                                  const std::vector<std::string>& scoreFolders);

/// What the changes of the style list that ended part-way have left for the user once settled
/// (SettleLeftPartWay), as the settling says it; both empty when all were settled.
struct LeftPartWay {
    /// The renames' and removals' (SettleStyleFileChanges). While it is not empty no import's record was
    /// looked at: each of those is older.
    std::string changes;
    /// The imports' (RemoveImportLeftovers).
    std::string imports;
    /// What is left, whichever: empty when nothing is.
    const std::string& Problem() const { return changes.empty() ? imports : changes; }
};

/// Settles what the changes of the style list in the networks folder `networksFolder` that ended part-way
/// left, newest first: the renames and removals of styles (SettleStyleFileChanges, always newer than any
/// import left part-way, since each change settles the imports first and each import both kinds) and,
/// when none of those is left, the imports (RemoveImportLeftovers, with `scoreFolders`), so that a change
/// reads the list as the settled changes leave it and is itself never undone by a later settling of an
/// older one. Call it holding the catalogue's lock (CatalogueLock) before the catalogue file is read to
/// change it or to act on it: the start, every change, the import, the analysis's claim of a style name
/// and its OK.
LeftPartWay SettleLeftPartWay(const std::string& networksFolder,
                              const std::vector<std::string>& scoreFolders);

/// The first style of `read` that names a net which an import that ended part-way and is not settled put
/// in place or was to (its record in the networks folder `networksFolder`, not marked done:
/// platform::UnfinishedSetPlaces) and that `changed` no longer lists as `read` does (changed, renamed or
/// removed); nothing when there is none. The settling of that import puts such a style back by name, as
/// the catalogue it replaced listed it (PutCatalogueBackByName), and would undo a change of it made now.
std::optional<std::string> StyleHeldByUnsettledImport(const std::string& networksFolder,
                                                      const Stilliste& read, const Stilliste& changed);

/// Removes the nets older versions staged in the networks folder without a process id
/// ("<net>.import.tmp", and what was made beside it) for the files `names` of the catalogue, when they
/// were written before the system started (platform::RemoveOlderStagedFiles): a file of that shape for
/// any other name is the user's. Returns how many went.
int RemoveOlderImportLeftovers(const std::string& networksFolder, const std::set<std::string>& names);

/// The place a net takes in a style: its mode (0 major, 1 minor), which of the mode's four nets it is
/// (0 function, 1 inversion, 2 dissonance, 3 figuration) and the chord schema the style composes in.
struct StyleNetPlace {
    int mode = 0;
    int net = 0;
    int schema = 0;
};

/// What keeps the file at `path` from being the net of `place`, as words that follow the net's name: "is
/// no network (line 2: no topology line)", "does not fit the style (it reads ...)"; nothing when the style
/// can run it there. The networks are read above this layer: the program installs the reader's check at
/// its start (SetStyleNetworkCheck); without one, the import takes a net's bytes as they are.
using StyleNetworkCheck = std::optional<std::string> (*)(const std::filesystem::path& path,
                                                         const StyleNetPlace& place);

/// Sets the check the import runs on every net it unpacks, before anything is put in place (null: none),
/// and returns the one set before.
StyleNetworkCheck SetStyleNetworkCheck(StyleNetworkCheck check);

/// A function the import calls right before it puts each file in place (the nets, the scores, then the
/// catalogue file), with the file's final path; a non-zero error number makes that step fail with it, as
/// a failing rename would. For tests, which fail the first, a middle or the last step. Sets the hook
/// (null: none) and returns the one before. (Every single step of the import, down to each link, unlink
/// and flush, is reached through platform::SetFileStepHook.)
using ImportReplaceHook = int (*)(const std::filesystem::path& target);
ImportReplaceHook SetImportReplaceHook(ImportReplaceHook hook);
