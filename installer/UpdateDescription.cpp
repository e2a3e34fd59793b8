// The update's description "vandre.ini" and the backup record "brevant-software-Backup.ini".
#include "installer/UpdateDescription.h"

#include "installer/CommandLine.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cstdio>

namespace vandre {

namespace {

// Turns the update's description and the backup record into typed reads and writes of ini sections
// and keys. Each method builds its section and key names, numbered ones through one formatter, and
// many readers turn an empty value into nothing. The record's plain readers go through Get and
// GetInt, which answer from a snapshot on an object made by AsReadNow and from the file otherwise.
// Record writers take numbers from 1 while record readers take indexes from 0, so number 1 and
// index 0 both mean "File001". Write has to come before AddInstalled, MarkDone and WriteAside,
// because it clears the keys they set.
const char* ListSection(FileList list) {
    return list == FileList::kProgram ? "Vandre" : "UserFiles";
}

const char* RecordSection(BackupRecord::Section section) {
    return section == BackupRecord::Section::kBackup ? "Backup" : "Delete";
}

// The format may use one or two ints; an unused second argument is ignored by snprintf. Widths
// such as %02i are minimums, so 7 gives "File07" and 100 gives "File100". Text beyond 63
// characters would be cut.
std::string Numbered(const char* format, int a, int b = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// Callers read with "" as the default, so a missing key and a key with an empty value both end up
// as nothing here.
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

// The index goes into the section name unshifted, unlike in ReadFileEntry: the first data file is
// asked for with 1, not 0.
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

// Header and entry numbers are run together without a separator, each padded to two digits: header
// 2, entry 11 reads "Entry0211".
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

// The profile reads return bare values without a status, so the file is first read whole; only
// that tells a missing or unreadable file from one that holds nothing.
std::optional<std::string> UpdateDescription::Problem() const {
    const platform::FileReadResult read = platform::ReadWholeFile(file_);
    if (read.status == platform::FileReadResult::Status::kMissing) {
        return "die Datei fehlt";
    }
    if (read.status != platform::FileReadResult::Status::kOk) {
        return read.error;
    }
    // Only the counts are looked at, not the entries behind them, and a negative count is treated
    // as none. A description with all counts 0 still serves when "Version" has text.
    const bool entries = ReadFileCount(FileList::kProgram) > 0 || ReadFileCount(FileList::kUser) > 0 ||
                         ReadRegistryCount() > 0 || ReadDataFileCount() > 0;
    if (!entries && platform::GetProfileString(file_, "Vandre", "Version", "").empty()) {
        return "sie enthält weder Einträge noch eine Version";
    }
    return std::nullopt;
}

// Builds the key with the same section and numbering as ReadFileEntry, so the two must change
// together.
std::string UpdateDescription::EntryKey(FileList list, int index) {
    return std::string(ListSection(list)) + "/" + Numbered("File%02i", index + 1);
}

namespace {

/// The keys a record of `number` has besides its path, and that go with it.
const char* const kRecordDetails[] = {"Name%03i", "Installed%03i", "Done%03i", "Aside%03i"};

} // namespace

// The copy keeps the file's path but answers reads from the snapshot. After MarkDone on such a
// copy, its own IsDone still gives the earlier answer; this object goes on reading the file.
BackupRecord BackupRecord::AsReadNow() const {
    BackupRecord read(file_);
    read.snapshot_ = platform::ProfileSnapshot(file_);
    return read;
}

std::string BackupRecord::Get(std::string_view section, std::string_view key,
                              std::string_view otherwise) const {
    return snapshot_ ? snapshot_->GetString(section, key, otherwise)
                     : platform::GetProfileString(file_, section, key, otherwise);
}

int BackupRecord::GetInt(std::string_view section, std::string_view key, int otherwise) const {
    return snapshot_ ? snapshot_->GetInt(section, key, otherwise)
                     : platform::GetProfileInt(file_, section, key, otherwise);
}

// With no "FileNum" in either section, ReadCount then gives 0 for both.
bool BackupRecord::WriteEmpty() {
    return platform::WriteFileAtomically(file_, "");
}

// The number also becomes the section's count, so records are to be written in ascending order
// without gaps. Writing number 2 after number 5 would set "FileNum" to 2 and hide records 3 to 5
// from anyone who goes by the count.
bool BackupRecord::Write(Section section, int number, const std::string& path, const std::string& keptName) {
    // One save: the record is there whole, with "FileNum" counting it, or not at all. Keys an earlier
    // record of that number left behind go.
    std::vector<platform::ProfileChange> changes;
    // A change without a value removes its key. A "Done" mark left over from an earlier record of
    // this number would make IsDone report the new one as put back already. The removals come
    // first in the list, ahead of the name that may be set below.
    for (const char* detail : kRecordDetails) {
        changes.push_back({Numbered(detail, number), std::nullopt});
    }
    changes.push_back({Numbered("File%03i", number), path});
    // Kept names belong to "Backup" alone, the one section ReadKeptName looks in.
    if (section == Section::kBackup && !keptName.empty()) {
        changes.push_back({Numbered("Name%03i", number), keptName});
    }
    changes.push_back({"FileNum", std::to_string(number)});
    return platform::WriteProfileEntries(file_, RecordSection(section), changes);
}

// Right only for the last record: withdrawing number 3 sets "FileNum" to 2 and removes "File003"
// with its details, while a record 4 would stay in the file but fall outside the count.
bool BackupRecord::Withdraw(Section section, int number) {
    std::vector<platform::ProfileChange> changes = {{"FileNum", std::to_string(number - 1)},
                                                    {Numbered("File%03i", number), std::nullopt}};
    for (const char* detail : kRecordDetails) {
        changes.push_back({Numbered(detail, number), std::nullopt});
    }
    return platform::WriteProfileEntries(file_, RecordSection(section), changes);
}

// Appends to the list already there, with a space between: "aa" followed by "bb" is stored as "aa
// bb". A fingerprint must not contain a space, since ReadInstalled splits there. The read bypasses
// Get because a snapshot would miss fingerprints added since, and the write would then drop them.
bool BackupRecord::AddInstalled(Section section, int number, const std::string& fingerprint) {
    const char* name = RecordSection(section);
    const std::string key = Numbered("Installed%03i", number);
    const std::string before = platform::GetProfileString(file_, name, key, ""); // afresh: it is written
    return platform::WriteProfileString(file_, name, key,
                                        before.empty() ? fingerprint : before + " " + fingerprint);
}

std::vector<std::string> BackupRecord::ReadInstalled(int index, Section section) const {
    const std::string list = Get(RecordSection(section), Numbered("Installed%03i", index + 1), "");
    std::vector<std::string> fingerprints;
    for (std::size_t start = 0; start < list.size();) {
        // After the last fingerprint, find gives npos; capping it at the size lets start pass the
        // end. Uncapped, npos + 1 would wrap to 0 and the loop would never finish.
        const std::size_t end = std::min(list.find(' ', start), list.size());
        // Skips the gap between two spaces: in "ab  cd" the ends fall at 2, 3 and 6, and the empty
        // piece at 3 is left out.
        if (end > start) {
            fingerprints.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return fingerprints;
}

InstalledFiles BackupRecord::InstalledByPath() const {
    InstalledFiles installed;
    for (const Section section : {Section::kBackup, Section::kDelete}) {
        const int count = ReadCount(section);
        for (int i = 0; i < count; ++i) {
            const std::optional<std::string> path = ReadEntry(i, section);
            // A count larger than the records present ends this section here; the other section is
            // still read.
            if (!path) {
                break;
            }
            const std::vector<std::string> fingerprints = ReadInstalled(i, section);
            // The lookup creates the path's entry even when it has no fingerprints. A path listed
            // in both sections, or once as "lib/" and once as "lib", gathers its fingerprints in
            // one list, those of "Backup" first.
            std::vector<std::string>& at = installed[WithoutTrailingSeparators(*path)];
            at.insert(at.end(), fingerprints.begin(), fingerprints.end());
        }
    }
    return installed;
}

bool BackupRecord::MarkDone(Section section, int number) {
    return platform::WriteProfileString(file_, RecordSection(section), Numbered("Done%03i", number), "1");
}

// What MarkDone wrote for number 3 is asked for with index 2; any value other than exactly "1"
// counts as not done.
bool BackupRecord::IsDone(int index, Section section) const {
    return Get(RecordSection(section), Numbered("Done%03i", index + 1), "") == "1";
}

bool BackupRecord::WriteAside(Section section, int number, const std::string& path) {
    return platform::WriteProfileString(file_, RecordSection(section), Numbered("Aside%03i", number), path);
}

std::optional<std::string> BackupRecord::ReadAside(int index, Section section) const {
    return NonEmpty(Get(RecordSection(section), Numbered("Aside%03i", index + 1), ""));
}

// The stored number is passed on unchecked, so a caller has to expect it to disagree with the
// records, as InstalledByPath does.
int BackupRecord::ReadCount(Section section) const {
    return GetInt(RecordSection(section), "FileNum", 0);
}

std::optional<std::string> BackupRecord::ReadEntry(int index, Section section) const {
    return NonEmpty(Get(RecordSection(section), Numbered("File%03i", index + 1), ""));
}

std::optional<std::string> BackupRecord::ReadKeptName(int index) const {
    return NonEmpty(Get("Backup", Numbered("Name%03i", index + 1), ""));
}

std::optional<std::string> BackupRecord::ReadVersion() const {
    return NonEmpty(Get("Backup", "Version", ""));
}

// Goes by the first dash, whereas ReadBuild goes by the last: for "12.0-08-3" this one parses
// "08-3" and ReadBuild parses "3".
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

// A missing version becomes empty text, which has no dash and so gives 0; the result does not tell
// the two cases apart.
int BackupRecord::ReadBuild() const {
    return BuildNumberOf(ReadVersion().value_or(""));
}

int BuildNumberOf(const std::string& version) {
    const std::size_t dash = version.rfind('-');
    return dash == std::string::npos ? 0 : LeadingInteger(version.substr(dash + 1));
}

// Strips any mix of both separators, so "bin\/" becomes "bin"; text made of separators alone, such
// as "/", becomes empty.
std::string WithoutTrailingSeparators(std::string stored) {
    while (!stored.empty() && (stored.back() == '\\' || stored.back() == '/')) {
        stored.pop_back();
    }
    return stored;
}

// The trailing separators go first, otherwise "share/varnel/" would give an empty name instead of
// "varnel". Text without a separator comes back whole.
std::string LastComponent(const std::string& stored) {
    const std::string text = WithoutTrailingSeparators(stored);
    const std::size_t separator = text.find_last_of("\\/");
    return separator == std::string::npos ? text : text.substr(separator + 1);
}

} // namespace vandre
