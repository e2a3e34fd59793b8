// The entry of the style list that the user chose, found again in the list as the catalogue file holds it
// later, when another running copy of the program may have changed it.
#pragma once

#include "styles/StilEintrag.h"

#include <optional>
#include <string>
#include <vector>

class Stilliste;

/// One entry of the style list as this copy of the program listed it when the user chose it (the style
/// window's selected line): the entry, its place, and the list it stood in, each entry as the catalogue
/// file holds it (Stilliste::StyleBytes). A list may name one style twice, and another running copy may
/// change the file between the choice and the change made of it: the entry is found again in the list as
/// it reads then (FindHeldStyle), never by its name or its place alone. A plain value.
class HeldStyle {
public:
    HeldStyle() = default;
    /// The entry at `index` of `styles`; none for an index outside the list.
    HeldStyle(const Stilliste& styles, int index);

    bool IsSet() const { return index_ >= 0; }
    /// The entry as it was listed; an empty entry when none is held.
    const StilEintrag& Entry() const { return entry_; }
    /// Its place in the list it was chosen in; -1 for none.
    int Index() const { return index_; }
    /// Whether the catalogue file held it as this copy last saw the file (Stilliste::SeenInFile): an entry
    /// only this copy lists (its change could not be saved) was never there to be removed.
    bool SeenInFile() const { return seenInFile_; }
    /// That list, entry by entry: its bytes in the catalogue file, and its name.
    const std::vector<std::string>& ListedBytes() const { return listed_; }
    const std::vector<std::string>& ListedNames() const { return names_; }

private:
    StilEintrag entry_;
    int index_ = -1;
    bool seenInFile_ = false;
    std::vector<std::string> listed_;
    std::vector<std::string> names_;
};

/// What became of a held entry in a list that reads as the catalogue file holds it later.
struct HeldStyleFound {
    enum class Fate {
        kListed,   ///< at `index` under its name: as it was, or changed in place (trained, its settings or
                   ///< scores changed)
        kRenamed,  ///< at `index` under another name: renamed, its files with it
        kRemoved,  ///< no longer listed
        kOnlyHere, ///< not listed, and never was as this copy held it: only this copy lists it
        kUnclear,  ///< the list changed around it so that it cannot be told which entry it is (entries of
                   ///< its name removed or changed beside it)
    };
    Fate fate = Fate::kRemoved;
    int index = -1;

    bool Listed() const { return fate == Fate::kListed; }
};

/// Finds the held entry in `now`. The changes of the program keep the order of a list: a change of an
/// entry (also a rename) keeps its place, a removal takes it out, a new style comes at the end. So the
/// entries that are in both lists as they were, in their order (the longest such sequence), fix where the
/// others stand: the held entry is the one of them (`kListed`), or the entry of the stretch between them
/// that stands in its place, or, where the stretch grew or shrank, the one of its name there, or under a
/// name the held list did not have the one that names what it named (its files, or with no files its
/// scores: `kRenamed`). Where none is left it was removed, or, when the file never held it as this copy
/// does, it is `kOnlyHere`; where several would do, it is `kUnclear`.
HeldStyleFound FindHeldStyle(const HeldStyle& held, const Stilliste& now);

/// Why a change of the held entry is refused when FindHeldStyle did not find it listed under its name
/// in `now`: "the style \"A\" has been renamed to \"Q\" meanwhile by another running copy of the program",
/// "... removed meanwhile ..." (RemovedStyleText), "the style list file does not list the style \"A\":
/// only this copy of the program lists it, as its change could not be saved there", or, when unclear,
/// "the style list has been changed
/// meanwhile by another running copy of the program, so that the line of the style \"B\" chosen can no
/// longer be told from the other styles listed as \"B\": select it again" ("... can no longer be found
/// again ..." where the held list named it once).
std::string HeldStyleChangedText(const HeldStyle& held, const HeldStyleFound& found, const Stilliste& now);

/// Why a training or an analysis of the held entry, which works on the first listed of its name (its
/// nets, its pattern files), may not be made as `listed` lists the styles now: the entry is listed, but
/// not first of its name (RepeatedStyleTrainingText, RepeatedStyleAnalysisText for `training` false); it
/// is no longer listed under its name (HeldStyleChangedText), unless only this copy lists it (its change
/// could not be saved) and the list holds no style of its name, so that nothing of another's is written.
/// Nothing when it may, and when no entry is held.
std::optional<std::string> FirstOfNameProblem(const Stilliste& listed, const HeldStyle& held, bool training);
