// Changes of the catalogue that every running copy of the program shares.
#include "styles/CatalogueChange.h"

#include "model/log/Log.h"
#include "platform/AsciiText.h"
#include "platform/FileNames.h"
#include "platform/ProcessLock.h"
#include "platform/Processes.h"
#include "platform/WholeFile.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileOwners.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFileSteps.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

/// The lock's name as platform::ProcessLock takes it: the lock file's name without ".lock".
constexpr std::string_view kLockName =
    std::string_view(kCatalogueLockName).substr(0, std::string_view(kCatalogueLockName).size() - 5);

/// The style the catalogue lists as `name`; null when it lists none.
StilEintrag* Listed(Stilliste& styles, std::string_view name) {
    // The result points at the entry inside `styles`, so what an edit writes through it changes
    // the list itself.
    const int index = styles.FindStil(name);
    return index >= 0 ? &styles.ElementAt(index) : nullptr;
}

/// Carries what only this copy knows of a style, by name, from `held` (its catalogue) into `current`
/// (what the file holds): the networks-changed mark, the qualities and the analysis counts, the last two
/// only while the style names the files this copy knew. A style whose files or place differ from what
/// this copy held is marked, so that the next composition loads its nets anew and by its new index.
void KeepMemoryFields(const Stilliste& held, Stilliste& current) {
    // Walks the file's list, so a style only `held` knows is not brought back, and one only the
    // file lists keeps its fields as loaded.
    for (int i = 0; i < current.GetSize(); ++i) {
        StilEintrag& style = current.ElementAt(i);
        const int was = held.FindStil(style.name);
        if (was < 0) {
            continue;
        }
        const StilEintrag& known = held.GetAt(was);
        const bool sameFiles = known.files == style.files;
        if (sameFiles) {
            style.trainingQuality = known.trainingQuality;
            style.testQuality = known.testQuality;
            style.analysisCounts = known.analysisCounts;
        }
        // The place counts as well as the files. If this copy held A, B, C and the file now lists
        // A, C, then C has i = 1 and was = 2 and is marked, while A (0 and 0) with the same files
        // keeps the mark it had. A mark already set is never cleared here.
        style.networksChanged = known.networksChanged || !sameFiles || was != i;
    }
}

/// The notice SetCatalogueWaitNotice installed; null for none.
CatalogueWaitNotice*& InstalledNotice() {
    // Handed out by reference, so that SetCatalogueWaitNotice can exchange the pointer in place.
    static CatalogueWaitNotice* notice = nullptr;
    return notice;
}

// This and the wait below are atomic and read at the moment of use, so a value set by one thread
// applies to the next change or lock wait on another.
std::atomic<CatalogueChangeHook> g_changeHook{nullptr};
std::atomic<std::chrono::milliseconds> g_startWait{kCatalogueStartWait};

/// The notice of a process without one: the wait is written to the log once, and waited out.
class LoggedWait final : public CatalogueWaitNotice {
public:
    // Called again and again during one wait; the flag keeps that to one log line. The answer is
    // always to go on, so under this notice only the lock itself or the start's time limit ends
    // the wait.
    bool Waiting(const std::string& text) override {
        if (!logged_) {
            logged_ = true;
            LogWrite("VNL", 1, nullptr, 0, text.c_str(), false);
        }
        return true;
    }
    void WaitOver() override { logged_ = false; }

private:
    bool logged_ = false;
};

} // namespace

// Only the pointer is kept, not ownership: the notice must stay alive until another one, or null,
// is installed.
CatalogueWaitNotice* SetCatalogueWaitNotice(CatalogueWaitNotice* notice) {
    return std::exchange(InstalledNotice(), notice);
}

std::chrono::milliseconds SetCatalogueStartWait(std::chrono::milliseconds wait) {
    return g_startWait.exchange(wait);
}

CatalogueChangeHook SetCatalogueChangeHook(CatalogueChangeHook hook) {
    return g_changeHook.exchange(hook);
}

namespace {

/// Who holds the catalogue's lock `lockFile`: "process 4711 (varnel) holds the style list's lock \"…\"
/// while it changes the list", and whether that process is stopped.
std::string HolderClause(const std::filesystem::path& lockFile, int holder) {
    std::string who = "another process";
    // Tested before the general case, because this process's own id is above 0 too and would
    // otherwise be reported as a foreign process.
    if (holder == platform::CurrentProcessId()) {
        who = "another task of this copy of the program";
    } else if (holder > 0) {
        const std::string name = platform::ProcessName(holder);
        who = "process " + std::to_string(holder) + (name.empty() ? "" : " (" + name + ")");
    }
    // Without a holder's id there is no process to ask about, so the clause then says nothing of a
    // stopped one.
    const bool stopped = holder > 0 && platform::ProcessStopped(holder);
    return who + " holds the style list's lock " + platform::QuotedPath(lockFile) +
           " while it changes the list" +
           (stopped ? "; that process is stopped, and goes on only once it is continued" : "");
}

} // namespace

std::string CatalogueWaitText(const std::filesystem::path& lockFile, int holder) {
    return "Waiting for the style list: " + HolderClause(lockFile, holder) + ".";
}

CatalogueLock::CatalogueLock(const std::string& networksFolder, Wait wait) {
    // The lock never makes the networks folder: a change in a folder that is missing fails on its own,
    // and says so.
    std::error_code error;
    if (networksFolder.empty() || !std::filesystem::is_directory(networksFolder, error)) {
        // Leaves problem_ empty and held_ false: Held() answers true, so the caller goes on, and
        // the destructor has nothing to unlock.
        return;
    }
    lock_ = std::make_unique<platform::ProcessLock>(kLockName, networksFolder);
    const std::filesystem::path& file = lock_->LockFilePath();
    CatalogueWaitNotice* notice = InstalledNotice();
    LoggedWait logged;
    CatalogueWaitNotice& told = notice != nullptr ? *notice : logged;
    // Measured from before the first attempt, so the silent moment counts towards the limit: of 10
    // s, about 9.3 s remain once the notice is first told. The steady clock keeps a change of the
    // system time from moving the limit.
    const auto giveUpAt = std::chrono::steady_clock::now() + g_startWait.load();
    bool waited = false;
    int lastHolder = 0;
    const platform::LockWait taken = lock_->LockOrGiveUp(kCatalogueWaitMoment, [&](int holder) {
        waited = true;
        lastHolder = holder;
        // The notice is told before the time limit is looked at, so even the round that ends a
        // start's wait reaches it. The limit applies to kAtStart alone; otherwise the notice's
        // answer decides.
        const bool go = told.Waiting(CatalogueWaitText(file, holder));
        return go && (wait != Wait::kAtStart || std::chrono::steady_clock::now() < giveUpAt);
    });
    // Pairs WaitOver with Waiting: a lock taken within the silent moment calls neither. It runs
    // for a wait given up as well, so a box shown for the wait can go away.
    if (waited) {
        told.WaitOver();
    }
    switch (taken) {
    case platform::LockWait::kTaken:
        held_ = true;
        break;
    case platform::LockWait::kNoLockFile:
        // symlink_status does not follow links, so a link in the lock file's place counts as
        // present even when its target is missing. That case gets the text below, which asks for
        // its removal, and not the one about the folder.
        if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found) {
            // A networks folder that cannot be written: no change could write anything there either.
            problem_ = "the networks folder " + platform::QuotedPath(platform::FolderPath(networksFolder)) +
                       " cannot be written (" + lock_->FileProblem() + ")";
            break;
        }
        problem_ = "the style list's lock file " + platform::QuotedPath(file) + " cannot be opened (" +
                   lock_->FileProblem() + "), and without it another running copy of the program could " +
                   "change the list at the same time: nothing was changed; remove it, and the program " +
                   "makes it anew";
        break;
    case platform::LockWait::kGivenUp:
        problem_ = HolderClause(file, lastHolder) + ", and the wait for it was given up: nothing was changed";
        break;
    }
}

CatalogueLock::~CatalogueLock() {
    // lock_ also exists after a failed or abandoned attempt; held_ is set only when the lock was
    // really taken, so only then is there something to release.
    if (held_) {
        lock_->Unlock();
    }
}

std::optional<std::string> CatalogueChangeResult::Message() const {
    // The reasons differ in form. A refusal or a lock problem is already a full clause, while a
    // read or write failure is only a cause and needs the words about saving in front: "there is
    // no folder for the networks" becomes "Style list file could not be saved: there is no folder
    // for the networks."
    switch (outcome) {
    case Outcome::kMade:
        return std::nullopt;
    case Outcome::kRefused:
    case Outcome::kNotLocked:
        return platform::AsSentence(why);
    case Outcome::kUnreadable:
    case Outcome::kNotWritten:
        return platform::AsSentence("Style list file could not be saved: " + why);
    case Outcome::kNotMade:
        return platform::AsSentence(why + "; nothing was changed: the style list and the style's files are "
                                          "as they were");
    }
    return std::nullopt;
}

std::string RemovedStyleText(std::string_view name) {
    return "the style \"" + std::string(name) +
           "\" has been removed meanwhile by another running copy of the program";
}

std::string RepeatedStyleTrainingText(std::string_view name) {
    return "the style list names the style \"" + std::string(name) +
           "\" more than once, and a training works on the first of them: give this style another name "
           "with Modify before you train it";
}

std::string RepeatedStyleAnalysisText(std::string_view name) {
    return "the style list names the style \"" + std::string(name) +
           "\" more than once, and an analysis under the name writes the pattern files of the first of "
           "them: give this style another name";
}

std::string TakenStyleNameText(std::string_view name) {
    return "the style name \"" + std::string(name) +
           "\" has been taken meanwhile by another running copy of the program: give the style another name";
}

CatalogueEdit AddingStyle(StilEintrag entry) {
    // The entry is captured by value, because the edit runs later, on a list that is read only
    // then. The checks all come before AddStil, so a refusal leaves the list as it was.
    return [entry = std::move(entry)](Stilliste& styles) -> std::optional<std::string> {
        if (styles.FindStil(entry.name) >= 0) {
            return TakenStyleNameText(entry.name);
        }
        if (std::optional<std::string> clash = StyleNameClash(styles, entry.name, "")) {
            return clash;
        }
        if (std::optional<std::string> unlisted = UnlistedFileClash(styles, entry.name, nullptr, &entry)) {
            return unlisted;
        }
        // The captured entry is const inside the lambda, and AddStil may fill in the one it is
        // given, so it gets a copy of its own.
        StilEintrag added = entry;
        styles.AddStil(added);
        return std::nullopt;
    };
}

namespace {

/// The style at `index` of `styles` (listed as `oldName`) replaced by `entry`, `basis` being the style as
/// this copy held it (ReplacingStyle).
std::optional<std::string> ReplaceAt(Stilliste& styles, int index, const std::string& oldName,
                                     const StilEintrag& entry, const StilEintrag& basis) {
    const StilEintrag& stored = styles.GetAt(index);
    StilEintrag replacement = entry;
    for (std::size_t slot = 0; slot < replacement.files.size(); ++slot) {
        // A three-way merge for each slot. If basis and entry both name "a" and the file now names
        // "b", the result is "b", since the user did not touch the slot; if entry names "c", the
        // result is "c", whatever the file has.
        if (entry.files[slot] == basis.files[slot]) {
            replacement.files[slot] = stored.files[slot];
        }
    }
    // The name checks apply to a rename only: a style that keeps its name would otherwise find
    // itself in the list and be refused as taken.
    if (replacement.name != oldName) {
        if (styles.FindStil(replacement.name) >= 0) {
            return TakenStyleNameText(replacement.name);
        }
        if (std::optional<std::string> problem = StyleRenameProblem(styles, stored, replacement)) {
            return problem;
        }
    }
    styles.ReplaceStil(index, replacement);
    return std::nullopt;
}

} // namespace

CatalogueEdit ReplacingStyle(std::string oldName, StilEintrag entry, StilEintrag basis) {
    return [oldName = std::move(oldName), entry = std::move(entry),
            basis = std::move(basis)](Stilliste& styles) -> std::optional<std::string> {
        const int index = styles.FindStil(oldName);
        if (index < 0) {
            return RemovedStyleText(oldName);
        }
        return ReplaceAt(styles, index, oldName, entry, basis);
    };
}

CatalogueEdit ReplacingStyle(HeldStyle held, StilEintrag entry) {
    return
        [held = std::move(held), entry = std::move(entry)](Stilliste& styles) -> std::optional<std::string> {
            // Looked up in the list just read, so found.index is a place in the file's list and
            // may differ from the line this copy shows.
            const HeldStyleFound found = FindHeldStyle(held, styles);
            if (!found.Listed()) {
                return HeldStyleChangedText(held, found, styles);
            }
            return ReplaceAt(styles, found.index, held.Entry().name, entry, held.Entry());
        };
}

CatalogueEdit RemovingStyle(std::string name) {
    return [name = std::move(name)](Stilliste& styles) -> std::optional<std::string> {
        // Has no refusal for a name that is gone: FindStil then gives a negative index, and the
        // edit relies on RemoveStil leaving the list alone for it.
        styles.RemoveStil(styles.FindStil(name));
        return std::nullopt;
    };
}

CatalogueEdit RemovingStyle(HeldStyle held) {
    return [held = std::move(held)](Stilliste& styles) -> std::optional<std::string> {
        const HeldStyleFound found = FindHeldStyle(held, styles);
        // Nothing is left to remove in the file, so this counts as made. Change then takes over
        // the file's list, and with it the line goes from this copy too. It must stand before the
        // Listed() test, which would turn these fates into a refusal.
        if (found.fate == HeldStyleFound::Fate::kRemoved || found.fate == HeldStyleFound::Fate::kOnlyHere) {
            return std::nullopt;
        }
        if (!found.Listed()) {
            return HeldStyleChangedText(held, found, styles);
        }
        styles.RemoveStil(found.index);
        return std::nullopt;
    };
}

std::optional<std::string> TrainedFilesProblem(const Stilliste& styles, std::string_view name,
                                               const std::vector<std::string>& written) {
    const StilEintrag* style = ChangedStyle(styles, name);
    for (const std::string& file : written) {
        // The style itself is passed along so that its own files do not count as a clash. When no
        // style of the name is listed, `other` stays null for every file and there is no problem
        // to report.
        const StilEintrag* other = style != nullptr ? StyleNamingFile(styles, file, style) : nullptr;
        if (other != nullptr) {
            return "the training of the style \"" + std::string(name) + "\" would write \"" + file + "\", " +
                   (other->name == name
                        ? "a file that another style listed as \"" + other->name + "\" names as well"
                        : "a file the style \"" + other->name + "\" names as well") +
                   ": give the style another name, or remove the other style \"" + other->name + "\" first";
        }
    }
    return std::nullopt;
}

CatalogueEdit NamingStyleFiles(StilEintrag entry, std::vector<std::string> written, HeldStyle held) {
    return [entry = std::move(entry), written = std::move(written),
            held = std::move(held)](Stilliste& styles) -> std::optional<std::string> {
        // Both checks come before the first write to the entry, so a refused training leaves its
        // files and counts untouched.
        if (std::optional<std::string> problem = FirstOfNameProblem(styles, held, true)) {
            return problem;
        }
        if (std::optional<std::string> shared = TrainedFilesProblem(styles, entry.name, written)) {
            return shared;
        }
        if (StilEintrag* style = Listed(styles, entry.name)) {
            // Only these two fields are taken from `entry`. The others stay as the file has them,
            // so learning values or defaults that another copy saved in the meantime are not
            // overwritten by older ones.
            style->files = entry.files;
            style->analysisCounts = entry.analysisCounts;
        }
        return std::nullopt;
    };
}

CatalogueEdit SettingLearningValues(std::string name, int epochs, int hiddenNeurons, float weightDecay) {
    // Everything is captured by copy, since the edit outlives this call. Only the three learning
    // values are written, which leaves the rest of the entry as the file holds it.
    return [=](Stilliste& styles) -> std::optional<std::string> {
        StilEintrag* style = Listed(styles, name);
        if (style == nullptr) {
            return RemovedStyleText(name);
        }
        style->anzEpochen = epochs;
        style->anzVerborgeneNeuronen = hiddenNeurons;
        style->weightDecay = weightDecay;
        return std::nullopt;
    };
}

CatalogueEdit SettingComposingDefaults(std::string name, KompPar komp) {
    return [name = std::move(name), komp = std::move(komp)](Stilliste& styles) -> std::optional<std::string> {
        StilEintrag* style = Listed(styles, name);
        if (style == nullptr) {
            return RemovedStyleText(name);
        }
        // Copied out first, because assigning the whole KompPar on the next line overwrites the
        // text; it is then put back.
        const std::string text = style->komp.style;
        style->komp = komp;
        style->komp.style = text;
        return std::nullopt;
    };
}

std::optional<Stilliste> Stilliste::ReadForChange(std::string& why, bool* missing) const {
    // Works on a copy, so *this stays untouched whatever the outcome, and the caller decides
    // whether to take the result over. When the file is missing, this copy's own list is returned
    // as the base of the change.
    Stilliste current(*this);
    const std::string folder = GetNetworksFolder();
    const platform::FileReadResult file =
        folder.empty() ? platform::FileReadResult{}
                       : platform::ReadWholeFile(folder + kCatalogueFileName, kMaxFileBytes);
    // Set before the outcomes part, so a caller can tell a list read from the file from one that
    // merely repeats this copy's memory.
    if (missing != nullptr) {
        *missing = file.status == platform::FileReadResult::Status::kMissing;
    }
    switch (file.status) {
    case platform::FileReadResult::Status::kMissing:
        return current;
    case platform::FileReadResult::Status::kError:
        // Ends without a list and not with an empty one: a change applied to an empty list would
        // be written over the file that could not be read.
        why = "the style list file cannot be read (" + file.error + "), so it is kept as it is";
        return std::nullopt;
    case platform::FileReadResult::Status::kOk:
        break;
    }
    current.RemoveAll();
    current.LoadFromBytes(file.bytes);
    // Needs both lists: *this still holds the fields known only in memory, and `current` now holds
    // the file's entries.
    KeepMemoryFields(*this, current);
    return current;
}

bool Stilliste::TakeInFile() {
    std::string why;
    bool missing = false;
    // No lock is taken here. Change writes the list through an atomic replacement of the file, so
    // a reader meets either the old list or the new one.
    std::optional<Stilliste> current = ReadForChange(why, &missing);
    if (!current || missing) {
        return false;
    }
    std::string held = current->ToBytes();
    // Compares with the file as last seen, not with the list in memory. After a change that could
    // not be written the two differ; while the file stays the same, this return keeps that unsaved
    // change from being rolled back.
    if (held == fileSeen_) {
        return false;
    }
    // Has to be worked out before the assignment, after which both sides would be equal. It can be
    // false although the file is new to this copy, when the file now holds just what this copy
    // already had.
    const bool changed = held != ToBytes();
    *this = *current;
    // Set after the assignment, which replaces the whole object.
    fileSeen_ = std::move(held);
    return changed;
}

bool Stilliste::FileListsStyle(std::string_view name) const {
    std::string why;
    bool missing = false;
    const std::optional<Stilliste> listed = ReadForChange(why, &missing);
    // For a missing file ReadForChange hands back this copy's own list, so without the `missing`
    // test the answer would come from memory and not from the file.
    return listed && !missing && listed->FindStil(name) >= 0;
}

CatalogueChangeResult Stilliste::Change(const CatalogueEdit& edit) {
    using Outcome = CatalogueChangeResult::Outcome;
    const std::string folder = GetNetworksFolder();
    // Lives until the function returns, so the settling, the reading, the edit and the writing all
    // happen under one hold of the lock, and every return releases it.
    const CatalogueLock lock(folder);
    if (!lock.Held()) {
        return {Outcome::kNotLocked, lock.Problem()};
    }
    // A rename, a removal or an import that died part-way is put back (or finished) before the file is
    // read, newest first, as the start does it: this change applies to the list as they leave it, and no
    // later settling of theirs undoes it.
    const LeftPartWay left = SettleLeftPartWay(folder, {DefaultScoreFolder()});
    const std::string& unsettled = left.changes;
    std::string why;
    std::optional<Stilliste> current = ReadForChange(why);
    if (!current) {
        return {Outcome::kUnreadable, why};
    }
    // Taken from the list as loaded, not from the raw file, so that it compares with `after` in
    // the same form: they differ only when the edit changed something that is saved.
    const std::string before = current->ToBytes();
    // The state to fall back on, since the edit works directly on `current`.
    const Stilliste read = *current;
    StyleFileSteps steps;
    current->fileSteps_ = &steps;
    std::optional<std::string> refused = edit(*current);
    // `steps` is a local of this call and `current` is copied into *this below; without the reset,
    // the catalogue would keep a pointer to it after the return.
    current->fileSteps_ = nullptr;
    if (refused) {
        *this = *current;
        // Even a refusal brings this copy up to date with the file, so the user sees the state
        // that caused it, and `before` records that this state has been seen.
        fileSeen_ = before;
        return {Outcome::kRefused, *refused};
    }
    // An import left unsettled (a record left alone, or a put-back that failed) would put its style back
    // by name when it is settled, over a change of that style made now.
    if (const std::optional<std::string> held =
            left.Problem().empty() ? std::nullopt : StyleHeldByUnsettledImport(folder, read, *current)) {
        *this = read;
        fileSeen_ = before;
        return {Outcome::kNotMade, "the style \"" + *held +
                                       "\" cannot be changed until a style import of it that ended part-way "
                                       "is settled: " +
                                       left.Problem()};
    }
    if (const CatalogueChangeHook hook = g_changeHook.load()) {
        hook();
    }
    const std::string after = current->ToBytes();
    CatalogueChangeResult result;
    // Such steps are carried out together with the list. MakeStyleFileSteps gets null for the list
    // when its bytes did not change, and it is not called at all while something earlier is
    // unsettled: the change then fails with that text as its reason.
    if (steps.whole) {
        // The files and the file go together or not at all.
        const StyleFileStepsResult made =
            unsettled.empty() ? MakeStyleFileSteps(folder, steps, after != before ? &after : nullptr)
                              : StyleFileStepsResult{false, false, unsettled};
        if (!made.made) {
            // Only the wording depends on this: steps without a move are told as a removal, those
            // with one as a rename.
            const std::string what = steps.moves.empty() ? "removed" : "renamed";
            result = {Outcome::kNotMade,
                      made.listUnwritten  ? "Style list file could not be saved: " + made.why
                      : unsettled.empty() ? "the style's files could not be " + what + ": " + made.why
                                          : made.why};
            *this = read;
            // The list goes back to what was read, not to the edited one, so memory, file and the
            // style's files agree again.
            fileSeen_ = before;
            return result;
        }
    } else if (folder.empty()) {
        // The edit still takes effect in memory, because the code goes on to the assignment below;
        // only the result tells that nothing was saved.
        result = {Outcome::kNotWritten, "there is no folder for the networks"};
    } else if (after != before && !platform::WriteFileAtomically(folder + kCatalogueFileName, after, &why)) {
        // Reached only when the bytes differ and the write failed; an edit without effect, such as
        // removing a style already gone, writes nothing and counts as made.
        result = {Outcome::kNotWritten, why};
    }
    *this = *current;
    // After a failed write the file still holds `before`. Recording that, and not `after`, lets
    // TakeInFile see an unchanged file and leave the unsaved change in memory, until the file
    // really gets other contents.
    fileSeen_ = result.Made() ? after : before;
    return result;
}
