// Changes of the catalogue that every running copy of the program shares: one lock across processes, the
// catalogue file read again under it, one change applied to what the file holds now, the file written
// whole.
#pragma once

#include "model/options/KompPar.h"
#include "styles/HeldStyle.h"
#include "styles/StilEintrag.h"
#include "styles/WorkFileNames.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Stilliste;

namespace platform {
class ProcessLock;
}

/// How this copy of the program says that it waits for the catalogue's lock, which another running copy
/// holds while it changes the catalogue (CatalogueLock). The window shows a box with a button that gives
/// the wait up; a batch run writes the text to standard error; without one the text goes to the log once.
class CatalogueWaitNotice {
public:
    virtual ~CatalogueWaitNotice() = default;
    /// Called once the wait has lasted kCatalogueWaitMoment, and then about every tenth of a second while
    /// it lasts, with what it waits for (CatalogueWaitText); false gives the wait up: the change it was
    /// for is then not made.
    virtual bool Waiting(const std::string& text) = 0;
    /// The wait that Waiting told of is over: the lock is taken, or the wait was given up.
    virtual void WaitOver() = 0;
};

/// Installs the notice of this process (null: the log's); returns the one before.
CatalogueWaitNotice* SetCatalogueWaitNotice(CatalogueWaitNotice* notice);

/// How long a copy waits for the catalogue's lock without a word: a change of another copy takes far less.
inline constexpr std::chrono::milliseconds kCatalogueWaitMoment{700};
/// How long the start of a copy waits for the catalogue's lock at most, before it reads the catalogue file
/// without settling what imports left: a copy that is stopped or hangs while it holds the lock never keeps
/// another from starting.
inline constexpr std::chrono::seconds kCatalogueStartWait{10};
/// For tests: sets how long a start waits instead of kCatalogueStartWait; returns the wait before.
std::chrono::milliseconds SetCatalogueStartWait(std::chrono::milliseconds wait);

/// What a copy waiting for the catalogue's lock `lockFile` says of it: "Waiting for the style list:
/// process 4711 (varnel) holds the style list's lock "…/.Stilliste.lock" while it changes the list."
/// naming the holder (`holder` 0: "another process"; this process: "another task of this copy of the
/// program"), and saying when the holder is stopped.
std::string CatalogueWaitText(const std::filesystem::path& lockFile, int holder);

/// Holds the lock of the catalogue of `networksFolder` for its life: every running copy of the program
/// (an flock on kCatalogueLockName in the networks folder, a work file of the program, opened read-only
/// where it may not be written) and every thread of this one (the same thread may take it again).
/// Whatever changes the catalogue file, or settles what an earlier import or training left beside it,
/// holds it from its read of the file to its last write, and never while a dialog waits for the user:
/// another copy's save would wait as long. A wait longer than kCatalogueWaitMoment is told through the
/// CatalogueWaitNotice, naming the process that holds the lock; the user may give it up, and a start
/// gives it up after kCatalogueStartWait. Without a folder, or when the folder does not exist (it is never
/// made here), it holds nothing and needs nothing: a change there fails on its own. Where the lock file
/// gives no descriptor (a folder or a symbolic link in its place, no permission to read it, a folder
/// where it cannot be made), or the wait was given up, it holds nothing and Held is false: the caller
/// changes nothing and says Problem, which names the lock file and why.
class CatalogueLock {
public:
    enum class Wait {
        kWhileAsked, ///< as long as the notice goes on waiting (a change the user asked for)
        kAtStart,    ///< the same, but at most kCatalogueStartWait (the start's reading of the catalogue)
    };
    explicit CatalogueLock(const std::string& networksFolder, Wait wait = Wait::kWhileAsked);
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;

    /// The lock is held, or there is no folder to hold it in.
    bool Held() const { return problem_.empty(); }
    /// Why the lock is not held, as a clause that says nothing was changed: "the style list's lock file
    /// "…/.Stilliste.lock" cannot be opened (it is a folder), and without it ...: nothing was changed;
    /// remove it, ..." or "process 4711 (varnel) holds the style list's lock "…" while it changes the
    /// list, and the wait for it was given up: nothing was changed", or, where the lock file is missing
    /// and cannot be made, "the networks folder "…" cannot be written (Permission denied)"; empty when
    /// held.
    const std::string& Problem() const { return problem_; }

private:
    std::unique_ptr<platform::ProcessLock> lock_;
    bool held_ = false;
    std::string problem_;
};

/// For tests: a function every change of the catalogue (Stilliste::Change) calls under the lock, once its
/// edit is made and before the file is written, so that a test can hold one copy inside its change while
/// another copy tries to change the catalogue. Nothing in the program sets one. Returns the one before.
using CatalogueChangeHook = void (*)();
CatalogueChangeHook SetCatalogueChangeHook(CatalogueChangeHook hook);

/// One change of the catalogue, applied to the styles `styles` that the catalogue file holds when the
/// change is made (another running copy may have changed them since this copy read them), so it finds
/// its style by name, never by an index of this copy. Returns why it is refused, as a clause ("the style
/// name \"X\" has been taken meanwhile ..."), with `styles` unchanged; nothing when it is made. It may act
/// on the style's files in the networks folder (styles.GetNetworksFolder()), as a rename or a removal does.
using CatalogueEdit = std::function<std::optional<std::string>(Stilliste& styles)>;

/// How a change of the catalogue ended (Stilliste::Change).
struct CatalogueChangeResult {
    enum class Outcome {
        kMade,       ///< in the catalogue file and in this copy's catalogue
        kRefused,    ///< refused by the edit (`why`); nothing written
        kUnreadable, ///< the catalogue file exists but cannot be read (`why`): nothing changed or written
        kNotWritten, ///< made in this copy's catalogue, but the file could not be written (`why`)
        kNotLocked,  ///< the catalogue's lock could not be taken (`why`, CatalogueLock::Problem): nothing
                     ///< read, changed or written
        kNotMade,    ///< a rename or removal that could not be made whole (`why`): the catalogue file,
                     ///< the style's files and this copy's catalogue are as the file held them
    };
    Outcome outcome = Outcome::kMade;
    std::string why;

    bool Made() const { return outcome == Outcome::kMade; }
    /// The change stands in this copy's catalogue: made, or made but not written.
    bool InMemory() const { return outcome == Outcome::kMade || outcome == Outcome::kNotWritten; }
    /// What the user is told: the refusal or why the lock could not be taken as a sentence, or "Style list
    /// file could not be saved: <why>." when the file could not be read or written, ending in "; nothing was
    /// changed: ..." for a change not made; nothing when the change was made.
    std::optional<std::string> Message() const;
};

/// A new style at the end of the catalogue (its chord schema chosen by Stilliste::AddStil); refused when
/// the file lists a style of its name by then (TakenStyleNameText), a style that owns a file the new
/// style takes (StyleNameClash), or when a file its analysis or training would write lies in the networks
/// folder though no listed style names it and the new style does not name it either
/// (UnlistedFileClash).
CatalogueEdit AddingStyle(StilEintrag entry);
/// The style `oldName` replaced by `entry`, as Stilliste::ReplaceStil does (a new name moves its files);
/// `basis` is the style as this copy held it when the change began: a file slot `entry` left as `basis`
/// had it takes what the file's style names there now. Refused when the file no longer lists
/// `oldName`, when a new name is one the file lists by then, and when the file's style may not be renamed
/// to it (StyleRenameProblem: too long for the names its files take, a file of another style's name, a
/// file no listed style names, a file that is a link). A rename is made whole (Stilliste::Change). The
/// style replaced is the first listed of `oldName`; another listed under that name keeps its files.
CatalogueEdit ReplacingStyle(std::string oldName, StilEintrag entry, StilEintrag basis);
/// The same for the entry `held` (the style window's line, as this copy listed it when the user chose
/// it, its entry the basis), found again in the file by FindHeldStyle: also where the list names its
/// style twice, and where another running copy removed, renamed or added entries since. Refused, saying
/// what became of it (HeldStyleChangedText), when the file no longer lists it under its name or it can no
/// longer be told from the others of its name.
CatalogueEdit ReplacingStyle(HeldStyle held, StilEintrag entry);
/// The style `name` (the first listed of the name) removed with its pattern, network and statistics
/// files that no other listed style names, also one listed under the same name, made whole
/// (Stilliste::Change); nothing to do when the file no longer lists it.
CatalogueEdit RemovingStyle(std::string name);
/// The same for the entry `held`, found again as ReplacingStyle finds it: nothing to do when it was
/// removed meanwhile or the file never listed it; refused, saying so, when it was renamed or can no longer
/// be told from the others of its name.
CatalogueEdit RemovingStyle(HeldStyle held);
/// The style of `entry`'s name takes `entry`'s files and the counts of the analysis that named its
/// pattern files (a training's new network names); nothing to do when the file no longer lists it.
/// Refused when a file of `written` (the nets the training is about to write) is one another listed style
/// names as well, also one listed under the same name: its nets would change under it ("the training of
/// the style \"B\" would write \"hfd_B.net\", a file that another style listed as \"B\" names as well:
/// give the style another name, or remove the other style \"B\" first"). With `held` (the line the
/// training was started on), that entry, found again as ReplacingStyle finds it, must be the first of its
/// name, the one a training of the name works on (FirstOfNameProblem): refused otherwise.
CatalogueEdit NamingStyleFiles(StilEintrag entry, std::vector<std::string> written = {}, HeldStyle held = {});
/// Why a training of the style `name` of `styles` (the first listed of the name) may not write the files
/// `written` (its nets): one is a file another listed style names as well, also one listed under the same
/// name, whose nets would change under it; nothing when it may (also when no style of the name is
/// listed: the training's nets are then put in place for none).
std::optional<std::string> TrainedFilesProblem(const Stilliste& styles, std::string_view name,
                                               const std::vector<std::string>& written);
/// The learning values of the style `name`; refused when the file no longer lists it.
CatalogueEdit SettingLearningValues(std::string name, int epochs, int hiddenNeurons, float weightDecay);
/// The composing defaults of the style `name` (their style text kept); refused when the file no longer
/// lists it.
CatalogueEdit SettingComposingDefaults(std::string name, KompPar komp);

/// The refusal of a change of the style `name` that another running copy of the program removed after
/// this copy read the catalogue: "the style \"A\" has been removed meanwhile by another running copy of
/// the program".
std::string RemovedStyleText(std::string_view name);
/// The refusal of a training of a line of the style `name` that is not the first of its name: "the style
/// list names the style \"B\" more than once, and a training works on the first of them: give this style
/// another name with Modify before you train it".
std::string RepeatedStyleTrainingText(std::string_view name);
/// The refusal of an analysis of a line of the style `name` that is not the first of its name, which keeps
/// its name: "the style list names the style \"B\" more than once, and an analysis under the name writes
/// the pattern files of the first of them: give this style another name".
std::string RepeatedStyleAnalysisText(std::string_view name);

/// The refusal of a style name that another running copy of the program gave a style after this copy
/// read the catalogue: "the style name \"X\" has been taken meanwhile by another running copy of the
/// program: give the style another name".
std::string TakenStyleNameText(std::string_view name);
