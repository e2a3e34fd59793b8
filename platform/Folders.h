// The folders the program works in: documents, program, program data, user and runtime folders.
#pragma once

#include "platform/FileNames.h"
#include "platform/WholeFile.h"

#include <filesystem>

namespace platform {

// Each getter looks afresh (environment and file system may change, tests point HOME and XDG_* elsewhere);
// callers that need a value for the whole run keep it themselves.

/// The user's documents folder: XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default
/// ~/.config) when it names an existing folder, else $HOME/Documents when it exists, else $HOME (taken from
/// the password database when HOME is not set). Empty when no home folder can be found.
std::filesystem::path DocumentsFolder();

/// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
/// Empty when no home folder can be found. Not created here.
std::filesystem::path ConfigFolder();
/// The folder of the running executable.
std::filesystem::path ProgramFolder();

/// Where the program's shipped data lives: <prefix>/share/varnel when the program runs installed
/// (bin/../share/varnel exists), the source tree's data/ folder when it runs from its build folder,
/// else the program folder.
std::filesystem::path ProgramDataFolder();

/// The documents folder's "varnel lumo 12", created when missing; the program folder when there is no
/// readable documents folder or the folder cannot be made.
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
