// The folders the program works in: documents, program, program data, user and runtime folders.
#pragma once

#include "platform/FileNames.h"
#include "platform/WholeFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Each getter looks afresh (environment and file system may change, tests point HOME and XDG_* elsewhere);
// callers that need a value for the whole run keep it themselves.

/// Makes a relative HOME absolute against the current folder (lexically normal, without a trailing
/// separator), so that every folder derived from it names the same place after the program changes its
/// working folder. An absolute, empty or unset HOME stays as it is. Changes the environment: call it at
/// start, before other threads read it.
void AnchorHomeFolder();

/// The user's documents folder: XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default
/// ~/.config) when it names an existing folder, else $HOME/Documents when it exists, else $HOME (taken from
/// the password database when HOME is not set). Empty when no home folder can be found.
std::filesystem::path DocumentsFolder();

/// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
/// Empty when no home folder can be found. Not created here.
std::filesystem::path ConfigFolder();
/// The folder of the running executable.
std::filesystem::path ProgramFolder();
/// The running executable's full path (empty when the system does not tell it).
std::filesystem::path ExecutablePath();

/// The user's desktop folder: XDG_DESKTOP_DIR from user-dirs.dirs when it names an existing folder, else
/// $HOME/Desktop when it exists; empty when there is none (nothing is created).
std::filesystem::path DesktopFolder();
/// The freedesktop base folders: $XDG_DATA_HOME (else ~/.local/share) and
/// $XDG_DATA_DIRS (else /usr/local/share and /usr/share), $XDG_CONFIG_DIRS (else /etc/xdg). Relative
/// entries are ignored, since they are not valid base folders; the user's folders are empty without a home
/// folder.
std::filesystem::path DataHomeFolder();
std::vector<std::filesystem::path> DataFolders();
std::vector<std::filesystem::path> ConfigFolders();

/// Where the program's shipped data lives: <prefix>/share/varnel when the program runs installed
/// (bin/../share/varnel exists), the source tree's data/ folder when it runs from its build folder,
/// else the program folder.
std::filesystem::path ProgramDataFolder();

/// The folder the program keeps the user's files in, and, when the one it should be cannot be used, why.
struct UserFolderChoice {
    /// The folder to work in: the user folder, or the program folder when the user folder cannot be
    /// read (or made).
    std::filesystem::path folder;
    /// The user folder it should be, the documents folder's "varnel lumo 12"; empty without any home.
    std::filesystem::path wanted;
    /// Why `wanted` cannot be used, in a few words with the system's reason: "\"/home/u\" is no
    /// folder", "it cannot be made (Permission denied)", "it cannot be written (Read-only file
    /// system)"; empty when it can. A user folder that can be read but not written stays the folder to
    /// work in: what is in it is still read.
    std::string problem;
};

/// Chooses the user folder: the documents folder's "varnel lumo 12", created when missing.
UserFolderChoice ChooseUserFolder();

/// ChooseUserFolder's folder: the user folder, or the program folder when there is no readable
/// documents folder or the user folder cannot be made or read.
std::filesystem::path UserFolder();

/// The key store file both programs use: $XDG_CONFIG_HOME/varnel/registry.ini ($XDG_CONFIG_HOME when it
/// is an absolute path, else ~/.config). Nothing is created; empty when no home folder can be found.
std::filesystem::path RegistryFile();

/// The system-wide key store that administrators and installers of other programs fill and the program
/// only reads: /etc/xdg/varnel/registry.ini.
std::filesystem::path SystemRegistryFile();

/// The root of an installation whose program lies in programFolder: its parent when programFolder is
/// "bin" beside "share/varnel" (the installed layout ProgramDataFolder knows), else programFolder itself.
std::filesystem::path InstallationRoot(const std::filesystem::path& programFolder);

/// $XDG_RUNTIME_DIR when it is set and a writable folder; otherwise a folder "varnel-<uid>" of this user
/// only in the temp folder, or the temp folder itself when that cannot be made safely.
std::filesystem::path RuntimeFolder();

} // namespace platform
