// What a rename or a removal of a style does to its files in the networks folder, made together with the
// write of the catalogue file: all or none, also when the process dies part-way.
#pragma once

#include "styles/StilEintrag.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Stilliste;

/// The files a change of the catalogue moves or removes in the networks folder beside writing the catalogue
/// file, as bare names in that folder.
struct StyleFileSteps {
    struct Move {
        std::string from;
        std::string to;
    };
    std::vector<Move> moves;
    std::vector<std::string> removals;
    /// Symbolic links the removed style names, removed (the link alone) once the change is made: a set of
    /// files puts no link back.
    std::vector<std::string> linkRemovals;
    /// The change renames or removes a style: it is made whole or not at all, also when no file moves.
    bool whole = false;

    bool HasFiles() const { return !moves.empty() || !removals.empty() || !linkRemovals.empty(); }
    void Append(const StyleFileSteps& other);
};

/// Why the style `stored` of `styles` may not be replaced by `replacement`, which gives it a new name, as
/// a clause: a new name too long for the names its files take (StyleNameLengthProblem), one that gives a
/// file of it the name of another listed style's file (StyleNameClash), one that gives a file of it the
/// name of a file the networks folder holds that no listed style names and `replacement` does not name
/// (UnlistedFileClash), or a file of it to move that is a symbolic link or no plain file (a set of files
/// moves no link back); nothing when it may. A style `styles` lists again under `stored`'s name is
/// another style: the files it names stay where they are.
std::optional<std::string> StyleRenameProblem(const Stilliste& styles, const StilEintrag& stored,
                                              const StilEintrag& replacement);

/// The steps of renaming the style `stored` of `styles` to the name of `replacement`: each file a slot of
/// `stored` names (taken as `replacement` names it there) that moves (MovedStyleFileName), and is no file
/// another listed style names, goes to its new name, which `replacement` takes; a missing file only
/// changes its name there. Nothing when StyleRenameProblem refuses the rename.
std::optional<StyleFileSteps> PlanStyleRename(const Stilliste& styles, const StilEintrag& stored,
                                              StilEintrag& replacement);

/// The steps of removing the style `style` of `styles`: every file it names that no other listed style
/// names (FilesOwnedAlone), a plain file removed with the change, a symbolic link once it is made.
StyleFileSteps PlanStyleRemoval(const Stilliste& styles, const StilEintrag& style);

/// How MakeStyleFileSteps went.
struct StyleFileStepsResult {
    bool made = false;
    /// The catalogue file could not be written (staged): nothing was changed.
    bool listUnwritten = false;
    std::string why;
};

/// Makes `steps` in the networks folder `folder` together with writing `catalogue` (when given) as the
/// bytes of the catalogue file, all or none (platform::FileSetReplacement under kStyleChangeMark): a moved
/// file gets its new name as a second name first, the catalogue is staged beside its file (a link there
/// followed as every save follows it), and then each file is put at its new name, each old name removed
/// and the catalogue put in place, with a record in `folder` that lets SettleStyleFileChanges put back or
/// finish a change whose process died part-way. When a step fails, what was done is put back.
StyleFileStepsResult MakeStyleFileSteps(const std::string& folder, const StyleFileSteps& steps,
                                        const std::string* catalogue);

/// Settles the renames and removals of styles in the networks folder `folder` that ended part-way (their
/// process died while it made them): a change whose record says it was done is finished, any other put
/// back, and what they left is removed. Call it holding the catalogue's lock (CatalogueLock), before the
/// catalogue file is read for a change. Returns what is left for the user: each record left alone with
/// what puts it back by hand, each file that could not go back; empty when all were settled.
std::string SettleStyleFileChanges(const std::string& folder);
