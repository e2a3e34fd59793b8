// The rules of the style modification dialog.
#include "styles/StyleChange.h"

#include "model/app/StringTable.h"
#include "platform/AsciiText.h"
#include "styles/CatalogueText.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileOwners.h"
#include "styles/StyleFiles.h"
#include "styles/StyleNameLength.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

// Turns the contents of the style modification dialog into a finished style. PrepareStyleChange
// sets up the source and the edited style, RowsOfStyle and AddScoreRows build the score rows, and
// ValidateStyleChange checks the name, then the scores, and writes both into the edited style.
// NeedsAnalysis compares that result with the source, so the source must stay as prepared until
// then. The functions keep no state between calls and take the catalogue as const; the caller
// holds the styles and rows.
constexpr int kCopySuffixId = 32913;
constexpr int kNewStyleSchema = 3;

/// A time before every file's time: what a file that cannot be read counts as.
constexpr std::int64_t kUnreadable = std::numeric_limits<std::int64_t>::min();

/// The last-write time of a file in ticks of the file clock (whose epoch lies anywhere); kUnreadable
/// when it cannot be read.
std::int64_t LastWriteTicks(const std::string& path) {
    // With an error code the call reports a missing file here instead of throwing, so it becomes
    // kUnreadable.
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? kUnreadable : static_cast<std::int64_t>(time.time_since_epoch().count());
}

// The path is tried as stored first. The fallback joins the strings directly, so the folder has to
// end with its separator.
std::int64_t ScoreWriteTicks(const std::string& path, const std::string& programDataFolder) {
    const std::int64_t ticks = LastWriteTicks(path);
    if (ticks != kUnreadable || programDataFolder.empty()) {
        return ticks;
    }
    return LastWriteTicks(programDataFolder + path);
}

/// Whether the name the dialog gives the style takes a file of another style listed in this copy's
/// catalogue or in `file` (StyleNameClashIn): a new style's, or, in change mode, the renamed source's.
std::optional<std::string> FileClash(const Stilliste& catalogue, const std::optional<Stilliste>& file,
                                     std::string_view name, int mode, const StilEintrag& source) {
    // A copy passes no source: the style it was copied from stays listed and counts as another
    // style.
    const bool renamed = mode == kChangeStyle;
    return StyleNameClashIn(catalogue, file, name,
                            renamed ? std::string_view(source.name) : std::string_view(),
                            renamed ? &source : nullptr);
}

// Taken by value, so the style's own list keeps its order.
SortStringArray Sorted(SortStringArray list) {
    list.Sort();
    return list;
}

} // namespace

// "C:\a\b.vrn" gives "C:\a" and "b.vrn". The separator itself is dropped, so "/b.vrn" also has an
// empty folder.
ScorePathParts SplitScorePath(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) {
        return {"", std::string(path)};
    }
    return {std::string(path.substr(0, cut)), std::string(path.substr(cut + 1))};
}

bool IsScoreFileName(std::string_view path) {
    constexpr std::string_view kSuffix = ".vrn";
    // The length test comes first because the unsigned subtraction would wrap for a path shorter
    // than four characters.
    return path.size() >= kSuffix.size() &&
           platform::EqualsIgnoreAsciiCase(path.substr(path.size() - kSuffix.size()), kSuffix);
}

int AddScoreRows(std::vector<ScoreRow>& rows, const std::vector<std::string>& paths, std::string* refusal) {
    int added = 0;
    int unkept = 0;
    std::string first;
    for (const std::string& path : paths) {
        if (const std::optional<std::string> why =
                CatalogueTextRefusal(path, CatalogueTextKind::kScorePath)) {
            // Only the first refusal text is kept; later ones just raise the count.
            first = unkept++ == 0 ? *why : first;
            continue;
        }
        // Searching the growing list also catches a path given twice in the same call. A listed
        // path keeps its type, even if it is a test score.
        const bool listed =
            std::any_of(rows.begin(), rows.end(), [&path](const ScoreRow& row) { return row.path == path; });
        if (!listed) {
            rows.push_back({path, true});
            ++added;
        }
    }
    // With three refused paths the text names the first and ends "It and 2 other scores are not
    // added."
    if (refusal != nullptr) {
        *refusal = unkept == 0 ? std::string()
                   : unkept == 1
                       ? first + " It is not added."
                       : first + " It and " + std::to_string(unkept - 1) + " other scores are not added.";
    }
    return added;
}

// The training flag lets ValidateStyleChange sort the rows back into the two lists.
std::vector<ScoreRow> RowsOfStyle(const StilEintrag& style) {
    std::vector<ScoreRow> rows;
    for (const std::string& path : style.trainingScores) {
        rows.push_back({path, true});
    }
    for (const std::string& path : style.testScores) {
        rows.push_back({path, false});
    }
    return rows;
}

std::string CopyStyleName(const std::string& sourceName) {
    return sourceName + LoadStringText(kCopySuffixId);
}

void PrepareStyleChange(const Stilliste& catalogue, int mode, int sourceIndex, StilEintrag& source,
                        StilEintrag& edited) {
    edited.Clear();
    // An empty catalogue is handled like a new style in every mode, so sourceIndex is not used
    // then.
    if (mode == kNewStyle || catalogue.IsEmpty()) {
        source = StilEintrag{};
        source.akkordschema = kNewStyleSchema;
        return;
    }
    source = catalogue.GetAt(sourceIndex);
    // The copy takes no pattern file names from the source; NeedsAnalysis asks for an analysis of
    // every copy.
    if (mode == kCopyStyle) {
        edited.name = CopyStyleName(source.name);
        edited.komp = source.komp;
    } else {
        edited = source;
    }
}

// A copy counts as making the name even when it equals the source's; a change does so only when
// the name differs.
bool MakesStyleName(int mode, const StilEintrag& source, std::string_view name) {
    return mode != kChangeStyle || source.name != name;
}

StyleChangeProblem CheckStyleName(const Stilliste& catalogue, std::string_view name, int mode,
                                  int sourceIndex, const StilEintrag& source) {
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        // The source is recognised by its index, and only in change mode, so a copy cannot keep
        // its source's name.
        const bool isSource = mode == kChangeStyle && i == sourceIndex;
        if (!isSource && catalogue.GetAt(i).name == name) {
            return StyleChangeProblem::kNameInUse;
        }
    }
    // Another running copy of the program may have given a style the name, or listed a style that owns a
    // file of the name, since this one read the file: it is read once for both checks.
    const bool makes = MakesStyleName(mode, source, name);
    std::string why;
    bool missing = false;
    // The file is read only when the name is new to the style. A missing or unread file adds no
    // names to the check below.
    const std::optional<Stilliste> file = makes ? catalogue.ReadForChange(why, &missing) : std::nullopt;
    if (makes && (IsBuiltInStyleName(name) || (file && !missing && file->FindStil(name) >= 0))) {
        return StyleChangeProblem::kNameInUse;
    }
    // This comes before the length and clash checks, which deal with file names made from the
    // name.
    if (!IsSafeStyleName(name)) {
        return StyleChangeProblem::kUnsafeName;
    }
    if (CatalogueTextProblem(name, CatalogueTextKind::kStyleName)) {
        return StyleChangeProblem::kNameNotKept;
    }
    if (LongStyleNameRefusal(catalogue, name, mode, source)) {
        return StyleChangeProblem::kNameTooLong;
    }
    if (makes && FileClash(catalogue, file, name, mode, source)) {
        return StyleChangeProblem::kFilesOfAnother;
    }
    return StyleChangeProblem::kNone;
}

std::optional<std::string> StyleFileClashRefusal(const Stilliste& catalogue, std::string_view name, int mode,
                                                 const StilEintrag& source) {
    if (!MakesStyleName(mode, source, name)) {
        return std::nullopt;
    }
    std::string why;
    const std::optional<std::string> clash =
        FileClash(catalogue, catalogue.ReadForChange(why), name, mode, source);
    return clash ? std::optional<std::string>(platform::AsSentence(*clash)) : std::nullopt;
}

std::optional<std::string> LongStyleNameRefusal(const Stilliste& catalogue, std::string_view name, int mode,
                                                const StilEintrag& source) {
    return StyleNameLengthRefusal(name, catalogue.GetNetworksFolder(),
                                  mode == kChangeStyle ? &source : nullptr);
}

std::string UnsafeStyleNameText(std::string_view name) {
    return "The style name \"" + std::string(name) +
           "\" cannot be used: it becomes part of file names, so it may not be empty and may not contain "
           "\"/\", \"\\\", \":\", \"..\" or control characters.";
}

std::optional<std::string> UnkeptTextRefusal(std::string_view name, const std::vector<ScoreRow>& rows) {
    if (std::optional<std::string> refusal = CatalogueTextRefusal(name, CatalogueTextKind::kStyleName)) {
        return refusal;
    }
    for (const ScoreRow& row : rows) {
        if (std::optional<std::string> refusal =
                CatalogueTextRefusal(row.path, CatalogueTextKind::kScorePath)) {
            return refusal;
        }
    }
    return std::nullopt;
}

StyleChangeProblem ValidateStyleChange(const Stilliste& catalogue, int mode, int sourceIndex,
                                       const StilEintrag& source, const std::string& name,
                                       const std::vector<ScoreRow>& rows, int schemaChoice,
                                       StilEintrag& edited) {
    const StyleChangeProblem nameProblem = CheckStyleName(catalogue, name, mode, sourceIndex, source);
    if (nameProblem != StyleChangeProblem::kNone) {
        return nameProblem;
    }
    if (UnkeptTextRefusal(name, rows)) {
        return StyleChangeProblem::kScoreNotKept;
    }
    // From here on the edited style changes: without a training score it still ends up with the
    // new name and lists, but keeps its old chord schema.
    edited.name = name;
    edited.trainingScores.RemoveAll();
    edited.testScores.RemoveAll();
    for (const ScoreRow& row : rows) {
        (row.training ? edited.trainingScores : edited.testScores).Add(row.path);
    }
    if (edited.trainingScores.IsEmpty()) {
        return StyleChangeProblem::kNoTrainingScore;
    }
    edited.akkordschema = schemaChoice;
    return StyleChangeProblem::kNone;
}

bool NeedsAnalysis(int mode, const StilEintrag& edited, const StilEintrag& source,
                   const std::string& networksFolder, const std::string& programDataFolder) {
    if (mode != kChangeStyle) {
        return true;
    }
    const auto patterns = source.files.begin();
    // The first named pattern file stands for all of them when times are compared; with none named
    // there is nothing to reuse.
    const auto firstNamed = std::find_if(patterns, patterns + StilEintrag::kPatternSlots,
                                         [](const std::string& name) { return !name.empty(); });
    if (firstNamed == patterns + StilEintrag::kPatternSlots) {
        return true;
    }
    // A name unsafe for joining to the folder counts as unreadable, and then every score with a
    // readable time is newer.
    const std::int64_t patternTicks =
        IsSafeStyleFileName(*firstNamed) ? LastWriteTicks(networksFolder + *firstNamed) : kUnreadable;
    // Sorted copies make a mere reordering harmless, while moving a score from training to test
    // changes both lists and asks for analysis.
    if (Sorted(edited.trainingScores) != Sorted(source.trainingScores) ||
        Sorted(edited.testScores) != Sorted(source.testScores)) {
        return true;
    }
    const auto newer = [&](const SortStringArray& list) {
        return std::any_of(list.begin(), list.end(), [&](const std::string& path) {
            // The comparison is strict: with a pattern file at tick 500, a score at 500 is not
            // newer but one at 501 is. An unreadable score has the lowest value and so never
            // counts as newer.
            return ScoreWriteTicks(path, programDataFolder) > patternTicks;
        });
    };
    if (newer(edited.trainingScores) || newer(edited.testScores)) {
        return true;
    }
    // Of the composing defaults only ana_distance matters here; changing the others keeps the
    // existing patterns.
    return edited.komp.ana_distance != source.komp.ana_distance || edited.akkordschema != source.akkordschema;
}
