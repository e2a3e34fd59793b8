// The update's description "vandre.ini" and the backup record "brevant-software-Backup.ini".
#include "installer/UpdateDescription.h"

#include "installer/CommandLine.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <cstdio>

namespace vandre {

namespace {

const char* ListSection(FileList list) {
    return list == FileList::kProgram ? "Vandre" : "UserFiles";
}

const char* RecordSection(BackupRecord::Section section) {
    return section == BackupRecord::Section::kBackup ? "Backup" : "Delete";
}

std::string Numbered(const char* format, int a, int b = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

std::optional<std::string> NonEmpty(std::string value) {
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int UpdateDescription::ReadFileCount(FileList list) const {
    return platform::GetProfileInt(file_, ListSection(list), "FileNum", 0);
}

std::optional<std::string> UpdateDescription::ReadFileEntry(int index, FileList list) const {
    return NonEmpty(
        platform::GetProfileString(file_, ListSection(list), Numbered("File%02i", index + 1), ""));
}

std::optional<std::string> UpdateDescription::ReadUserDirName() const {
    return NonEmpty(platform::GetProfileString(file_, "UserFiles", "DirName", ""));
}

int UpdateDescription::ReadRegistryCount() const {
    return platform::GetProfileInt(file_, "Registry", "nreg", 0);
}

std::vector<std::string> UpdateDescription::ReadRegistryLines() const {
    return platform::GetProfileSection(file_, "Registry");
}

std::string UpdateDescription::ReadRegistryValue(const std::string& path) const {
    return platform::GetProfileString(file_, "Registry", path, "");
}

int UpdateDescription::ReadDataFileCount() const {
    return platform::GetProfileInt(file_, "DataFiles", "FileNum", 0);
}

std::optional<std::string> UpdateDescription::ReadDataFilePath(int index) const {
    return NonEmpty(platform::GetProfileString(file_, Numbered("DataFile%02i", index), "file", ""));
}

int UpdateDescription::ReadHeaderCount(int index) const {
    return platform::GetProfileInt(file_, Numbered("DataFile%02i", index), "HeaderNum", 0);
}

std::optional<std::string> UpdateDescription::ReadHeader(int index, int header) const {
    return NonEmpty(platform::GetProfileString(file_, Numbered("DataFile%02i", index),
                                               Numbered("header%02i", header), ""));
}

int UpdateDescription::ReadEntryCount(int index, int header) const {
    return platform::GetProfileInt(file_, Numbered("DataFile%02i", index), Numbered("EntryNum%02i", header),
                                   0);
}

std::optional<std::string> UpdateDescription::ReadDataEntry(int index, int header, int entry) const {
    return NonEmpty(platform::GetProfileString(file_, Numbered("DataFile%02i", index),
                                               Numbered("Entry%02i%02i", header, entry), ""));
}

int UpdateDescription::ReadUpdateBuild() const {
    return BuildNumberOf(platform::GetProfileString(file_, "Vandre", "Version", ""));
}

std::string UpdateDescription::ReadAppName() const {
    return platform::GetProfileString(file_, "Vandre", "AppName", "");
}

std::optional<std::string> UpdateDescription::Problem() const {
    const platform::FileReadResult read = platform::ReadWholeFile(file_);
    if (read.status == platform::FileReadResult::Status::kMissing) {
        return "die Datei fehlt";
    }
    if (read.status != platform::FileReadResult::Status::kOk) {
        return read.error;
    }
    const bool entries = ReadFileCount(FileList::kProgram) > 0 || ReadFileCount(FileList::kUser) > 0 ||
                         ReadRegistryCount() > 0 || ReadDataFileCount() > 0;
    if (!entries && platform::GetProfileString(file_, "Vandre", "Version", "").empty()) {
        return "sie enthält weder Einträge noch eine Version";
    }
    return std::nullopt;
}

std::string UpdateDescription::EntryKey(FileList list, int index) {
    return std::string(ListSection(list)) + "/" + Numbered("File%02i", index + 1);
}

bool BackupRecord::Write(Section section, int number, const std::string& path, const std::string& keptName) {
    const char* name = RecordSection(section);
    bool ok = platform::WriteProfileString(file_, name, Numbered("File%03i", number), path);
    if (section == Section::kBackup) {
        // A record written earlier under the same number may have named another element.
        const std::string key = Numbered("Name%03i", number);
        ok = (keptName.empty() ? platform::DeleteProfileKey(file_, name, key)
                               : platform::WriteProfileString(file_, name, key, keptName)) &&
             ok;
    }
    return platform::WriteProfileInt(file_, name, "FileNum", number) && ok;
}

bool BackupRecord::Withdraw(Section section, int number) {
    const char* name = RecordSection(section);
    if (!platform::WriteProfileInt(file_, name, "FileNum", number - 1)) {
        return false;
    }
    // Keys left behind lie past "FileNum", and the next record of that number replaces them.
    platform::DeleteProfileKey(file_, name, Numbered("File%03i", number));
    platform::DeleteProfileKey(file_, name, Numbered("Name%03i", number));
    return true;
}

int BackupRecord::ReadCount(Section section) const {
    return platform::GetProfileInt(file_, RecordSection(section), "FileNum", 0);
}

std::optional<std::string> BackupRecord::ReadEntry(int index, Section section) const {
    return NonEmpty(
        platform::GetProfileString(file_, RecordSection(section), Numbered("File%03i", index + 1), ""));
}

std::optional<std::string> BackupRecord::ReadKeptName(int index) const {
    return NonEmpty(platform::GetProfileString(file_, "Backup", Numbered("Name%03i", index + 1), ""));
}

std::optional<std::string> BackupRecord::ReadVersion() const {
    return NonEmpty(platform::GetProfileString(file_, "Backup", "Version", ""));
}

std::optional<int> BackupRecord::ReadVersionNumber() const {
    const std::optional<std::string> version = ReadVersion();
    if (!version) {
        return std::nullopt;
    }
    const std::size_t dash = version->find('-');
    if (dash == std::string::npos) {
        return std::nullopt;
    }
    return LeadingInteger(version->substr(dash + 1));
}

int BackupRecord::ReadBuild() const {
    return BuildNumberOf(ReadVersion().value_or(""));
}

int BuildNumberOf(const std::string& version) {
    const std::size_t dash = version.rfind('-');
    return dash == std::string::npos ? 0 : LeadingInteger(version.substr(dash + 1));
}

std::string LastComponent(const std::string& stored) {
    std::string text = stored;
    while (!text.empty() && (text.back() == '\\' || text.back() == '/')) {
        text.pop_back();
    }
    const std::size_t separator = text.find_last_of("\\/");
    return separator == std::string::npos ? text : text.substr(separator + 1);
}

} // namespace vandre
