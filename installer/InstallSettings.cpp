// The install run's settings: registry lines into the key store and entries of ini-type data files.
#include "installer/FileSteps.h"
#include "installer/InstallerTexts.h"
#include "installer/UpdateInstaller.h"
#include "installer/UpdatePlan.h"
#include "platform/IniFile.h"
#include "platform/KeyStore.h"

#include <algorithm>
#include <system_error>

namespace vandre {

namespace fs = std::filesystem;

namespace {

/// The name with the number written with at least two digits ("header03", "DataFile12").
std::string TwoDigits(const std::string& name, int number) {
    return name + (number < 10 ? "0" : "") + std::to_string(number);
}

std::string DataFileSection(int index) {
    return TwoDigits("DataFile", index);
}

std::string JoinKey(const std::string& productKey, const std::string& part) {
    if (part.empty()) {
        return productKey;
    }
    return productKey.empty() ? part : productKey + "\\" + part;
}

} // namespace

bool UpdateInstaller::ApplyRegistrySection() {
    const UpdateDescription description(ownFolder_ / kDescriptionName);
    const int count = description.ReadRegistryCount();
    if (count <= 0) {
        return true;
    }
    LogText(kTextRegistryStart);
    LogText(kTextSeparator);
    // The section's own "nreg" line is among its lines, so nreg + 1 lines are gone through, never
    // more than the section holds.
    const std::vector<std::string> lines = description.ReadRegistryLines();
    // The key store lies in the user's configuration folder, which may not exist yet.
    std::error_code ignored;
    fs::create_directories(environment_.registryFile.parent_path(), ignored);
    const std::size_t limit = std::min(lines.size(), static_cast<std::size_t>(count) + 1);
    for (std::size_t i = 0; i < limit; ++i) {
        if (lines[i].find("nreg") != std::string::npos) {
            continue;
        }
        if (!ApplyRegistryLine(lines[i])) {
            return false;
        }
    }
    return true;
}

bool UpdateInstaller::ApplyRegistryLine(const std::string& line) {
    const std::size_t equals = line.find('=');
    std::string path = line.substr(0, equals);
    const bool deletion = !path.empty() && path.front() == '?';
    if (deletion) {
        path.erase(0, 1);
    }
    const bool isKey = !path.empty() && (path.back() == '\\' || path.back() == '/');
    if (isKey) {
        path.pop_back();
    }
    const std::string where = "Registry: \"" + line + "\"";
    if (equals == std::string::npos || path.empty()) {
        LogRefusal(where, equals == std::string::npos ? "ohne \"=\"" : "ohne Pfad");
        return false;
    }
    const std::size_t split = path.find_last_of("\\/");
    const std::string keyPart =
        isKey ? path : (split == std::string::npos ? std::string() : path.substr(0, split));
    const std::string valueName = isKey || split == std::string::npos ? path : path.substr(split + 1);
    const std::string key = JoinKey(productKey_, keyPart);
    platform::KeyStore store(environment_.registryFile);

    if (deletion) {
        LogText(isKey ? kTextDeletingKey : kTextDeletingValue, {path});
        const bool removed = isKey ? store.DeleteKey(key) : store.DeleteValue(key, valueName);
        if (!removed) {
            LogText(kTextRegistryError);
        }
        LogText(kTextDone);
        return true;
    }
    if (isKey) {
        LogText(kTextAddingKey, {path});
        if (!store.CreateKey(key)) {
            LogRefusal(where, store.LastError());
            return false;
        }
        LogText(kTextDone);
        return true;
    }
    if (!store.CreateKey(key)) {
        LogRefusal(where, store.LastError());
        return false;
    }
    // The data is read again as the value of the whole line's path.
    const std::string data =
        UpdateDescription(ownFolder_ / kDescriptionName).ReadRegistryValue(line.substr(0, equals));
    if (data.empty()) {
        LogRefusal(where, "ohne Wert");
        return false;
    }
    LogText(kTextAddingValue, {line});
    if (!store.SetValue(key, valueName, data)) {
        LogText(kTextRegistryError);
        return false;
    }
    LogText(kTextDone);
    return true;
}

bool UpdateInstaller::PatchDataFiles(RunCounters& counters) {
    const int count = UpdateDescription(ownFolder_ / kDescriptionName).ReadDataFileCount();
    if (count <= 0) {
        return true;
    }
    LogText(kTextDataFilesStart);
    LogText(kTextSeparator);
    for (int i = 1; i <= count; ++i) {
        if (StopRequested() || !PatchDataFile(i, counters)) {
            return false;
        }
    }
    return true;
}

bool UpdateInstaller::PatchDataFile(int index, RunCounters& counters) {
    const UpdateDescription description(ownFolder_ / kDescriptionName);
    const std::optional<std::string> written = description.ReadDataFilePath(index);
    const std::optional<fs::path> target =
        written ? ResolveDataFile(*written, installFolder_, environment_.documentsFolder) : std::nullopt;
    const std::string section = DataFileSection(index);
    if (!written) {
        LogRefusal(section + "/file", "fehlt oder ist leer");
        return false;
    }
    if (!target) {
        LogRefusal(section + "/file = \"" + *written + "\"",
                   WhyDataFileRefused(*written, installFolder_, environment_.documentsFolder));
        return false;
    }
    const bool backups = !standalone_ && backupsOn_;
    const int backupsBefore = counters.backupNumber;
    const int deletionsBefore = counters.deletionNumber;
    if (backups && !KeepDataFile(*target, counters)) {
        return false;
    }
    if (backups ? EditDataFileThroughCopy(index, *target, counters)
                : WriteDataEntries(index, *target, *target)) {
        return true;
    }
    // A data file the run was to create and did not: no restore is to look for it.
    if (backups && !ExistsAt(*target)) {
        WithdrawRecords(counters, backupsBefore, deletionsBefore);
    }
    return false;
}

bool UpdateInstaller::KeepDataFile(const fs::path& target, RunCounters& counters) {
    if (!PrepareBackupFolder()) {
        return false;
    }
    // Without its backup copy and its record the data file stays as it is; without the record of a
    // file the writer creates, no restore would remove it again. Failures are in the log already.
    if (counters.Recorded(target.string())) {
        return true; // recorded earlier in this run, as it was before the run
    }
    if (!ExistsAt(target)) {
        return AddRecord(true, counters, target.string());
    }
    if (!KeepCopy(target, counters)) {
        return false;
    }
    LogText(kTextBackupMade, {target.filename().string()});
    return true;
}

bool UpdateInstaller::EditDataFileThroughCopy(int index, const fs::path& target, RunCounters& counters) {
    const std::string last = target.filename().string();
    const std::optional<std::string> free = FreeNameIn(backupFolder_, last + ".neu");
    if (!free || (ExistsAt(target) && !CopyFileToFreeName(target, backupFolder_, *free))) {
        LogText(kTextBackupFailed, {last});
        return false;
    }
    const fs::path copy = backupFolder_ / *free;
    const bool written = WriteDataEntries(index, copy, target);
    // What was written goes in place, also when an entry after it could not be, as it would have been
    // written into the data file itself entry by entry.
    bool placed = true;
    if (ExistsAt(copy)) {
        std::string why;
        placed = RecordInstalled(counters, target, copy) && CopyFileAtomically(copy, target, &why);
        if (!placed && !why.empty()) {
            LogRefusal(DataFileSection(index) + "/file",
                       "\"" + target.string() + "\" konnte nicht geschrieben werden (" + why + ")");
        }
        RemoveFile(copy);
    }
    return written && placed;
}

bool UpdateInstaller::WriteDataEntries(int index, const fs::path& file, const fs::path& target) {
    const UpdateDescription description(ownFolder_ / kDescriptionName);
    const std::string section = DataFileSection(index);
    const std::string last = target.filename().string();
    const int headers = description.ReadHeaderCount(index);
    for (int k = 1; k <= headers; ++k) {
        const std::optional<std::string> header = description.ReadHeader(index, k);
        if (!header) {
            LogRefusal(section + "/" + TwoDigits("header", k), "fehlt oder ist leer");
            return false;
        }
        const int entries = description.ReadEntryCount(index, k);
        for (int j = 1; j <= entries; ++j) {
            const std::optional<std::string> entry = description.ReadDataEntry(index, k, j);
            const std::string key = section + "/" + TwoDigits("Entry", k) + TwoDigits("", j);
            if (!entry) {
                LogRefusal(key, "fehlt oder ist leer");
                return false;
            }
            LogText(kTextDataEntry, {last, *entry});
            const std::size_t equals = entry->find('=');
            if (equals == std::string::npos) {
                LogRefusal(key + " = \"" + *entry + "\"", "ohne \"=\"");
                return false;
            }
            if (!platform::WriteProfileString(file, *header, entry->substr(0, equals),
                                              entry->substr(equals + 1))) {
                LogRefusal(key + " = \"" + *entry + "\"",
                           "\"" + target.string() + "\" konnte nicht geschrieben werden");
                return false;
            }
            LogText(kTextDone);
        }
    }
    return true;
}

} // namespace vandre
