// The hand-over of the open score to the notation program: finding the program, writing the score as a
// notation file and handing that to the program or starting it on the file.
#pragma once

#include "exchange/handover/NotationProgramWindows.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class CVarnelDoc;

namespace platform {
class KeyStore;
}

/// The key under which every installed version of the notation program has a subkey holding "ExePath"
/// (the program file) and "WndClass" (the class of its main window, may be missing).
inline constexpr std::string_view kNotationProgramKey = "Software\\brevant-software\\brevant";

/// The key stores searched, in this order: the user's (it stands for the user's part of a registry)
/// and the system's, which the program only reads. Either may be null.
struct NotationProgramRoots {
    const platform::KeyStore* user = nullptr;
    const platform::KeyStore* system = nullptr;
};

/// A key opened for reading: a store and the key's path in it.
struct RegistryKey {
    const platform::KeyStore* store = nullptr;
    std::string path;
};

/// The best version found so far while the stores are searched, and the most specific problem met:
/// level 1 the key cannot be opened, 2 no valid version, 3 "ExePath" unreadable, 4 blank, 5 no readable
/// file; a problem of a higher level replaces the text of a lower one.
struct NotationProgramSearch {
    double version = 0;
    std::string exePath;
    std::string windowClass;
    std::string errorText;
    int errorLevel = 0;
};

/// The version of a subkey name: it counts when it starts with a digit 1-9 and, cut before its first
/// "-" (one that is not the first character), holds only digits and "."; the version is that text read
/// as a number. Empty for a name that does not count.
std::optional<double> ParseNotationProgramVersion(std::string_view name);

/// Opens `path` (key names separated by backslashes) in the store one key at a time. 0 with the key,
/// or the error number (ENOENT) with `errorText` = string 61252 + the first key name that is missing.
int OpenRegistryPath(const platform::KeyStore* root, std::string_view path, RegistryKey& key,
                     std::string& errorText);

/// Looks at every version subkey of `versions` in stored order: the highest version above the best so
/// far whose "ExePath" names a readable regular file becomes the best, with its "WndClass"; the
/// problems on the way raise the search's error level (3 unreadable, 4 blank, 5 no such file), and a
/// key without any qualifying subkey gives level 2.
void ScanNotationProgramVersions(const RegistryKey& versions, NotationProgramSearch& search);

/// Searches the user's store and then the system's for the newest installed version. Returns its
/// program path, or, when none is usable, shows 61255 "Cannot start brevant" (error icon) followed by
/// "\r\n\r\n" and the most specific problem met, and returns an empty path.
std::string FindNotationProgram(const NotationProgramRoots& roots, std::string& windowClass, double& version);

/// The file name of the hand-over's notation file: the title without a final ".vrn" (any letter case),
/// "Temp" when nothing is left, made a bare file name when it is not one, and ".brvx".
std::string MakeHandOverFileName(std::string_view title);

/// Whether a child window's title (at most 99 characters of it are read) is exactly `sought`.
bool FindChildByTitleProc(const std::string& title, const std::string& sought);

/// Hands the file to a running program whose main window has the class: a version above 7.9 is asked
/// to close the document of the file name (code 0x000A; 0x0007 follows when it answers 0), an older one
/// has the child window titled with the file name closed; then code 0x0001 with the full path opens
/// the file, and an older version is brought to the front. False when no such window runs.
bool SendToNotationProgram(NotationProgramWindows& windows, const std::string& windowClass,
                           const std::filesystem::path& file, double version);

/// What the hand-over command works with.
struct NotationHandOverContext {
    NotationProgramRoots roots;
    NotationProgramWindows* windows = nullptr;
    std::filesystem::path userFolder;
};

/// The "Display in brevant" command: finds the program (or says why there is none), writes the score as
/// "<user folder>/_brevant/<title>.brvx" (with figured bass shown it asks 61276 whether soprano, alto
/// and tenor go on one staff; Cancel writes nothing) with the document's symbols flag (a file of that name
/// that an earlier hand-over did not write, or that changed since, is replaced only after Yes to 32878;
/// "<user folder>/_brevant/.handed-over" notes what the hand-over wrote), hands the file to
/// a running program, and otherwise starts the program detached on it: the argument vector [program,
/// file] in the user folder. A program that cannot be started shows 61255 with the reason.
void OnToBrevant(const CVarnelDoc& doc, const NotationHandOverContext& context);
