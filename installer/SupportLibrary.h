// The support library as the installer uses it: program index, display name, texts, backup settings.
#pragma once

#include "platform/SharedLibrary.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vandre {

/// The file name of the support library in the installer's own folder.
inline constexpr const char* kSupportLibraryName = "libdorsk.so";

/// The support library's services as the installer calls them. Texts pass as UTF-8.
class SupportLibrary {
public:
    virtual ~SupportLibrary() = default;

    /// False when the library refuses the program index.
    virtual bool SetProgIndex(int index) = 0;
    virtual std::string GetProgramName() = 0;
    virtual void SetLanguage(int language) = 0;
    /// The library's text of id, or nothing when it has none (the own table answers then).
    virtual std::optional<std::string> GetDllString(int id) = 0;
    /// True only when the library answers 1: backups are kept.
    virtual bool GetBackup(const std::string& productKey) = 0;
    /// The name of this run's backup folder in `folder` (the folder backup folders go into), which
    /// the library makes so that no other run is given it; empty when it gives none, and then
    /// `problem` says why where the library tells it (in the installer's words: a phrase to follow
    /// "no backup folder could be made in <folder>:").
    virtual std::string GetBackupDirName(const std::filesystem::path& folder, std::string& problem) = 0;
    virtual void GetBackInIPath() = 0;
    virtual void SetVandreDate(const std::string& productKey) = 0;
    /// Calls set_program_uninstallversion when the library exports it; false when it does not.
    virtual bool SetProgramUninstallVersion(int build, int cmFlag) = 0;
};

/// The support library loaded from a file by absolute path, its exports bound by name. Every export
/// but set_program_uninstallversion and vandre_getbackupdirproblemW must be present. Buffers are of the fixed
/// sizes the exports expect (256 bytes for names and texts, 260 for folder names) and are always read as
/// terminated.
class DorskLibrary : public SupportLibrary {
public:
    /// The bound library, or null with `error` saying why (file missing, not loadable, an export missing).
    static std::unique_ptr<DorskLibrary> Load(const std::filesystem::path& file, std::string& error);

    bool SetProgIndex(int index) override;
    std::string GetProgramName() override;
    void SetLanguage(int language) override;
    std::optional<std::string> GetDllString(int id) override;
    bool GetBackup(const std::string& productKey) override;
    /// Hands `folder` in through the buffer the answer comes back in, as a short name of the folder
    /// held open (its own path may be longer than the buffer), and asks vandre_getbackupdirproblemW,
    /// where the library exports it, why it gave no name.
    std::string GetBackupDirName(const std::filesystem::path& folder, std::string& problem) override;
    void GetBackInIPath() override;
    void SetVandreDate(const std::string& productKey) override;
    bool SetProgramUninstallVersion(int build, int cmFlag) override;

private:
    using IndexFn = unsigned char (*)(int);
    using NameFn = void (*)(char*);
    using LanguageFn = void (*)(int);
    using StringFn = unsigned char (*)(int, char*);
    using BackupFn = unsigned char (*)(const char*);
    using KeyFn = void (*)(const char*);
    using UninstallFn = void (*)(int, int);

    DorskLibrary() = default;

    platform::SharedLibrary library_;
    IndexFn setprogindex_ = nullptr;
    NameFn getprogramname_ = nullptr;
    LanguageFn setlanguage_ = nullptr;
    StringFn getdllstring_ = nullptr;
    BackupFn getbackup_ = nullptr;
    NameFn getbackupdirname_ = nullptr;
    NameFn getbackupdirproblem_ = nullptr;
    NameFn getbackinipath_ = nullptr;
    KeyFn setvandredate_ = nullptr;
    UninstallFn setuninstallversion_ = nullptr;
};

} // namespace vandre
