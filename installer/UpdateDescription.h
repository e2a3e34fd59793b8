// The update's description "vandre.ini" and the backup record "brevant-software-Backup.ini".
#pragma once

#include "platform/IniFile.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandre {

inline constexpr const char* kDescriptionName = "vandre.ini";
inline constexpr const char* kBackupRecordName = "brevant-software-Backup.ini";

/// The two file lists of an update: program files ("Vandre") and user files ("UserFiles").
enum class FileList { kProgram = 0, kUser = 1 };

/// Reads "vandre.ini" of the update folder. Entry and section numbers count from 1 and are written
/// with at least two digits ("File01", "DataFile02", "Entry0103"). Every read goes to the file afresh.
class UpdateDescription {
public:
    explicit UpdateDescription(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& File() const { return file_; }

    int ReadFileCount(FileList list) const;
    /// Entry `index` (from 0) of the list; nothing for a missing or empty value.
    std::optional<std::string> ReadFileEntry(int index, FileList list) const;
    std::optional<std::string> ReadUserDirName() const;
    /// "nreg" of "Registry".
    int ReadRegistryCount() const;
    /// The lines of "Registry" in file order ("key=value", or a key alone).
    std::vector<std::string> ReadRegistryLines() const;
    /// The value of a registry path in "Registry"; empty when missing.
    std::string ReadRegistryValue(const std::string& path) const;
    int ReadDataFileCount() const;
    /// "file" of section "DataFile%02i" (index from 1); nothing when missing or empty.
    std::optional<std::string> ReadDataFilePath(int index) const;
    int ReadHeaderCount(int index) const;
    std::optional<std::string> ReadHeader(int index, int header) const;
    int ReadEntryCount(int index, int header) const;
    std::optional<std::string> ReadDataEntry(int index, int header, int entry) const;
    /// The number after the last "-" of "Version"; 0 without "-" or without "Version".
    int ReadUpdateBuild() const;
    std::string ReadAppName() const;
    /// Why no install can run from the description: it cannot be read (missing, no regular file,
    /// damaged), or it holds neither an entry nor a version. Nothing when it can serve.
    std::optional<std::string> Problem() const;
    /// The key of entry `index` (from 0) of a list as it stands in the file: "Vandre/File03".
    static std::string EntryKey(FileList list, int index);

private:
    std::filesystem::path file_;
};

/// The fingerprints of the files an install put at each path its backup record names.
using InstalledFiles = std::map<std::string, std::vector<std::string>>;

/// The backup record in the backup folder: "Backup" lists where each kept element belongs,
/// "Delete" what an install added. Numbers count from 1 ("File001"). Beside each path the install
/// writes, before it puts a file there, the fingerprint of that file ("Installed%03i", one for each
/// file it put there), so that a restore knows a file the user changed since; the restore writes,
/// before each of its own steps, that the record is being put back ("Done%03i") and where it puts the
/// user's version of the path ("Aside%03i"), so that a restore run again after it was killed goes on
/// where it stopped.
class BackupRecord {
public:
    enum class Section { kBackup, kDelete };

    explicit BackupRecord(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& File() const { return file_; }
    /// The record as it is now, read once: its readers answer from what was read (not what is written
    /// after), for a run that asks much of it. Its writers write to the file as ever.
    BackupRecord AsReadNow() const;

    /// Writes a record that names nothing yet (an empty file). False when the save failed.
    bool WriteEmpty();
    /// Writes record `number` of the section with the section's "FileNum", in one save. For a kept
    /// element stored under another name than the path's last component, that name goes to "Name%03i".
    /// Keys an earlier record of that number left go. False when the save failed (nothing changed).
    bool Write(Section section, int number, const std::string& path, const std::string& keptName = {});
    /// Takes back record `number`, the section's last: "FileNum" goes back to the number before it and
    /// the record's keys go, in one save. False when it could not be saved (the record then stays).
    bool Withdraw(Section section, int number);
    /// Adds the fingerprint of a file the install is about to put at the path of record `number`.
    bool AddInstalled(Section section, int number, const std::string& fingerprint);
    /// The fingerprints of the files the install put at the path of record `index` (from 0).
    std::vector<std::string> ReadInstalled(int index, Section section) const;
    /// The fingerprints of the files the install put at each path the record names (both sections), by
    /// the path as written without a trailing separator; a path without any has an empty list. Read up
    /// to the first record of a section that is missing.
    InstalledFiles InstalledByPath() const;
    /// Notes that the restore is putting back (or removing) record `number`.
    bool MarkDone(Section section, int number);
    bool IsDone(int index, Section section) const;
    /// Notes where the restore puts the user's version of the path of record `number`.
    bool WriteAside(Section section, int number, const std::string& path);
    std::optional<std::string> ReadAside(int index, Section section) const;
    int ReadCount(Section section) const;
    /// Record `index` (from 0); nothing for a missing or empty value.
    std::optional<std::string> ReadEntry(int index, Section section) const;
    /// The name under which kept element `index` (from 0) lies, when it is not the last component.
    std::optional<std::string> ReadKeptName(int index) const;
    std::optional<std::string> ReadVersion() const;
    /// The number after the first "-" of "Version", when it has one.
    std::optional<int> ReadVersionNumber() const;
    /// The number after the last "-" of "Version"; 0 when it is missing.
    int ReadBuild() const;

private:
    std::string Get(std::string_view section, std::string_view key, std::string_view otherwise) const;
    int GetInt(std::string_view section, std::string_view key, int otherwise) const;

    std::filesystem::path file_;
    std::optional<platform::ProfileSnapshot> snapshot_;
};

/// The number after the last "-" of a version text such as "12.0-08"; 0 without "-".
int BuildNumberOf(const std::string& version);

/// A stored path or entry without its trailing separators ('\\' or '/'): a file and a folder of one
/// path name one path so.
std::string WithoutTrailingSeparators(std::string stored);

/// The last component of a stored path ('\\' or '/' separated), a trailing separator ignored.
std::string LastComponent(const std::string& stored);

} // namespace vandre
