// Every target an update would touch, resolved the way the install run resolves it.
#include "installer/UpdatePlan.h"

#include "platform/FileNames.h"

#include <algorithm>
#include <string_view>

namespace vandre {

namespace fs = std::filesystem;

namespace {

// Turns the entries of an update description into a list of targets without changing a file.
// PlanUpdate goes through the program entries, the user entries and the data files in that order
// and has each path resolved against the areas it may lie in; a refused one stays in the plan with
// an empty target. PlaceOfDataFile picks base and areas for ResolveDataFile and WhyDataFileRefused
// alike, so the reason given belongs to the place that was tried.
constexpr std::string_view kUserFolderMark = "<U>";
// Lists longer than this are planned only in part: the run reads them one by one anyway.
constexpr int kMaxPlannedEntries = 1000;

std::string WithoutPrefix(const std::string& entry) {
    // One mark at most is cut: "*a.txt" gives "a.txt", "**a" gives "*a". The empty check comes
    // first because front() on an empty string is undefined.
    return !entry.empty() && (entry.front() == '*' || entry.front() == '?') ? entry.substr(1) : entry;
}

} // namespace

std::optional<fs::path> ResolveUserFilesFolder(const fs::path& documents, const std::string& name) {
    const std::optional<fs::path> folder = CanonicalFolder(documents);
    if (!folder || !platform::IsBareFileName(name)) {
        return std::nullopt;
    }
    return ResolveTarget(*folder, name, {*folder});
}

namespace {

/// Where a data-file path is taken from: below the documents folder after "<U>", else below the
/// installation root within its program areas.
struct DataFilePlace {
    // Empty when the documents folder has no canonical form; callers test it before they
    // dereference it.
    std::optional<fs::path> base;
    std::string rest;
    Areas areas;
};

DataFilePlace PlaceOfDataFile(const std::string& written, const fs::path& installRoot,
                              const fs::path& documents) {
    // A search that may only match at position 0, so "<U>" further inside a path is ordinary text.
    if (written.rfind(kUserFolderMark, 0) != 0) {
        return {installRoot, written, ProgramAreas(installRoot)};
    }
    std::string rest = written.substr(kUserFolderMark.size());
    // "<U>\cfg\a.ini" must give the relative "cfg\a.ini". Just one separator goes; a second one is
    // left for ResolveTarget to judge.
    if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) {
        rest.erase(0, 1);
    }
    const std::optional<fs::path> base = CanonicalFolder(documents);
    return {base, rest, base ? Areas{*base} : Areas{}};
}

} // namespace

std::optional<fs::path> ResolveDataFile(const std::string& written, const fs::path& installRoot,
                                        const fs::path& documents) {
    const DataFilePlace place = PlaceOfDataFile(written, installRoot, documents);
    bool folder = false;
    const std::optional<fs::path> target =
        place.base ? ResolveTarget(*place.base, place.rest, place.areas, &folder) : std::nullopt;
    return folder ? std::nullopt : target;
}

std::string WhyDataFileRefused(const std::string& written, const fs::path& installRoot,
                               const fs::path& documents) {
    const DataFilePlace place = PlaceOfDataFile(written, installRoot, documents);
    if (!place.base) {
        return "kein Dokumentenordner";
    }
    const std::string why = WhyRefused(*place.base, place.rest, place.areas);
    // Call this for a refused path only: an empty reason is read as "the path names a folder", the
    // one refusal ResolveDataFile adds itself.
    return why.empty() ? "nennt einen Ordner" : why;
}

std::vector<PlannedTarget> PlanUpdate(const UpdateDescription& description, const fs::path& installRoot,
                                      const fs::path& documents) {
    std::vector<PlannedTarget> plan;
    const fs::path root = CanonicalFolder(installRoot).value_or(fs::path());
    const fs::path home = CanonicalFolder(documents).value_or(fs::path());
    const int programEntries = std::min(description.ReadFileCount(FileList::kProgram), kMaxPlannedEntries);
    for (int i = 0; i < programEntries; ++i) {
        // An entry that cannot be read still gets a row, with empty text, so the rows keep the
        // order and number of the entries.
        const std::string entry = description.ReadFileEntry(i, FileList::kProgram).value_or("");
        plan.push_back(
            {entry, ResolveTarget(installRoot, WithoutPrefix(entry), ProgramAreas(installRoot)), root});
    }
    const std::optional<fs::path> userFolder =
        ResolveUserFilesFolder(documents, description.ReadUserDirName().value_or(""));
    const int userEntries = std::min(description.ReadFileCount(FileList::kUser), kMaxPlannedEntries);
    for (int i = 0; i < userEntries; ++i) {
        const std::string entry = description.ReadFileEntry(i, FileList::kUser).value_or("");
        plan.push_back(
            {entry,
             userFolder ? ResolveTarget(*userFolder, WithoutPrefix(entry), {*userFolder}) : std::nullopt,
             userFolder.value_or(home)});
    }
    const int dataFiles = std::min(description.ReadDataFileCount(), kMaxPlannedEntries);
    // Data files are numbered from 1 up to and including the count, unlike the file entries, which
    // start at 0.
    for (int i = 1; i <= dataFiles; ++i) {
        const std::string written = description.ReadDataFilePath(i).value_or("");
        const bool user = written.rfind(kUserFolderMark, 0) == 0;
        plan.push_back({written, ResolveDataFile(written, installRoot, documents), user ? home : root});
    }
    return plan;
}

} // namespace vandre
