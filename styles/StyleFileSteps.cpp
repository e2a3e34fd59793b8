// What a rename or a removal of a style does to its files, made together with the write of the catalogue.
#include "styles/StyleFileSteps.h"

#include "platform/FileNames.h"
#include "platform/FileSetReplacement.h"
#include "platform/FileSteps.h"
#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"
#include "platform/WholeFile.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileOwners.h"
#include "styles/StyleFiles.h"
#include "styles/StyleNameLength.h"
#include "styles/WorkFileNames.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

/// What stands at folder + name: nothing, a plain file, a symbolic link, or something else.
enum class Standing { kNothing, kFile, kLink, kOther };

Standing StandingAt(const std::string& folder, const std::string& name) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder + name, ec);
    if (!fs::exists(status)) {
        return Standing::kNothing;
    }
    return fs::is_regular_file(status) ? Standing::kFile
           : fs::is_symlink(status)    ? Standing::kLink
                                       : Standing::kOther;
}

/// Why the file `name` of the style, in `folder`, cannot be moved: it is a symbolic link or no plain
/// file; nothing when it can (or is missing, when only its name changes).
std::optional<std::string> UnmovableFile(const std::string& folder, const std::string& name) {
    switch (StandingAt(folder, name)) {
    case Standing::kNothing:
    case Standing::kFile:
        return std::nullopt;
    case Standing::kLink: {
        std::error_code ec;
        return "the style's file \"" + name + "\" in the networks folder is a symbolic link to \"" +
               fs::read_symlink(folder + name, ec).string() +
               "\", and a rename moves no link: put the file it points to in its place, then rename the "
               "style";
    }
    case Standing::kOther:
        break;
    }
    return "the style's file \"" + name +
           "\" in the networks folder is no plain file, and a rename moves none";
}

/// The files of the slots of `stored` that a rename of it to `newName` moves: the name `replacement` has
/// there and its new name.
std::vector<StyleFileSteps::Move> MovesOf(const Stilliste& styles, const StilEintrag& stored,
                                          const StilEintrag& replacement, std::string_view newName) {
    const std::string folder = styles.GetNetworksFolder();
    const StilEintrag* self = &stored;
    std::vector<StyleFileSteps::Move> moves;
    for (std::size_t slot = 0; slot < stored.files.size(); ++slot) {
        const std::string& file = replacement.files[slot];
        if (stored.files[slot].empty() || StyleNamingFile(styles, file, self) != nullptr) {
            continue;
        }
        if (std::optional<std::string> moved = MovedStyleFileName(stored, newName, folder, file)) {
            moves.push_back({file, *moved});
        }
    }
    return moves;
}

/// The catalogue file's place: the file a link there names, followed as every save follows it, written
/// plainly (as a set's record names its files); nothing, with the reason in `why`, when a link there may
/// not be followed.
std::optional<fs::path> CataloguePlace(const std::string& folder, std::string* why) {
    const std::optional<fs::path> target =
        platform::ResolveSaveTarget(folder + Stilliste::kCatalogueFileName, why);
    return target ? std::optional<fs::path>(target->lexically_normal()) : std::nullopt;
}

/// The refusal of a set that put nothing in place, as Run or a staged file says it, when it concerns the
/// catalogue file: the list could not be written.
bool NamesCatalogue(const std::string& why, const fs::path& catalogue) {
    return why.starts_with("\"" + catalogue.filename().string() + "\"");
}

} // namespace

void StyleFileSteps::Append(const StyleFileSteps& other) {
    moves.insert(moves.end(), other.moves.begin(), other.moves.end());
    removals.insert(removals.end(), other.removals.begin(), other.removals.end());
    linkRemovals.insert(linkRemovals.end(), other.linkRemovals.begin(), other.linkRemovals.end());
    whole = whole || other.whole;
}

std::optional<std::string> StyleRenameProblem(const Stilliste& styles, const StilEintrag& stored,
                                              const StilEintrag& replacement) {
    const std::string folder = styles.GetNetworksFolder();
    const std::string& newName = replacement.name;
    if (std::optional<std::string> tooLong = StyleNameLengthProblem(newName, folder, &stored)) {
        return tooLong;
    }
    if (std::optional<std::string> clash = StyleNameClash(styles, newName, stored.name, &stored)) {
        return clash;
    }
    // Nothing of the user's goes under the new name: neither a file the rename moves there nor one a later
    // analysis or training of the style writes (the files the replacement names, which an analysis has put
    // in place for it, are its own).
    if (std::optional<std::string> unlisted = UnlistedFileClash(styles, newName, &stored, &replacement)) {
        return unlisted;
    }
    for (const StyleFileSteps::Move& move : MovesOf(styles, stored, stored, newName)) {
        if (std::optional<std::string> unmovable = UnmovableFile(folder, move.from)) {
            return unmovable;
        }
    }
    return std::nullopt;
}

std::optional<StyleFileSteps> PlanStyleRename(const Stilliste& styles, const StilEintrag& stored,
                                              StilEintrag& replacement) {
    if (StyleRenameProblem(styles, stored, replacement)) {
        return std::nullopt;
    }
    const std::string folder = styles.GetNetworksFolder();
    StyleFileSteps steps;
    steps.whole = true;
    // Each slot takes the new name of the file it named: a file may move to the old name of another
    // ("hfd_B.pat" to "hfd_B_test.pat" when "B" becomes "B_test", whose test file moves on).
    const StilEintrag named = replacement;
    for (const StyleFileSteps::Move& move : MovesOf(styles, stored, named, replacement.name)) {
        if (UnmovableFile(folder, move.from)) {
            return std::nullopt;
        }
        for (std::size_t slot = 0; slot < named.files.size(); ++slot) {
            if (named.files[slot] == move.from) {
                replacement.files[slot] = move.to;
            }
        }
        // One file several slots name moves once; a missing one only changes its name.
        const bool planned =
            std::any_of(steps.moves.begin(), steps.moves.end(),
                        [&move](const StyleFileSteps::Move& m) { return m.from == move.from; });
        if (!planned && StandingAt(folder, move.from) == Standing::kFile) {
            steps.moves.push_back(move);
        }
    }
    return steps;
}

StyleFileSteps PlanStyleRemoval(const Stilliste& styles, const StilEintrag& style) {
    const std::string folder = styles.GetNetworksFolder();
    StyleFileSteps steps;
    steps.whole = true;
    std::set<std::string> seen;
    for (const std::string& file : FilesOwnedAlone(styles, style).files) {
        if (file.empty() || !IsSafeStyleFileName(file) || !seen.insert(file).second || folder.empty()) {
            continue;
        }
        switch (StandingAt(folder, file)) {
        case Standing::kFile:
            steps.removals.push_back(file);
            break;
        case Standing::kLink:
            steps.linkRemovals.push_back(file);
            break;
        case Standing::kNothing:
        case Standing::kOther:
            break;
        }
    }
    return steps;
}

StyleFileStepsResult MakeStyleFileSteps(const std::string& folder, const StyleFileSteps& steps,
                                        const std::string* catalogue) {
    StyleFileStepsResult result;
    if (folder.empty()) {
        result.why = "there is no folder for the networks";
        result.listUnwritten = catalogue != nullptr;
        return result;
    }
    if (!steps.moves.empty() || !steps.removals.empty()) {
        // Declared first, so that its record goes after every staged file.
        platform::FileSetReplacement set(folder, kStyleChangeMark);
        std::vector<std::unique_ptr<platform::TemporaryFile>> staged;
        std::vector<platform::FileSetReplacement::Step> setSteps;
        std::set<std::string> targets;
        for (const StyleFileSteps::Move& move : steps.moves) {
            staged.push_back(platform::TemporaryFile::SecondNameOf(folder + move.from,
                                                                   folder + move.to + kStyleChangeMark));
            if (!staged.back()->IsFinished()) {
                result.why = "\"" + move.from + "\" could not be moved (" + staged.back()->Reason() + ")";
                return result;
            }
            setSteps.push_back({staged.back().get(), folder + move.to});
            targets.insert(move.to);
        }
        for (const StyleFileSteps::Move& move : steps.moves) {
            if (!targets.contains(move.from)) {
                setSteps.push_back({nullptr, folder + move.from, true});
            }
        }
        for (const std::string& removal : steps.removals) {
            setSteps.push_back({nullptr, folder + removal, true});
        }
        if (catalogue != nullptr) {
            const std::optional<fs::path> place = CataloguePlace(folder, &result.why);
            if (!place) {
                result.listUnwritten = true;
                return result;
            }
            fs::path beside = *place;
            beside += kStyleChangeMark;
            // A catalogue in another folder (through a link) is staged there: the record says so first, so
            // that the next settling sweeps it there too.
            if (place->parent_path() != platform::FolderPath(folder) &&
                !set.Stage({place->parent_path()}, result.why)) {
                return result;
            }
            staged.push_back(
                std::make_unique<platform::TemporaryFile>(beside, platform::StaleSweep::kSweptAlready));
            if (!staged.back()->Write(*catalogue) || !staged.back()->Finish(*place)) {
                result.why = staged.back()->Error();
                result.listUnwritten = true;
                return result;
            }
            setSteps.push_back({staged.back().get(), *place});
            if (!set.Run(setSteps, result.why)) {
                result.listUnwritten = NamesCatalogue(result.why, *place);
                return result;
            }
        } else if (!set.Run(setSteps, result.why)) {
            return result;
        }
    } else if (catalogue != nullptr && !platform::WriteFileAtomically(folder + Stilliste::kCatalogueFileName,
                                                                      *catalogue, &result.why)) {
        result.listUnwritten = true;
        return result;
    }
    // A link goes once the change is made: the file it points to is never touched.
    for (const std::string& link : steps.linkRemovals) {
        platform::UnlinkStep(folder + link);
    }
    result.made = true;
    return result;
}

std::string SettleStyleFileChanges(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    std::vector<fs::path> folders;
    if (const std::optional<fs::path> place = CataloguePlace(folder, nullptr)) {
        folders.push_back(place->parent_path());
    }
    const platform::FileSetRecovery recovery =
        platform::SettleFileSets(folder, kStyleChangeMark, folders, {ImportPlaceWorkFile, false});
    std::string problem;
    const auto add = [&problem](const std::string& part) { problem += (problem.empty() ? "" : "; ") + part; };
    for (const platform::RecordLeftAlone& left : recovery.leftAlone) {
        add("a rename or removal of a style that ended part-way is left as it was: the record " +
            platform::QuotedPath(left.record) + " " + left.why + "; " + left.byHand);
    }
    if (!recovery.notPutBack.empty()) {
        add("a rename or removal of a style that ended part-way could not be put back: " +
            recovery.notPutBack + "; the next change of the style list tries again");
    }
    return problem;
}
