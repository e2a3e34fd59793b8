// The rules of the style modification dialog: the rows of example scores, the checks of its OK and
// whether the example scores must be analysed again.
#pragma once

#include "styles/StilEintrag.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Stilliste;

/// What the style modification dialog makes: a new style, a copy of a style or a change of one.
enum StyleChangeMode : int { kNewStyle = 0, kCopyStyle = 1, kChangeStyle = 2 };

/// One example score of the dialog's list: its full path as the style holds it, and its type.
struct ScoreRow {
    std::string path;
    bool training = true;

    bool operator==(const ScoreRow&) const = default;
};

/// A score path as the list shows it: the folder and the file name, split at the last "/" (or at the
/// last "\" of a path stored on Windows). A path without either has an empty folder.
struct ScorePathParts {
    std::string folder;
    std::string name;
};
ScorePathParts SplitScorePath(std::string_view path);

/// Whether a file offered as an example score is one: its last four characters are ".vrn" in any case.
bool IsScoreFileName(std::string_view path);

/// Appends every path not yet among the rows (paths compared exactly, also among the new ones) as a
/// training score; returns how many were added. A path the catalogue file cannot keep
/// (CatalogueTextProblem) is not added: `refusal`, when given, then says which path and character, and
/// how many paths were left out; it is emptied when every path could be kept.
int AddScoreRows(std::vector<ScoreRow>& rows, const std::vector<std::string>& paths,
                 std::string* refusal = nullptr);

/// The rows of a style's scores: its training scores, then its test scores, each in list order.
std::vector<ScoreRow> RowsOfStyle(const StilEintrag& style);

/// The name proposed for a copy: the source's name followed directly by "Copy" (no blank).
std::string CopyStyleName(const std::string& sourceName);

/// The style being edited and its source as the dialog opens them. New: the source is an empty style
/// with chord schema 3. Copy: the source is the catalogue style at `sourceIndex`, the edited style has
/// the copy name and the source's composing defaults. Change: both are that catalogue style. The edited
/// style is cleared first (its composing defaults kept).
void PrepareStyleChange(const Stilliste& catalogue, int mode, int sourceIndex, StilEintrag& source,
                        StilEintrag& edited);

/// What is wrong with the OK of the dialog, in the order it is checked.
enum class StyleChangeProblem {
    kNone,
    kNameInUse,       ///< another style has the name (here or in the file), or it is a built-in name
    kUnsafeName,      ///< the name cannot become part of file names
    kNameNotKept,     ///< the catalogue file cannot keep the name
    kNameTooLong,     ///< a file name made from the name would be too long for the networks folder
    kFilesOfAnother,  ///< the name gives a file of the style the name of another listed style's file
    kScoreNotKept,    ///< the catalogue file cannot keep a row's score path
    kNoTrainingScore, ///< no row is a training score
};

/// Whether the dialog gives a style the name `name` that the style did not have: a new style, a copy, or
/// a change that renames its style (`source`). Its analysis then goes on only while no other running
/// copy of the program gives a style that name (StyleNameHold::SetNameMustBeFree).
bool MakesStyleName(int mode, const StilEintrag& source, std::string_view name);

/// Whether `name` may be given to the style being made: not a name another catalogue style has (any
/// style other than the source; in copy mode any style at all), in this copy's catalogue or in the
/// catalogue file as it reads now (another running copy may have made it), not a built-in style name
/// unless the
/// changed style already has it (a user style of a built-in name could never be changed or deleted),
/// safe to put into file names, one the catalogue file keeps as it is, short enough for the file names
/// made from it (LongStyleNameRefusal), and, where the dialog gives the style the name, one that gives
/// no file of the style the name of a file another listed style owns (StyleFileClashRefusal).
StyleChangeProblem CheckStyleName(const Stilliste& catalogue, std::string_view name, int mode,
                                  int sourceIndex, const StilEintrag& source);

/// The message for a name too long for the names of the files made from it in the catalogue's networks
/// folder: those of a new style's pattern files and networks, and in change mode also the names the
/// source's files take when it is renamed (StyleNameLengthRefusal); nothing when it fits.
std::optional<std::string> LongStyleNameRefusal(const Stilliste& catalogue, std::string_view name, int mode,
                                                const StilEintrag& source);

/// The message for a name that gives a file of the style the name of a file of another style listed here
/// or in the catalogue file (StyleNameClashNow): the names of a new style's pattern files and networks,
/// and in change mode also the names the source's files take when it is renamed; nothing when there is
/// none or the dialog does not give the style the name (MakesStyleName).
std::optional<std::string> StyleFileClashRefusal(const Stilliste& catalogue, std::string_view name, int mode,
                                                 const StilEintrag& source);

/// The message for a name that cannot be put into file names, saying which characters are not allowed.
std::string UnsafeStyleNameText(std::string_view name);

/// The message for the first of the name and the rows' score paths that the catalogue file cannot keep,
/// naming it and its first character the file cannot hold; nothing when it keeps them all.
std::optional<std::string> UnkeptTextRefusal(std::string_view name, const std::vector<ScoreRow>& rows);

/// The checks of OK: the name (CheckStyleName), then the scores (each one the catalogue file keeps, at
/// least one for training). On success the edited style takes the name, its training and test lists are
/// refilled from the rows in row order and it takes the chord schema choice; on a name problem or a score
/// the file cannot keep it is unchanged.
StyleChangeProblem ValidateStyleChange(const Stilliste& catalogue, int mode, int sourceIndex,
                                       const StilEintrag& source, const std::string& name,
                                       const std::vector<ScoreRow>& rows, int schemaChoice,
                                       StilEintrag& edited);

/// Whether the example scores must be analysed again before the edited style is complete. None is needed
/// only when a style is changed (not new, not copied) whose first named pattern file has a readable time,
/// with the same training and test scores (in any order), none of them written after that pattern file,
/// and the same analysis step and chord schema. Pattern files lie in `networksFolder`; a score missing
/// under its path is looked up below `programDataFolder` as well.
bool NeedsAnalysis(int mode, const StilEintrag& edited, const StilEintrag& source,
                   const std::string& networksFolder, const std::string& programDataFolder);
