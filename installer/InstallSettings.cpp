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
    if (equals == std::string::npos || path.empty()) {
        LogText(kTextEntryMissing);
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
            LogText(kTextEntryMissing);
            return false;
        }
        LogText(kTextDone);
        return true;
    }
    if (!store.CreateKey(key)) {
        LogText(kTextEntryMissing);
        return false;
    }
    // The data is read again as the value of the whole line's path.
    const std::string data =
        UpdateDescription(ownFolder_ / kDescriptionName).ReadRegistryValue(line.substr(0, equals));
    if (data.empty()) {
        LogText(kTextEntryMissing);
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
    const bool backups = !standalone_ && backupsOn_;
    if (!target || (backups && !BackupFolderReady())) {
        LogText(kTextEntryMissing);
        return false;
    }
    const std::string last = target->filename().string();
    if (backups) {
        if (ExistsAt(*target)) {
            // Without its backup copy the data file stays as it is.
            if (!KeepCopy(*target, counters)) {
                LogText(kTextBackupFailed, {last});
                return false;
            }
            LogText(kTextBackupMade, {last});
        } else {
            // The writer creates the file: the restore removes it again.
            RecordBackupEntry(true, ++counters.deletionNumber, target->string());
        }
    }
    const int headers = description.ReadHeaderCount(index);
    for (int k = 1; k <= headers; ++k) {
        const std::optional<std::string> header = description.ReadHeader(index, k);
        if (!header) {
            LogText(kTextEntryMissing);
            return false;
        }
        const int entries = description.ReadEntryCount(index, k);
        for (int j = 1; j <= entries; ++j) {
            const std::optional<std::string> entry = description.ReadDataEntry(index, k, j);
            if (!entry) {
                LogText(kTextEntryMissing);
                return false;
            }
            LogText(kTextDataEntry, {last, *entry});
            const std::size_t equals = entry->find('=');
            if (equals == std::string::npos ||
                !platform::WriteProfileString(*target, *header, entry->substr(0, equals),
                                              entry->substr(equals + 1))) {
                LogText(kTextEntryMissing);
                return false;
            }
            LogText(kTextDone);
        }
    }
    return true;
}

} // namespace vandre
