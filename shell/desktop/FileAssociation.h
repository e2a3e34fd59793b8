// The program's place on a freedesktop desktop: ".vrn" scores opened with varnel, and a launcher on the
// desktop.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// The freedesktop base folders the association reads and writes, taken from the environment (or set by
/// tests).
struct DesktopFolders {
    std::filesystem::path dataHome;                ///< $XDG_DATA_HOME (~/.local/share)
    std::vector<std::filesystem::path> dataDirs;   ///< $XDG_DATA_DIRS (/usr/local/share, /usr/share)
    std::filesystem::path configHome;              ///< $XDG_CONFIG_HOME (~/.config)
    std::vector<std::filesystem::path> configDirs; ///< $XDG_CONFIG_DIRS (/etc/xdg)
    std::filesystem::path desktop;                 ///< XDG_DESKTOP_DIR (~/Desktop); empty when none

    static DesktopFolders FromEnvironment();
    /// The user's default-application lists (mimeapps.list of the configuration and data folders), then
    /// the system's, each in the order the desktop reads them (first entry wins).
    std::vector<std::filesystem::path> UserMimeAppsLists() const;
    std::vector<std::filesystem::path> SystemMimeAppsLists() const;
    /// Every data folder, the user's first.
    std::vector<std::filesystem::path> AllDataFolders() const;
};

/// ".vrn" files are linked with the program when the MIME type application/x-varnel with the pattern
/// "*.vrn" is known and the default application for that type is a desktop entry whose Exec is the
/// program's open command: the executable's path in double quotes followed by %f, compared exactly. The
/// program writes only its own files at the user's level (its MIME package, its desktop entry, its icon,
/// its line of the user's mimeapps.list, whose other lines stay); another program's MIME type or desktop
/// entry is never changed. Every file is written through a temporary file renamed over the target.
class FileAssociation {
public:
    static constexpr const char* kMimeType = "application/x-varnel";
    static constexpr const char* kPattern = "*.vrn";
    static constexpr const char* kDesktopId = "varnel.desktop";
    /// The launcher on the desktop, and its name.
    static constexpr const char* kShortcutName = "varnel lumo 12";

    /// `executable` is the program's full path. `runDatabaseTools`: after linking, update-mime-database
    /// and update-desktop-database run on the user's folders when they are installed.
    FileAssociation(std::filesystem::path executable, DesktopFolders folders, bool runDatabaseTools = true);

    /// The open command of the desktop entry, as Exec holds it.
    std::string OpenCommand() const;

    /// Linked by the default-application lists given (see the class).
    bool IsFileTypeLinkedIn(const std::vector<std::filesystem::path>& mimeAppsLists) const;
    /// By the system's lists, or by the user's.
    bool IsFileTypeLinked() const { return IsFileTypeLinkedIn(folders_.SystemMimeAppsLists()); }
    bool IsFileTypeLinkedForUser() const { return IsFileTypeLinkedIn(folders_.UserMimeAppsLists()); }
    /// Writes the association at the user's level: the MIME package "mime/packages/varnel.xml", the
    /// program's icon (PNG bytes, when given) and the desktop entry "applications/varnel.desktop" (Name
    /// "varnel", Comment "Varnel Document") below the user's data folder, and the default for the type in
    /// the user's mimeapps.list. False at the first failure.
    bool LinkFileTypeForUser(const std::string& iconPng) const;

    /// The user's desktop folder; empty when there is none.
    std::filesystem::path GetDesktopFolder() const { return folders_.desktop; }
    /// The launcher "varnel lumo 12.desktop" lies in the desktop folder.
    bool HasDesktopIcon() const;
    /// Writes the launcher into the desktop folder (Name "varnel lumo 12", Comment "varnel", Exec the
    /// executable, the icon when given as PNG bytes), executable; false when there is no desktop folder
    /// or the write fails.
    bool CreateDesktopIcon(const std::string& iconPng = {}) const;
    /// A launcher of `target` at `linkPath`, made executable (mode 0755).
    static bool CreateShortcut(const std::filesystem::path& target, const std::string& description,
                               const std::filesystem::path& linkPath, const std::string& name,
                               const std::string& icon = {});

    /// The icon file the desktop entries name (below the user's data folder).
    std::filesystem::path IconPath() const;

private:
    bool IsMimeTypeKnown() const;
    /// Saves the icon (PNG bytes) and gives its path for the entries; empty when none was given or saved.
    std::string SaveIcon(const std::string& iconPng) const;
    /// The first installed desktop entry the lists name as default for the type; empty when none.
    std::filesystem::path DefaultApplication(const std::vector<std::filesystem::path>& mimeAppsLists) const;
    std::filesystem::path FindDesktopEntry(const std::string& id) const;
    void RunDatabaseTools() const;

    std::filesystem::path executable_;
    DesktopFolders folders_;
    bool runDatabaseTools_;
};

/// The value for Exec that starts `program` with `arguments` after it: the path in double quotes with
/// the characters an Exec value must escape escaped ('"', '`', '$', '\\', and '%'
/// doubled). Empty when the path holds a control character, which no Exec line can carry.
std::string DesktopExecCommand(const std::filesystem::path& program, const std::string& arguments);
