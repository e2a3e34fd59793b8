// The update's description "vandre.ini" and the backup record "brevant-software-Backup.ini".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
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

/// The backup record in the backup folder: "Backup" lists where each kept element belongs,
/// "Delete" what an install added. Numbers count from 1 ("File001").
class BackupRecord {
public:
    enum class Section { kBackup, kDelete };

    explicit BackupRecord(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& File() const { return file_; }

    /// Writes record `number` of the section and then the section's "FileNum". For a kept element
    /// stored under another name than the path's last component, that name goes to "Name%03i".
    /// False when a write failed.
    bool Write(Section section, int number, const std::string& path, const std::string& keptName = {});
    /// Takes back record `number`, the section's last: "FileNum" goes back to the number before it
    /// first, so that no reader meets the record again, then its keys go. False when "FileNum" could
    /// not be written (the record then stays).
    bool Withdraw(Section section, int number);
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
    std::filesystem::path file_;
};

/// The number after the last "-" of a version text such as "12.0-08"; 0 without "-".
int BuildNumberOf(const std::string& version);

/// The last component of a stored path ('\\' or '/' separated), a trailing separator ignored.
std::string LastComponent(const std::string& stored);

} // namespace vandre
