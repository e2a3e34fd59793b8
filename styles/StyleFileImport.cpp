// Style files (".vsf"): importing one into the catalogue.
#include "model/app/CVarnelApp.h"
#include "model/zip/ZipHelpers.h"
#include "platform/FileNames.h"
#include "platform/FileSetReplacement.h"
#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"
#include "platform/WholeFile.h"
#include "styles/CatalogueText.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFileOwners.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFileSteps.h"
#include "styles/StyleFiles.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameLength.h"
#include "styles/WorkFileNames.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Older versions staged nets (never scores) as "<final name>.import.tmp", with no process id.
constexpr const char* kOldStagingMark = ".import.tmp";
constexpr int kNetsPerMode = kStyleNetKinds;

/// One archive entry, the file it is to replace, the most it may hold, and, once read, the file beside
/// that target that holds its bytes until it is put in place (removed when it is dropped).
struct Extraction {
    std::string name;
    fs::path target;
    std::uint64_t maxBytes;
    std::unique_ptr<platform::TemporaryFile> staged = nullptr;
};

struct StagedNet {
    std::size_t slot;
    std::string finalName;
};

/// A folder the import writes into, as a message names it ("networks folder"), without a trailing
/// separator. What killed imports left there is removed before the import stages anything in it.
struct ImportFolder {
    fs::path path;
    const char* name;
};

ImportFolder ImportFolderOf(const std::string& folder, const char* name) {
    return {platform::FolderPath(folder), name};
}

/// Why a file could not be staged beside `target`: the folder it goes into cannot be written, and the
/// system's reason (the staged file's Reason()).
std::string UnwritableFolder(const ImportFolder& folder, const fs::path& target, const std::string& reason) {
    const bool inFolder = target.parent_path() == folder.path;
    const std::string name = inFolder ? folder.name : "folder";
    const fs::path where = inFolder ? folder.path : target.parent_path();
    return "the " + name + " \"" + where.string() + "\" cannot be written (" + reason + ")";
}

/// The name a net takes in the networks folder: "_" + old style name becomes "_" + new name. A name
/// that does not carry the old style name would land on another style's file, so it takes the slot's
/// default name for the new style instead.
std::string ImportedNetName(const std::string& name, const std::string& oldStyle, const std::string& newStyle,
                            int netSlot) {
    if (oldStyle.empty() || name.find("_" + oldStyle) == std::string::npos) {
        return NetFileName(netSlot % kNetsPerMode, netSlot / kNetsPerMode == 1, newStyle);
    }
    return RenamedStyleFileName(name, oldStyle, newStyle);
}

/// Why an entry is missing from the archive, or the sizes they declare do not fit their bounds or, all
/// together, what the budget has left; nothing when all fit. Checked before anything is written.
std::optional<std::string> DeclaredSizesProblem(ZipReadArchive* zip, const std::vector<Extraction>& entries,
                                                std::uint64_t budget) {
    std::uint64_t total = 0;
    for (const Extraction& entry : entries) {
        if (!LocateZipEntry(zip, entry.name.c_str())) {
            return ZipMissingEntryText(entry.name);
        }
        const std::optional<std::uint64_t> size = CurrentZipEntrySize(zip);
        if (!size || *size > entry.maxBytes || *size > budget - total) {
            return EntryProblem(zip, entry.name, entry.maxBytes, budget - total);
        }
        total += *size;
    }
    return std::nullopt;
}

/// Copies each entry out of the archive within the budget into a staged file beside its target in
/// `folder`, which it does not touch; false with the reason in `problem` when one fails or the sizes do
/// not fit, which is found before the first is written. A file that cannot be written is its folder's
/// fault, never the archive's.
bool ExtractEntries(const std::string& archive, std::vector<Extraction>& entries, ZipUnpackBudget& budget,
                    const ImportFolder& folder, std::string& problem) {
    ZipReadHandle zip = OpenZipForReading(archive);
    if (!zip) {
        problem = ZipFileProblem(archive).value_or(kZipNotAnArchiveText);
        return false;
    }
    if (std::optional<std::string> why = DeclaredSizesProblem(zip.get(), entries, budget.Remaining())) {
        problem = *why;
        return false;
    }
    for (Extraction& entry : entries) {
        fs::path staging = entry.target;
        staging += kImportStagingMark;
        // What killed imports left is removed by the one call that settles their sets first
        // (RemoveImportLeftovers), never while a set is in doubt; and looking through the folder for
        // each file would make an import's work grow with the square of its files.
        entry.staged =
            std::make_unique<platform::TemporaryFile>(staging, platform::StaleSweep::kSweptAlready);
        if (!entry.staged->IsOpen()) {
            problem = UnwritableFolder(folder, entry.target, entry.staged->Reason());
            return false;
        }
        const std::uint64_t left = budget.Remaining();
        if (!LocateZipEntry(zip.get(), entry.name.c_str()) ||
            ExtractZipEntryInto(zip.get(), *entry.staged, entry.maxBytes, &budget) != 1) {
            problem = entry.staged->Error().empty()
                          ? EntryProblem(zip.get(), entry.name, entry.maxBytes, left)
                          : UnwritableFolder(folder, entry.target, entry.staged->Reason());
            return false;
        }
        // Written, flushed and closed now: no staged file holds a descriptor until it is put in place.
        if (!entry.staged->Finish(entry.target)) {
            problem = UnwritableFolder(folder, entry.target, entry.staged->Reason());
            return false;
        }
    }
    return CloseZipForReading(std::move(zip)) == 1;
}

/// The path a score of the style file gets in the score folder (which ends in a separator).
std::string ImportedScorePath(const std::string& scoreFolder, const std::string& score) {
    return scoreFolder + ScoreFileName(score);
}

/// Walks the scores with the overwrite question: every score path moves into the score folder, and the
/// files to extract are collected. False when the question was cancelled.
bool PlanScores(StilEintrag& entry, const std::string& scoreFolder, OverwriteQuestion* question,
                std::vector<Extraction>& marked) {
    int answer = OverwriteQuestion::kNo;
    for (SortStringArray* list : {&entry.trainingScores, &entry.testScores}) {
        for (int i = 0; i < list->GetSize(); ++i) {
            const std::string name = ScoreFileName(list->GetAt(i));
            const std::string path = ImportedScorePath(scoreFolder, list->GetAt(i));
            if (answer == OverwriteQuestion::kYes || answer == OverwriteQuestion::kNo) {
                answer = AskOverwriteScore(scoreFolder, name, question);
            }
            if (answer == OverwriteQuestion::kCancel) {
                return false;
            }
            if (answer == OverwriteQuestion::kYes || answer == OverwriteQuestion::kYesAll) {
                marked.push_back({name, path, kMaxStyleFileScoreBytes});
            }
            list->SetAt(i, path);
        }
    }
    return true;
}

/// Why a net may not take the name `finalName` in the networks folder `folder`, as words that follow
/// the name: it is no name a style file may bring (PackageFileNameProblem), or it is too long for the
/// folder with the work files the program makes beside it; nothing when it may.
std::optional<std::string> NetNameProblem(const std::string& finalName, const std::string& folder) {
    if (std::optional<std::string> problem = PackageFileNameProblem(finalName, PackageFileKind::kNetwork)) {
        return problem;
    }
    if (!StyleFileNameFits(finalName, folder)) {
        return "is too long for the networks folder, where a file name may have at most " +
               std::to_string(platform::MaxFileNameBytes(folder)) + " bytes and the program's work files " +
               "beside a net take up to " + std::to_string(LongestWorkSuffix()) + " more";
    }
    return std::nullopt;
}

/// Why the import may not replace or remove the style's file `name` in the networks folder `folder`: it
/// is a symbolic link, which the set would keep as a link, and no settling moves a link back (a style
/// would be left with new nets and old ones); nothing when it is none.
std::optional<std::string> LinkedStyleFile(const std::string& folder, const std::string& name) {
    std::error_code ec;
    const fs::path path(folder + name);
    if (!fs::is_symlink(fs::symlink_status(path, ec))) {
        return std::nullopt;
    }
    const fs::path to = fs::read_symlink(path, ec);
    const bool there = fs::exists(path, ec);
    return "the style's file \"" + name + "\" in the networks folder is a symbolic link to \"" + to.string() +
           "\"" + (there ? "" : ", which does not exist") + ", and an import replaces no link: " +
           (there ? "put the file it points to in its place (or remove the link)" : "remove the link") +
           ", then import again";
}

/// Why the import may not replace the style files of `newName` it would replace or remove in `folder`:
/// the nets it writes and the pattern files of the style of that name in `catalogue` (LinkedStyleFile);
/// nothing when it may.
std::optional<std::string> LinkedStyleFiles(const Stilliste& catalogue, const std::string& newName,
                                            const std::string& folder, const std::vector<StagedNet>& nets) {
    std::vector<std::string> names;
    for (const StagedNet& net : nets) {
        names.push_back(net.finalName);
    }
    if (const int index = catalogue.FindStil(newName); index >= 0) {
        const StilEintrag& stored = catalogue.GetAt(index);
        names.insert(names.end(), stored.files.begin(), stored.files.begin() + StilEintrag::kPatternSlots);
    }
    for (const std::string& name : names) {
        if (std::optional<std::string> linked = name.empty() ? std::nullopt : LinkedStyleFile(folder, name)) {
            return linked;
        }
    }
    return std::nullopt;
}

/// The nets the entry names, each to go into `folder` under its name for `newName`; false with the
/// reason in `why`, naming the net, when a name is no plain file name or, with the new style name put
/// into it, is no name a style file may bring or too long for the folder, or when a style file the
/// import would replace or remove there is a symbolic link (LinkedStyleFiles, by `catalogue`).
bool PlanNets(const Stilliste& catalogue, const StilEintrag& entry, const std::string& newName,
              const std::string& folder, std::vector<StagedNet>& nets, std::vector<Extraction>& netEntries,
              std::string& why) {
    for (int slot = 0; slot < StilEintrag::kNetzSlots; ++slot) {
        const std::string& name = entry.files[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)];
        if (name.empty()) {
            continue;
        }
        const std::string finalName = ImportedNetName(name, entry.name, newName, slot);
        const std::optional<std::string> problem =
            IsSafeStyleFileName(name) ? NetNameProblem(finalName, folder) : "is no plain file name";
        if (problem) {
            const bool renamed = IsSafeStyleFileName(name) && finalName != name;
            why = "it names the network \"" + name + "\"" +
                  (renamed ? " (\"" + finalName + "\" under the name \"" + newName + "\")" : "") +
                  ", which " + *problem;
            return false;
        }
        nets.push_back({static_cast<std::size_t>(slot), finalName});
        netEntries.push_back({name, folder + finalName, kMaxStyleFileNetBytes});
    }
    if (std::optional<std::string> linked = LinkedStyleFiles(catalogue, newName, folder, nets)) {
        why = *linked;
        return false;
    }
    return true;
}

/// Whether `path` lies in `folder` or below it, both taken with their links resolved.
bool InsideFolder(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path place = fs::weakly_canonical(path.parent_path(), ec);
    const fs::path root = fs::weakly_canonical(folder, ec);
    const fs::path relative = place.lexically_relative(root);
    return !ec && !relative.empty() && *relative.begin() != "..";
}

/// Why a score may not be written into the file `target` a link at its place names, as words that follow
/// it: its name holds a control character or has the shape of a work file of the program, which the
/// record of the import may not name (platform::SettleFileSets); nothing when it may.
std::optional<std::string> LinkedNameProblem(const fs::path& target) {
    const std::string name = target.filename().string();
    if (platform::HasControlCharacter(name)) {
        return "whose name holds a control character";
    }
    if (const std::optional<std::string_view> shape = ImportPlaceWorkFile(name)) {
        return "which the program would take for a work file of its own (" + std::string(*shape) + ")";
    }
    return std::nullopt;
}

/// Where each marked score goes: the file a symbolic link at its place names, followed as the plain
/// file writer follows it. False with the reason in `why` when a link may not be followed, when it names
/// a file that does not exist outside the score folder (the import makes no new file there), or a file
/// whose name the import may not write (LinkedNameProblem). A file two scores land on is written once.
bool ResolveScoreTargets(std::vector<Extraction>& scores, const std::string& scoreFolder, std::string& why) {
    std::vector<Extraction> resolved;
    std::set<fs::path> seen;
    for (Extraction& score : scores) {
        const std::optional<fs::path> target = platform::ResolveSaveTarget(score.target, &why);
        if (!target) {
            return false;
        }
        std::error_code ec;
        if (*target != score.target && !fs::exists(fs::symlink_status(*target, ec)) &&
            !InsideFolder(*target, scoreFolder)) {
            why = "the score folder's \"" + score.name + "\" is a link to \"" +
                  target->lexically_normal().string() +
                  "\", which does not exist, and no file is made outside the score folder";
            return false;
        }
        if (std::optional<std::string> unfit =
                *target == score.target ? std::nullopt : LinkedNameProblem(*target)) {
            why = "the score folder's \"" + score.name + "\" is a link to \"" +
                  target->lexically_normal().string() + "\", " + *unfit;
            return false;
        }
        score.target = target->lexically_normal();
        if (seen.insert(score.target).second) {
            resolved.push_back(std::move(score));
        }
    }
    scores = std::move(resolved);
    return true;
}

/// Where the catalogue file of the networks folder `folder` lands: the file a link there names, followed
/// as every save follows it, written plainly (as a set's record names its files); nothing, with the
/// reason in `why`, when a link may not be followed.
std::optional<fs::path> CatalogueTarget(const std::string& folder, std::string* why) {
    const std::optional<fs::path> target =
        platform::ResolveSaveTarget(folder + Stilliste::kCatalogueFileName, why);
    return target ? std::optional<fs::path>(target->lexically_normal()) : std::nullopt;
}

std::atomic<platform::ReplaceStepHook> g_replaceHook{nullptr};
std::atomic<StyleNetworkCheck> g_networkCheck{nullptr};

/// Why one of the unpacked nets cannot run in its place of a style composing in chord schema `schema`,
/// naming it as the style file does; nothing when each can (or when no check is installed). `places`
/// and `nets` are in the same order.
std::optional<std::string> DamagedNet(const std::vector<StagedNet>& places,
                                      const std::vector<Extraction>& nets, int schema) {
    const StyleNetworkCheck check = g_networkCheck.load();
    if (check == nullptr) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < nets.size() && i < places.size(); ++i) {
        const int slot = static_cast<int>(places[i].slot);
        const StyleNetPlace place{slot / kNetsPerMode, slot % kNetsPerMode, schema};
        if (std::optional<std::string> why = check(nets[i].staged->Path(), place)) {
            return "its \"" + nets[i].name + "\" " + *why;
        }
    }
    return std::nullopt;
}

/// Why an import into `folder` under `newName` cannot even begin; nothing when it can.
std::optional<std::string> RefusedImport(const std::string& folder, const std::string& newName) {
    const CVarnelApp* app = GetVarnelApp();
    if (folder.empty()) {
        return "there is no folder for the networks";
    }
    if (newName.empty() || !IsSafeStyleName(newName)) {
        return "\"" + newName + "\" cannot be the name of a style";
    }
    if (std::optional<std::string> unkept = CatalogueTextProblem(newName, CatalogueTextKind::kStyleName)) {
        return unkept;
    }
    if (std::optional<std::string> tooLong = StyleNameLengthProblem(newName, folder)) {
        return tooLong;
    }
    if (app != nullptr && app->GetTrainingMark() != 0 && app->GetTrainingName() == newName) {
        return "the style \"" + newName + "\" is in training";
    }
    return std::nullopt;
}

/// The style as the import enters it: its nets under their new names, no pattern or statistics file,
/// the new name, and marked so that a composition that loaded the style before loads its nets anew.
StilEintrag ImportedEntry(const StilEintrag& entry, const std::vector<StagedNet>& nets,
                          const std::string& newName) {
    StilEintrag imported = entry;
    for (const StagedNet& net : nets) {
        imported.files[StilEintrag::kPatternSlots + net.slot] = net.finalName;
    }
    for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
        imported.files[static_cast<std::size_t>(slot)].clear();
    }
    for (int mode = 0; mode < 2; ++mode) {
        imported.files[static_cast<std::size_t>(StilEintrag::MarkovSlot(mode))].clear();
    }
    imported.name = newName;
    imported.networksChanged = true;
    return imported;
}

/// The first text of the style as the import enters it (its new name, its score paths in the score
/// folder, its nets' new names) that the catalogue file cannot keep; nothing when it keeps them all.
std::optional<std::string> UnkeptImportText(const StilEintrag& entry, const std::vector<StagedNet>& nets,
                                            const std::string& newName, const std::string& scoreFolder) {
    StilEintrag imported = ImportedEntry(entry, nets, newName);
    for (SortStringArray* list : {&imported.trainingScores, &imported.testScores}) {
        if (scoreFolder.empty()) {
            list->RemoveAll();
        }
        for (int i = 0; i < list->GetSize(); ++i) {
            list->SetAt(i, ImportedScorePath(scoreFolder, list->GetAt(i)));
        }
    }
    return StyleTextProblem(imported);
}

/// The old pattern files of the replaced style `stored`, to be removed with the set: those that are
/// files (or links, which the set refuses: PlanNets names them before anything is written) and that the
/// import does not write itself.
void AddPatternRemovals(const StilEintrag& stored, const std::string& folder,
                        std::vector<platform::FileSetReplacement::Step>& steps) {
    std::set<fs::path> written;
    for (const platform::FileSetReplacement::Step& step : steps) {
        written.insert(step.target.lexically_normal());
    }
    for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
        const std::string& name = stored.files[static_cast<std::size_t>(slot)];
        const fs::path target = fs::path(folder + name).lexically_normal();
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (!name.empty() && IsSafeStyleFileName(name) && !written.contains(target) &&
            (fs::is_regular_file(status) || fs::is_symlink(status))) {
            steps.push_back({nullptr, target, true});
            written.insert(target);
        }
    }
}

/// The catalogue's new bytes, staged beside the file they replace (a link there followed as every save
/// follows it); false with the reason in `why`.
bool StageCatalogue(const Stilliste& catalogue, const fs::path& target,
                    std::unique_ptr<platform::TemporaryFile>& staged, std::string& why) {
    fs::path staging = target;
    staging += kImportStagingMark;
    staged = std::make_unique<platform::TemporaryFile>(staging, platform::StaleSweep::kSweptAlready);
    if (!staged->Write(catalogue.ToBytes()) || !staged->Finish(target)) {
        why = "\"" + target.filename().string() + "\" could not be written (" + staged->Error() + ")";
        return false;
    }
    return true;
}

/// Puts the import's files in place together with the catalogue file as `current` (what the file holds
/// now) reads with `imported` added, or in place of the style of its name, whose old pattern files go:
/// all or none. Then `current` is what the file holds. False with the reason in `why`.
bool PutImportInPlace(Stilliste& current, StilEintrag imported, const fs::path& catalogueTarget,
                      std::vector<Extraction>& nets, std::vector<Extraction>& scores,
                      platform::FileSetReplacement& set, std::string& why) {
    const int index = current.FindStil(imported.name);
    Stilliste updated(current);
    if (index < 0) {
        updated.AddStil(imported);
    } else {
        updated.ReplaceStil(index, imported);
    }
    std::unique_ptr<platform::TemporaryFile> staged;
    if (!StageCatalogue(updated, catalogueTarget, staged, why)) {
        return false;
    }
    // The nets first, then the scores, the old pattern files' removal and the catalogue.
    std::vector<platform::FileSetReplacement::Step> steps;
    for (std::vector<Extraction>* list : {&nets, &scores}) {
        for (Extraction& file : *list) {
            steps.push_back({file.staged.get(), file.target});
        }
    }
    if (index >= 0) {
        AddPatternRemovals(FilesOwnedAlone(current, current.GetAt(index)), current.GetNetworksFolder(),
                           steps);
    }
    steps.push_back({staged.get(), catalogueTarget});
    if (!set.Run(steps, why, g_replaceHook.load())) {
        return false;
    }
    current = updated;
    return true;
}

/// The folders besides the networks folder where the import stages files: the score folder, the folders
/// of the files its links lead to, the catalogue's.
std::vector<fs::path> StagingFolders(const std::string& networksFolder, const std::string& scoreFolder,
                                     const std::vector<Extraction>& scores, const fs::path& catalogue) {
    std::vector<fs::path> folders;
    const auto add = [&folders, networks = platform::FolderPath(networksFolder)](const fs::path& folder) {
        if (folder != networks && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    };
    if (!scoreFolder.empty()) {
        add(platform::FolderPath(scoreFolder));
    }
    for (const Extraction& score : scores) {
        add(score.target.parent_path());
    }
    add(catalogue.parent_path());
    return folders;
}

/// What is left of imports that ended part-way, as RemoveImportLeftovers says it: each record left alone,
/// why, and what puts its import back (an import into the one score folder beyond `common` it names, or
/// the steps by hand); the files a put-back could not move home. Empty when nothing is left.
std::string LeftoversProblem(const platform::FileSetRecovery& recovery, const std::vector<fs::path>& common) {
    std::vector<std::string> parts;
    for (const platform::RecordLeftAlone& left : recovery.leftAlone) {
        std::vector<fs::path> beyond = left.setFolders;
        std::erase_if(beyond, [&common](const fs::path& folder) {
            return std::find(common.begin(), common.end(), folder) != common.end();
        });
        const std::string byImport = beyond.size() == 1 ? "an import into the score folder " +
                                                              platform::QuotedPath(beyond.front()) +
                                                              " settles it first, or " + left.byHand
                                                        : left.byHand;
        parts.push_back("a style import that ended part-way is left as it was: the record " +
                        platform::QuotedPath(left.record) + " " + left.why + "; " + byImport);
    }
    if (!recovery.notPutBack.empty()) {
        parts.push_back("a style import that ended part-way could not be put back: " + recovery.notPutBack +
                        (recovery.keptBoth ? "; where something else stands in an original's place, both "
                                             "are kept: keep what you need of the two and remove the other"
                                           : "") +
                        "; the next start tries again");
    }
    std::string problem;
    for (const std::string& part : parts) {
        problem += (problem.empty() ? "" : "; ") + part;
    }
    return problem;
}

/// An import as it is planned before anything is written: the style read from the file, the file, the
/// new name, the score folder (empty: no scores), the nets and scores to unpack, and whether a style of
/// the new name may be replaced (this copy knew it when the user chose the name, and so asked).
struct ImportPlan {
    StilEintrag& entry;
    const std::string& path;
    const std::string& newName;
    const std::string& scoreFolder;
    std::vector<StagedNet> nets = {};
    std::vector<Extraction> netEntries = {};
    std::vector<Extraction> scores = {};
    bool mayReplace = false;
};

/// The import's writing, all under the catalogue's lock, so that no other copy of the program settles
/// its set while it runs and no other change of the catalogue comes between its read of the file and its
/// write: earlier imports settled, the files unpacked beside their places, the catalogue file read again
/// and put in place with them, and `catalogue` made what the file then holds. The set's record lives and
/// dies in here. False with the reason in `why`; `plan.entry` is the style as it was entered on success.
bool ImportUnderLock(Stilliste& catalogue, ImportPlan& plan, std::string& why) {
    const std::string folder = catalogue.GetNetworksFolder();
    // Declared first, so that its record goes after every staged file.
    platform::FileSetReplacement set(folder, kImportStagingMark);
    std::vector<Extraction> nets = std::move(plan.netEntries);
    std::vector<Extraction> scores = std::move(plan.scores);
    // The changes that ended part-way are settled first, newest first: the renames and removals, then the
    // imports, in this import's folders and the score folder imports start with. One that cannot be put
    // back keeps its files' originals, which this import must not replace again. (The nets older versions
    // staged without a process id went when the catalogue was loaded at start.)
    if (const LeftPartWay left = SettleLeftPartWay(folder, {plan.scoreFolder, DefaultScoreFolder()});
        !left.Problem().empty()) {
        why = left.Problem();
        return false;
    }
    ZipUnpackBudget budget(kMaxStyleFileTotalBytes);
    if (!ExtractEntries(plan.path, nets, budget, ImportFolderOf(folder, "networks folder"), why)) {
        return false;
    }
    if (std::optional<std::string> damaged = DamagedNet(plan.nets, nets, plan.entry.akkordschema)) {
        why = *damaged;
        return false;
    }
    const std::optional<fs::path> catalogueTarget = CatalogueTarget(folder, &why);
    if (!catalogueTarget || !ResolveScoreTargets(scores, plan.scoreFolder, why)) {
        return false;
    }
    const std::vector<fs::path> staging = StagingFolders(folder, plan.scoreFolder, scores, *catalogueTarget);
    if ((!staging.empty() && !set.Stage(staging, why)) ||
        (!scores.empty() &&
         !ExtractEntries(plan.path, scores, budget, ImportFolderOf(plan.scoreFolder, "score folder"), why))) {
        return false;
    }
    // Only now that all of the style file has been read does any file of the user's change, together with
    // the catalogue as the file holds it now.
    std::optional<Stilliste> current = catalogue.ReadForChange(why);
    if (!current) {
        return false;
    }
    if (!plan.mayReplace && current->FindStil(plan.newName) >= 0) {
        why = TakenStyleNameText(plan.newName);
        return false;
    }
    StilEintrag imported = ImportedEntry(plan.entry, plan.nets, plan.newName);
    if (std::optional<std::string> taken = ImportedFilesProblem(*current, plan.entry, imported)) {
        why = *taken;
        return false;
    }
    if (!PutImportInPlace(*current, imported, *catalogueTarget, nets, scores, set, why)) {
        return false;
    }
    plan.entry = imported;
    catalogue = *current;
    return true;
}

/// Whether `style` names a net among `places`, each a path in the networks folder `folder`.
bool NamesNetAmong(const StilEintrag& style, const fs::path& folder, const std::set<fs::path>& places) {
    for (int slot = 0; slot < StilEintrag::kNetzSlots; ++slot) {
        const std::string& name = style.files[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)];
        if (!name.empty() && IsSafeStyleFileName(name) && places.contains(folder / name)) {
            return true;
        }
    }
    return false;
}

/// The style `name` as `styles` lists it, in the bytes the catalogue file holds for it; empty when it
/// lists none.
std::string ListedAs(const Stilliste& styles, const std::string& name) {
    const int index = styles.FindStil(name);
    if (index < 0) {
        return {};
    }
    Stilliste one;
    StilEintrag style = styles.GetAt(index);
    one.AddStil(style);
    return one.ToBytes();
}

/// Puts an import's catalogue back as its own change, by style name, where another running copy of the
/// program has written the catalogue file `target` of the networks folder `networksFolder` since the
/// import put its own there (PutBackOver): each style the file lists now that names a net the import put
/// in place (`setFiles`: the import's own style, unless another copy has renamed or removed it since)
/// becomes again what the catalogue the import replaced (`kept`) lists under its name, or goes from the
/// list when that listed none; every other style stays as the file has it. False, with nothing written,
/// when `target` is no catalogue, when either file cannot be read or when the file cannot be written.
bool PutCatalogueBackByName(const std::string& networksFolder, const fs::path& target, const fs::path& kept,
                            const std::vector<fs::path>& setFiles) {
    const std::optional<fs::path> catalogue = CatalogueTarget(networksFolder, nullptr);
    if (!catalogue || target.lexically_normal() != *catalogue) {
        return false;
    }
    const platform::FileReadResult original = platform::ReadWholeFile(kept, Stilliste::kMaxFileBytes);
    const platform::FileReadResult now = platform::ReadWholeFile(target, Stilliste::kMaxFileBytes);
    if (original.status != platform::FileReadResult::Status::kOk ||
        now.status != platform::FileReadResult::Status::kOk) {
        return false;
    }
    Stilliste replaced;
    replaced.LoadFromBytes(original.bytes);
    Stilliste current;
    current.LoadFromBytes(now.bytes);
    const fs::path folder = platform::FolderPath(networksFolder);
    const std::set<fs::path> placed(setFiles.begin(), setFiles.end());
    for (int i = current.GetSize() - 1; i >= 0; --i) {
        if (!NamesNetAmong(current.GetAt(i), folder, placed)) {
            continue;
        }
        const int was = replaced.FindStil(current.GetAt(i).name);
        if (was >= 0) {
            current.ElementAt(i) = replaced.GetAt(was);
        } else {
            current.RemoveAt(i);
        }
    }
    return platform::WriteFileAtomically(target, current.ToBytes());
}

} // namespace

StyleNetworkCheck SetStyleNetworkCheck(StyleNetworkCheck check) {
    return g_networkCheck.exchange(check);
}

ImportReplaceHook SetImportReplaceHook(ImportReplaceHook hook) {
    return g_replaceHook.exchange(hook);
}

std::string RemoveImportLeftovers(const std::string& networksFolder,
                                  const std::vector<std::string>& scoreFolders) {
    if (networksFolder.empty()) {
        return {};
    }
    // The folders every import and start looks into: the networks folder, the catalogue's, the score
    // folder imports start with.
    std::vector<fs::path> common = {platform::FolderPath(networksFolder),
                                    platform::FolderPath(DefaultScoreFolder())};
    std::vector<fs::path> folders;
    if (const std::optional<fs::path> catalogue = CatalogueTarget(networksFolder, nullptr)) {
        folders.push_back(catalogue->parent_path());
        common.push_back(catalogue->parent_path());
    }
    for (const std::string& scoreFolder : scoreFolders) {
        if (!scoreFolder.empty()) {
            folders.push_back(scoreFolder);
        }
    }
    // An import that ended before it put anything in place is settled in every folder it staged in,
    // also one that is not given here (another score folder): it can have left only what it staged.
    // A catalogue another copy wrote over the import's goes back by style name (PutCatalogueBackByName).
    const platform::SettleRules rules{ImportPlaceWorkFile, true,
                                      [networksFolder](const fs::path& target, const fs::path& kept,
                                                       const std::vector<fs::path>& setFiles) {
                                          return PutCatalogueBackByName(networksFolder, target, kept,
                                                                        setFiles);
                                      }};
    return LeftoversProblem(platform::SettleFileSets(networksFolder, kImportStagingMark, folders, rules),
                            common);
}

LeftPartWay SettleLeftPartWay(const std::string& networksFolder,
                              const std::vector<std::string>& scoreFolders) {
    LeftPartWay left;
    left.changes = SettleStyleFileChanges(networksFolder);
    if (left.changes.empty()) {
        left.imports = RemoveImportLeftovers(networksFolder, scoreFolders);
    }
    return left;
}

std::optional<std::string> StyleHeldByUnsettledImport(const std::string& networksFolder,
                                                      const Stilliste& read, const Stilliste& changed) {
    if (networksFolder.empty()) {
        return std::nullopt;
    }
    const std::vector<fs::path> recorded = platform::UnfinishedSetPlaces(networksFolder, kImportStagingMark);
    if (recorded.empty()) {
        return std::nullopt;
    }
    const std::set<fs::path> places(recorded.begin(), recorded.end());
    const fs::path folder = platform::FolderPath(networksFolder);
    for (const StilEintrag& style : read) {
        if (NamesNetAmong(style, folder, places) &&
            ListedAs(changed, style.name) != ListedAs(read, style.name)) {
            return style.name;
        }
    }
    return std::nullopt;
}

int RemoveOlderImportLeftovers(const std::string& networksFolder, const std::set<std::string>& names) {
    return networksFolder.empty() ? 0
                                  : platform::RemoveOlderStagedFiles(networksFolder, kOldStagingMark, names);
}

int Stilliste::ImportPackage(StilEintrag& entry, const std::string& path, const std::string& newName,
                             std::string scoreFolder, OverwriteQuestion* question, std::string* problem) {
    std::string why;
    const auto fail = [&why, problem](std::string reason = {}) {
        if (problem != nullptr) {
            *problem = reason.empty() ? why : std::move(reason);
        }
        return 0;
    };
    const std::string folder = GetNetworksFolder();
    if (std::optional<std::string> refused = RefusedImport(folder, newName)) {
        return fail(*refused);
    }
    if (!scoreFolder.empty() && scoreFolder.back() != '/' && scoreFolder.back() != '\\') {
        scoreFolder += '/';
    }
    // Every name is checked before anything in either folder changes: a refused file name refuses the
    // import untouched.
    ImportPlan plan{entry, path, newName, scoreFolder};
    if (!PlanNets(*this, entry, newName, folder, plan.nets, plan.netEntries, why)) {
        return fail();
    }
    if (plan.nets.empty()) {
        return fail("it holds no network");
    }
    if (std::optional<std::string> taken = ImportedFilesProblem(ReadForChange(why).value_or(*this), entry,
                                                                ImportedEntry(entry, plan.nets, newName))) {
        return fail(*taken);
    }
    if (const std::optional<std::string> score =
            scoreFolder.empty() ? std::nullopt : UnimportableScore(entry)) {
        return fail("it names " + *score);
    }
    if (const std::optional<std::string> unkept = UnkeptImportText(entry, plan.nets, newName, scoreFolder)) {
        return fail(*unkept);
    }
    // A style of the new name that this copy did not know when the user chose the name (the import
    // dialog asks before replacing one that this copy or the catalogue file knows) was added by another
    // running copy since, and nobody was asked whether it may be replaced.
    plan.mayReplace = FindStil(newName) >= 0 || FileListsStyle(newName);
    // The questions come before the lock is taken: while a dialog waits for the user, the save of
    // another running copy would wait as long.
    if (scoreFolder.empty()) {
        entry.trainingScores.RemoveAll();
        entry.testScores.RemoveAll();
    } else if (!PlanScores(entry, scoreFolder, question, plan.scores)) {
        return fail("the import was cancelled");
    }
    // The nets are checked against the chord schema the style will compose in.
    if (entry.akkordschema == StilEintrag::kNotChosenSchema) {
        entry.akkordschema = Stilliste::DefaultSchema(newName);
    }
    const CatalogueLock lock(folder);
    if (!lock.Held()) {
        return fail(lock.Problem());
    }
    if (!ImportUnderLock(*this, plan, why)) {
        return fail();
    }
    return 1;
}
