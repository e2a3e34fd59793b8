// Style files (".vsf"): a zip archive of a one-style catalogue, the style's nets and, on request, its
// example scores; written by StilEintrag::Export, read by Stilliste::ReadPackageStil and
// Stilliste::ImportPackage.
#include "styles/StyleFilePackage.h"

#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/zip/ZipHelpers.h"
#include "platform/FileNames.h"
#include "platform/SaveTarget.h"
#include "styles/CatalogueText.h"
#include "styles/Stilliste.h"
#include "styles/StyleFiles.h"
#include "styles/WorkFileNames.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kImportTitleId = 32904;
constexpr int kNetworksMissingId = 32905;
constexpr int kScoreMissingId = 32906;
constexpr int kOverwriteQuestionId = 32907;

constexpr int kNetsPerMode = 4;

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

/// Where a score of the catalogue lies: its path, or the program data folder + its path.
std::optional<fs::path> FindScore(const std::string& stored) {
    const fs::path direct = platform::PathFromStored(stored);
    if (IsFile(direct)) {
        return direct;
    }
    const CVarnelApp* app = GetVarnelApp();
    if (app != nullptr && !stored.empty()) {
        const fs::path inData = platform::PathFromStored(app->GetProgramDataFolder() + stored);
        if (IsFile(inData)) {
            return inData;
        }
    }
    return std::nullopt;
}

/// True when the four nets of a mode are named, under names a style file may bring, and present in the
/// folder.
bool IsCompleteSet(const StilEintrag& style, int mode, const std::string& folder) {
    for (int net = 0; net < kNetsPerMode; ++net) {
        const std::string& name = style.NetzFile(mode, net);
        if (name.empty() || PackageFileNameProblem(name, PackageFileKind::kNetwork) ||
            !IsFile(folder + name)) {
            return false;
        }
    }
    return true;
}

/// Every score is found; otherwise the first one missing is reported.
bool AllScoresFound(const StilEintrag& style) {
    for (const SortStringArray* list : {&style.trainingScores, &style.testScores}) {
        for (const std::string& score : *list) {
            if (!FindScore(score)) {
                ShowMessageBox(FormatStringText(kScoreMissingId, score), kMbOk | kMbIconExclamation, 0);
                return false;
            }
        }
    }
    return true;
}

/// Why the style file at `path` was not written, naming it: its own reason in a few words (the system's
/// "Permission denied"), or, when a file to be packed (`source`, as "its network \"hfd_A.net\"") could not
/// be read, that one and its reason.
std::string NotWritten(const std::string& path, const ZipWriteError& why, const std::string& source) {
    if (why.sourceUnreadable) {
        return Quoted(path) + " could not be written: " + source + " cannot be read (" + why.reason + ")";
    }
    return Quoted(path) + " could not be written (" + why.reason + ")";
}

/// Packs the catalogue, the nets and the scores; the archive replaces `path` only when complete.
/// False, with the reason in `problem`, when it could not be written.
bool WriteArchive(const std::string& path, const std::string& catalogue, const StilEintrag& out,
                  const std::string& folder, std::string& problem) {
    ZipWriteError why;
    ZipWriteHandle zip = OpenZipForWriting(path, nullptr, &why);
    if (!zip || AddBytesToZip(zip.get(), catalogue, kPackageCatalogueName, &why) != 1) {
        problem = NotWritten(path, why, {});
        return false;
    }
    for (int slot = 0; slot < StilEintrag::kNetzSlots; ++slot) {
        const std::string& name = out.files[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)];
        if (!name.empty() && AddFileToZip(zip.get(), folder + name, name, &why) != 1) {
            problem = NotWritten(path, why, "its network " + Quoted(name));
            return false;
        }
    }
    for (const SortStringArray* list : {&out.trainingScores, &out.testScores}) {
        for (const std::string& score : *list) {
            const std::optional<fs::path> source = FindScore(score);
            if (!source) {
                problem = Quoted(path) + " could not be written: its score " + Quoted(score) + " is gone";
                return false;
            }
            if (AddFileToZip(zip.get(), *source, ScoreFileName(score), &why) != 1) {
                problem = NotWritten(path, why, "its score " + Quoted(source->string()));
                return false;
            }
        }
    }
    if (!CloseZipForWriting(std::move(zip), nullptr, &why)) {
        problem = NotWritten(path, why, {});
        return false;
    }
    return true;
}

} // namespace

std::string ScoreFileName(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string EntryProblem(ZipReadArchive* archive, const std::string& name, std::uint64_t maxBytes,
                         std::uint64_t budgetLeft) {
    constexpr std::uint64_t kMiB = std::uint64_t{1024} * 1024;
    const std::optional<std::uint64_t> size = CurrentZipEntrySize(archive);
    if (size && *size <= std::min(maxBytes, kMaxZipEntrySize) && *size > budgetLeft) {
        return "its files are larger than " + std::to_string(kMaxStyleFileTotalBytes / kMiB) +
               " MiB together";
    }
    return ZipEntryProblem(archive, name, maxBytes);
}

std::optional<std::string> UnimportableScore(const StilEintrag& style) {
    for (const SortStringArray* list : {&style.trainingScores, &style.testScores}) {
        for (const std::string& score : *list) {
            const std::string name = ScoreFileName(score);
            if (std::optional<std::string> problem = PackageFileNameProblem(name, PackageFileKind::kScore)) {
                return "the score " + Quoted(name) + ", which " + *problem;
            }
        }
    }
    return std::nullopt;
}

std::string WithReason(std::string message, const std::string& reason) {
    if (reason.empty()) {
        return message;
    }
    if (message.empty() || message.back() != '.') {
        return message + ": " + reason + ".";
    }
    // A message that is a sentence of its own is followed by the reason as the next one.
    std::string sentence = reason;
    if (sentence.front() >= 'a' && sentence.front() <= 'z') {
        sentence.front() = static_cast<char>(sentence.front() - 'a' + 'A');
    }
    return message + " " + sentence + ".";
}

namespace {

/// The place of a score as the overwrite question names it: the path, and for a symbolic link also the
/// file it leads to, since that is the file an import replaces (or makes).
std::string NamedPlace(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
        return path;
    }
    const std::optional<fs::path> target = platform::ResolveSaveTarget(path);
    if (!target) {
        return path + " (a symbolic link that is not followed)";
    }
    const bool exists = fs::exists(fs::symlink_status(*target, error));
    return path + " (a link to " + target->lexically_normal().string() +
           (exists ? ")" : ", which does not exist)");
}

} // namespace

int AskOverwriteScore(const std::string& scoreFolder, const std::string& fileName,
                      OverwriteQuestion* question) {
    const std::string path = scoreFolder + fileName;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error))) {
        return OverwriteQuestion::kYes;
    }
    if (question == nullptr) {
        return OverwriteQuestion::kNo;
    }
    return question->Ask(LoadStringText(kImportTitleId),
                         FormatStringText(kOverwriteQuestionId, NamedPlace(path)));
}

int StilEintrag::Export(const std::string& path, bool exportScores, const std::string& networksFolder,
                        std::string* problem) const {
    std::string why;
    const auto fail = [&why, problem]() {
        if (problem != nullptr) {
            *problem = why;
        }
        return 0;
    };
    const std::array<bool, 2> complete = {IsCompleteSet(*this, 0, networksFolder),
                                          IsCompleteSet(*this, 1, networksFolder)};
    if (!complete[0] && !complete[1]) {
        ShowMessageBoxId(kNetworksMissingId, kMbOk | kMbIconExclamation, 0);
        why = Quoted(path) + " was not written: the style has no complete set of networks";
        return fail();
    }
    const bool withScores = exportScores && AllScoresFound(*this);
    // What the import would refuse is not written: every style file an export writes can be imported.
    if (const std::optional<std::string> score = withScores ? UnimportableScore(*this) : std::nullopt) {
        why = Quoted(path) + " was not written: the style names " + *score;
        return fail();
    }
    StilEintrag out;
    out.name = name;
    for (int mode = 0; mode < 2; ++mode) {
        for (int net = 0; complete[static_cast<std::size_t>(mode)] && net < kNetsPerMode; ++net) {
            out.files[static_cast<std::size_t>(NetzSlot(mode, net))] = NetzFile(mode, net);
        }
    }
    out.komp = komp;
    out.akkordschema = akkordschema;
    if (withScores) {
        out.trainingScores = trainingScores;
        out.testScores = testScores;
        out.anzEpochen = anzEpochen;
        out.anzVerborgeneNeuronen = anzVerborgeneNeuronen;
        out.weightDecay = weightDecay;
    }
    // The style file's own catalogue is written in the catalogue's code page: what it cannot keep would
    // come back as another name, or as paths no file has.
    if (const std::optional<std::string> unkept = StyleTextProblem(out)) {
        why = Quoted(path) + " was not written: " + *unkept;
        return fail();
    }
    Stilliste single;
    single.AddStil(out);
    if (!WriteArchive(path, single.ToBytes(), out, networksFolder, why)) {
        return fail();
    }
    return 1;
}

int Stilliste::ReadPackageStil(const std::string& path, StilEintrag& entry, std::string* problem) const {
    const auto fail = [problem](std::string why) {
        if (problem != nullptr) {
            *problem = std::move(why);
        }
        return 0;
    };
    if (std::optional<std::string> why = ZipFileProblem(path)) {
        return fail(*why);
    }
    std::string catalogue;
    {
        ZipReadHandle zip = OpenZipForReading(path);
        if (!zip) {
            return fail(kZipNotAnArchiveText);
        }
        if (!LocateZipEntry(zip.get(), kPackageCatalogueName)) {
            return fail(ZipMissingEntryText(kPackageCatalogueName));
        }
        if (ReadZipEntry(zip.get(), catalogue, Stilliste::kMaxFileBytes) != 1) {
            return fail(
                EntryProblem(zip.get(), kPackageCatalogueName, Stilliste::kMaxFileBytes, kMaxZipEntrySize));
        }
        CloseZipForReading(std::move(zip));
    }
    Stilliste read;
    read.LoadFromBytes(catalogue);
    if (read.GetSize() == 0) {
        return fail(std::string("its \"") + kPackageCatalogueName + "\" holds no style");
    }
    entry = read[0];
    // A style file carries no patterns or statistics; names of them could only point at other files.
    for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
        entry.files[static_cast<std::size_t>(slot)].clear();
    }
    for (int mode = 0; mode < 2; ++mode) {
        entry.files[static_cast<std::size_t>(StilEintrag::MarkovSlot(mode))].clear();
    }
    return 1;
}
