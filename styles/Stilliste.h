// The catalogue of harmonisation styles and its file "Stilliste.txt".
#pragma once

#include "model/lists/Objektliste.h"
#include "styles/CatalogueChange.h"
#include "styles/StilEintrag.h"
#include "styles/StyleImportCheck.h"

#include <optional>
#include <string>
#include <string_view>

class OverwriteQuestion;
struct StyleFileSteps;

/// The list of harmonisation styles, owned by the application for its whole life. Names need not be
/// unique in a catalogue file; lookups find the first style of a name.
///
/// Several running copies of the program may share its file: the program changes it only through
/// Change (and the import), which reads the file again under the catalogue's lock and makes this copy's
/// catalogue what the file holds then. An index into the catalogue is therefore good only until the next
/// change: windows find the entries they show again (HeldStyle).
///
/// File names in the entries are bare names inside the networks folder: the user data folder +
/// "networks/", or the folder set with SetNetworksFolder.
class Stilliste : public Objektliste<StilEintrag> {
public:
    static constexpr int kGrowBy = 12;
    /// Styles beyond this count in one file are not read: the catalogue is a short list.
    static constexpr int kMaxStyles = 4096;
    /// A catalogue file larger than this is treated as unreadable.
    static constexpr std::size_t kMaxFileBytes = 8u * 1024u * 1024u;
    /// The catalogue file in the networks folder.
    static constexpr const char* kCatalogueFileName = "Stilliste.txt";

    Stilliste() { SetGrowBy(kGrowBy); }
    Stilliste(const Stilliste& other);
    /// Empties the catalogue and adds a copy of every style of the other with AddStil.
    Stilliste& operator=(const Stilliste& other);

    /// Index of the first style named exactly `name`; -1 when there is none.
    int FindStil(std::string_view name) const;
    /// Index of the style named exactly `name` that has `occurrence` others of that name before it (0: the
    /// first); -1 when there is none. A list may name one style twice (older and hand-made lists do).
    int FindStil(std::string_view name, int occurrence) const;
    /// How many styles of the name of style `index` stand before it: its occurrence for FindStil.
    int OccurrenceOf(int index) const;
    /// Chooses the chord schema when it is still unchosen (the argument keeps it), then appends a copy.
    int AddStil(StilEintrag& entry);
    /// The chord schema a style of this name gets when none was chosen: baroque for the two chorale
    /// styles, romantic for the composer's style, jazz for every other.
    static int DefaultSchema(std::string_view name);
    /// Overwrites the style at index with a copy of entry; when the name changes the style's files are
    /// first moved to names carrying the new style name in their style-name field (PlanStyleRename: a file
    /// another style names keeps its name), all or none. False, with nothing changed, for an index outside
    /// the list and for a rename StyleRenameProblem refuses (a new name too long for the names of the
    /// style's files, one that gives a file of the style the name of another style's file, a file that is
    /// a link), and when a file cannot be moved. Within Change the files move together with the write of
    /// the catalogue file.
    bool ReplaceStil(int index, const StilEintrag& entry);
    /// Deletes the style's pattern, network and statistics files that no other listed style names (never
    /// its scores), all or none, and removes it: 1 on success, 0 for an index outside the list or when a
    /// file cannot be removed (nothing changed). Within Change the files go together with the write of the
    /// catalogue file.
    int RemoveStil(int index);

    /// Reads a catalogue file and appends its styles; false (catalogue unchanged) when it cannot be read.
    bool LoadFromFile(const std::string& path);
    /// Appends the styles of a catalogue file's bytes (Windows-1252, CR LF or LF lines).
    void LoadFromBytes(std::string_view bytes);
    /// Writes the whole catalogue through a temporary file; false (old file untouched) on failure.
    bool SaveToFile(const std::string& path) const;
    /// The bytes SaveToFile writes.
    std::string ToBytes() const;
    /// The bytes of one style's block in them: two styles of equal bytes are one to the file.
    static std::string StyleBytes(const StilEintrag& style);
    /// Whether the catalogue file, as this copy last read or wrote it, held the style as it is: false for
    /// a change the file could not take and a style the start added.
    bool SeenInFile(const StilEintrag& style) const;
    /// SaveToFile on the networks folder's "Stilliste.txt", whatever the file holds now: for tests and the
    /// data tools, never for a program that may run beside another copy (Change).
    bool Save() const;
    /// LoadFromFile of the networks folder's "Stilliste.txt" (the start-up's catalogue), all under the
    /// catalogue's lock (CatalogueLock), so that no import of another copy is settled while it runs: after
    /// settling what the changes that ended part-way left, newest first (SettleLeftPartWay: the renames
    /// and removals of styles, then the imports, removing what they left in the networks folder, the
    /// catalogue's folder and `scoreFolder`, the score folder imports start with), and then removing the
    /// twins that trainings and analyses that ended left unsettled of the nets and pattern files the
    /// catalogue names (RemoveTrainingLeftovers); false without a networks folder or when the file cannot
    /// be read. `unsettled`, when given, receives what the settling says is left for the user (empty when
    /// all were settled). The start waits for the lock at most kCatalogueStartWait
    /// (CatalogueLock::Wait::kAtStart); without it (the wait given up, or a lock file that gives no
    /// descriptor) the file is read all the same and nothing is settled or removed, and `unsettled` says
    /// so, with why, where the networks folder holds a record of an import, a rename or a removal.
    bool LoadCatalogue(std::string* unsettled = nullptr,
                       const std::string& scoreFolder = DefaultScoreFolder());

    // --- changes shared with other running copies of the program (CatalogueChange.cpp) -----------------

    /// Makes one change of the catalogue, under the catalogue's lock (CatalogueLock): what other changes
    /// that ended part-way left is settled first, as the start settles it (SettleLeftPartWay, with the
    /// score folder imports start with: the renames and removals of styles, then the imports), so that
    /// the edit applies to the list as they leave it and no later settling of theirs undoes it; the file
    /// is read again (ReadForChange), `edit` is applied to what it holds, the result is written through a
    /// temporary file of this process renamed over the file (when the edit changed what the file is to
    /// hold) and becomes this copy's catalogue, also when the edit refused. A file that exists but cannot
    /// be read is never written, and this copy's catalogue then stays as it was. A change that renames or
    /// removes a style (ReplaceStil, RemoveStil) is whole: its files move or go together with the write of
    /// the file (MakeStyleFileSteps), and when that fails, or another such change could not be settled,
    /// nothing changes (kNotMade) and this copy's catalogue is what the file holds. Nor does anything
    /// change (kNotMade, naming the style and what settles the import) when the edit changes, renames or
    /// removes a style that an import left unsettled (a record left alone, a put-back that failed) would
    /// put back by name once it is settled (StyleHeldByUnsettledImport); a change of any other style goes
    /// ahead beside it.
    CatalogueChangeResult Change(const CatalogueEdit& edit);
    /// Takes in what the catalogue file holds now, as ReadForChange reads it, when another running copy of
    /// the program has changed it since this copy last read or wrote it; true when this copy's catalogue
    /// changed. What only this copy holds (a change whose file could not be written, the styles the start
    /// adds when the file cannot be loaded) stays while the file is as this copy last saw it. A file that
    /// is missing or cannot be read leaves this copy's catalogue as it is. No lock is needed: every change
    /// replaces the file whole.
    bool TakeInFile();
    /// Whether the catalogue file, as it reads now, lists a style named exactly `name`; false when there
    /// is none or it cannot be read. The checks of a name a style is to get ask it besides FindStil.
    bool FileListsStyle(std::string_view name) const;
    /// The catalogue as a change starts from it, read under the lock: what the file holds now, with what
    /// only this copy knows of each style carried over by name (its qualities and analysis counts while
    /// it names the same files; the networks-changed mark, also set on a style whose files or place
    /// differ from this copy's); this copy's catalogue when there is no file (`missing` set) or no
    /// networks folder. Nothing, with the reason in `why`, when the file exists but cannot be read.
    std::optional<Stilliste> ReadForChange(std::string& why, bool* missing = nullptr) const;

    // --- style files (StyleFilePackage.cpp) -----------------------------------------------------------

    /// Reads the first style of a style file into `entry`, its pattern and statistics names cleared (a
    /// style file carries none). 1 on success, 0 when the file holds no readable catalogue with a style.
    /// Nothing is written anywhere: the catalogue is read into memory. On failure `problem`, when given,
    /// says why in a few words ("it is not a zip archive, or cannot be opened").
    int ReadPackageStil(const std::string& path, StilEintrag& entry, std::string* problem = nullptr) const;
    /// Imports a style file under `newName` into the catalogue file: its nets renamed for the new name
    /// into the networks folder, and, unless `scoreFolder` is empty (the scores are then dropped), its
    /// scores into `scoreFolder`, asking through `question` (null: existing files are kept) before a file
    /// is overwritten. `entry` is what ReadPackageStil gave for the file. The questions come first; all
    /// that follows holds the catalogue's lock (CatalogueLock): earlier imports settled, the files
    /// unpacked, the catalogue file read again. A style of that name in it is replaced in place, its old
    /// pattern files removed, unless neither this copy nor the file knew the name when the import began
    /// (another running copy took it since: refused, TakenStyleNameText). Nets, scores and the new
    /// catalogue file are staged beside their places and put there only once the whole file has been
    /// read, all or none, also when the process dies part-way (the next start or import puts back or
    /// finishes what it began); this copy's catalogue is then what the file holds.
    /// A score place that is a symbolic link is written through, but never to a new file outside the score
    /// folder. 1 when the style is in the catalogue file; 0 with the catalogue, the networks folder and the
    /// score folder unchanged when the file is damaged or names a file outside its folder, when a net or a
    /// marked score cannot be extracted or put in place, when the catalogue cannot be written, when the
    /// question is cancelled, when the entry names no net, when `newName` is the style in training, when
    /// the catalogue file exists but cannot be read, or when the networks folder or the score folder
    /// cannot be written; `problem`, when given, then says
    /// why in a few words ("its \"hfd_A.net\" is larger than 16 MiB", "the networks folder \"...\" cannot
    /// be written (Permission denied)"), and names each file that could not be put back and where its
    /// original is now.
    int ImportPackage(StilEintrag& entry, const std::string& path, const std::string& newName,
                      std::string scoreFolder, OverwriteQuestion* question, std::string* problem = nullptr);

    /// Overrides the networks folder (with trailing separator); empty goes back to the application's.
    void SetNetworksFolder(std::string folder) { networksFolder_ = std::move(folder); }
    /// The folder the style files are in, ending in a separator; empty without an application object.
    std::string GetNetworksFolder() const;

private:
    void ApplyLine(std::string_view key, std::string_view value);
    /// Makes the file steps of a rename or removal now, or, within Change, notes them for its write; false
    /// when they could not be made (nothing changed).
    bool TakeFileSteps(const StyleFileSteps& steps);

    std::string networksFolder_;
    /// The styles the catalogue file held, as ToBytes writes them, when this copy last read or wrote the
    /// file (LoadCatalogue, Save, Change, TakeInFile); empty before the first. Saving is an observation of
    /// the file, not a change of the catalogue, hence mutable.
    mutable std::string fileSeen_;
    /// While Change applies its edit: where ReplaceStil and RemoveStil note their file steps, which the
    /// change makes together with its write; null otherwise (never copied).
    StyleFileSteps* fileSteps_ = nullptr;
};

/// Whether the folder holds a record of a file set (platform::IsFileSetRecordName) of the mark `mark`
/// (kImportStagingMark: an import, kStyleChangeMark: a rename or a removal; empty: any) that is under
/// way or ended part-way.
bool HoldsFileSetRecord(const std::string& folder, std::string_view mark = {});

/// Distance in sixteenths for a catalogue index; 0 for an index outside 0-7.
int DistanceFromIndex(int index);
/// Catalogue index of a distance in sixteenths; 0 for a distance not in the table.
int IndexFromDistance(int distance);
