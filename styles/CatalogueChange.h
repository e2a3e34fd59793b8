// Changes of the catalogue that every running copy of the program shares: one lock across processes, the
// catalogue file read again under it, one change applied to what the file holds now, the file written
// whole.
#pragma once

#include "model/options/KompPar.h"
#include "styles/StilEintrag.h"
#include "styles/WorkFileNames.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Stilliste;

namespace platform {
class ProcessLock;
}

/// Holds the lock of the catalogue of `networksFolder` for its life: every running copy of the program
/// (an flock on kCatalogueLockName in the networks folder, a work file of the program) and every thread of
/// this one (the same thread may take it again). Whatever changes the catalogue file, or settles what an
/// earlier import or training left beside it, holds it from its read of the file to its last write, and never
/// while a dialog waits for the user: another copy's save would wait as long. Without a folder, or when the
/// folder does not exist (it is never made here), it holds nothing; where the lock file cannot be opened (a
/// read-only folder without one) it excludes the threads of this process only, and the change then fails on
/// its own writes.
class CatalogueLock {
public:
    explicit CatalogueLock(const std::string& networksFolder);
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;

private:
    std::unique_ptr<platform::ProcessLock> lock_;
};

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
        kNotMade,    ///< a rename or removal that could not be made whole (`why`): the catalogue file,
                     ///< the style's files and this copy's catalogue are as the file held them
    };
    Outcome outcome = Outcome::kMade;
    std::string why;

    bool Made() const { return outcome == Outcome::kMade; }
    /// The change stands in this copy's catalogue: made, or made but not written.
    bool InMemory() const { return outcome == Outcome::kMade || outcome == Outcome::kNotWritten; }
    /// What the user is told: the refusal as a sentence, or "Style list file could not be saved: <why>."
    /// when the file could not be read or written, ending in "; nothing was changed: ..." for a change not
    /// made; nothing when the change was made.
    std::optional<std::string> Message() const;
};

/// A new style at the end of the catalogue (its chord schema chosen by Stilliste::AddStil); refused when
/// the file lists a style of its name by then (TakenStyleNameText), or a style that owns a file the new
/// style takes (StyleNameClash).
CatalogueEdit AddingStyle(StilEintrag entry);
/// The style `oldName` replaced by `entry`, as Stilliste::ReplaceStil does (a new name moves its files);
/// `basis` is the style as this copy held it when the change began: a file slot `entry` left as `basis`
/// had it takes what the file's style names there now. Refused when the file no longer lists
/// `oldName`, when a new name is one the file lists by then, and when the file's style may not be renamed
/// to it (StyleRenameProblem: too long for the names its files take, a file of another style's name, a
/// file that is a link). A rename is made whole (Stilliste::Change).
CatalogueEdit ReplacingStyle(std::string oldName, StilEintrag entry, StilEintrag basis);
/// The style `name` removed with its pattern, network and statistics files that no other style names,
/// made whole (Stilliste::Change); nothing to do when the file no longer lists it.
CatalogueEdit RemovingStyle(std::string name);
/// The style of `entry`'s name takes `entry`'s files and the counts of the analysis that named its
/// pattern files (a training's new network names); nothing to do when the file no longer lists it.
CatalogueEdit NamingStyleFiles(StilEintrag entry);
/// The learning values of the style `name`; refused when the file no longer lists it.
CatalogueEdit SettingLearningValues(std::string name, int epochs, int hiddenNeurons, float weightDecay);
/// The composing defaults of the style `name` (their style text kept); refused when the file no longer
/// lists it.
CatalogueEdit SettingComposingDefaults(std::string name, KompPar komp);

/// The refusal of a style name that another running copy of the program gave a style after this copy
/// read the catalogue: "the style name \"X\" has been taken meanwhile by another running copy of the
/// program: give the style another name".
std::string TakenStyleNameText(std::string_view name);
