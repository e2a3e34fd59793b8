// The folders the program works in: documents, program, program data, user and runtime folders.
#include "platform/Folders.h"

#include "platform/FileNames.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Finds the folders by asking the environment, the password database, /proc/self/exe and the
// user-dirs.dirs file anew at each call, with no cache. HomeFolder and ConfigFolderOf lie
// underneath: the documents, desktop, configuration and key store paths are built on them, and
// ChooseUserFolder builds on DocumentsFolder and ProgramFolder. An empty path is the sign for
// "none" and is passed up, so callers test for it before joining a name to it. HOME is shared
// state: AnchorHomeFolder rewrites it and has to run before the getters if their results are to
// survive a change of working folder. ChooseUserFolder and RuntimeFolder may create a folder.
constexpr std::string_view kUserFolderName = "varnel lumo 12";
// 1,048,576 bytes, the limit ConfiguredUserDir hands to ReadWholeFile for user-dirs.dirs.
constexpr std::size_t kMaxUserDirsBytes = 1024 * 1024;

// An unset variable and an empty one both come back as an empty string, so callers need one test
// for both. The value is copied because a later setenv, such as AnchorHomeFolder's, may invalidate
// what getenv returned.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

/// Whether this process may use `path` as `mode` (R_OK, W_OK, X_OK) asks, with the rights it works with
/// (its effective ids and capabilities), not those it was started with; errno says why not.
bool MayUse(const fs::path& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// Follows links, so a link to a folder counts as one. Errors such as a missing path or a closed
// parent folder give false instead of an exception.
bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// Makes the path lexically normal and cuts the separator that may be left at its end: "/home/u/."
// becomes "/home/u/" and then "/home/u". The root "/" has no relative part and stays whole, and an
// empty path stays empty. Links are not resolved.
fs::path WithoutTrailingSeparator(fs::path path) {
    path = path.lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    return path;
}

// HOME wins whenever it is not empty, even if it is relative; the password database is asked only
// without it, and there an entry must be absolute. Empty when neither gives a folder.
fs::path HomeFolder() {
    const std::string home = EnvironmentValue("HOME");
    if (!home.empty()) {
        return WithoutTrailingSeparator(home);
    }
    // sysconf may return -1 for "no fixed limit"; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384u);
    // The strings of `entry` lie in `buffer`, so pw_dir is valid only as long as the buffer is.
    // The path returned is a copy.
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 alone is not enough: getpwuid_r also returns 0 when the user has no entry, and
    // leaves `found` null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return WithoutTrailingSeparator(found->pw_dir);
    }
    return {};
}

/// The value of one "<name>=..." line of user-dirs.dirs (name "XDG_DOCUMENTS_DIR" and the like), with
/// $HOME expanded; nothing for other lines.
std::optional<fs::path> UserDirEntry(std::string_view line, std::string_view kName, const fs::path& home) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    // Only a prefix is compared here. A longer name that begins with this one is turned away
    // below, where `="` must follow.
    if (line.substr(0, kName.size()) != kName) {
        return std::nullopt;
    }
    line.remove_prefix(kName.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    if (line.substr(0, 2) != "=\"") {
        return std::nullopt;
    }
    line.remove_prefix(2);
    std::string value;
    bool closed = false;
    // Collects the text up to the first quote that has no backslash before it. What follows the
    // closing quote, such as a comment or a carriage return, is not looked at.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            closed = true;
            break;
        }
        // The file is shell syntax: a backslash takes the next character literally.
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
        }
        value.push_back(line[i]);
    }
    // Without a closing quote the line is dropped, not taken as far as it goes.
    if (!closed) {
        return std::nullopt;
    }
    // $HOME counts only as a whole first component: "$HOME/Docs" with home "/home/u" gives
    // "/home/u/Docs" (5 is the length of "$HOME"), while "$HOMES/Docs" falls through and is
    // refused as not absolute.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
        if (home.empty()) {
            return std::nullopt;
        }
        return WithoutTrailingSeparator(home.string() + value.substr(5));
    }
    if (!value.empty() && value.front() == '/') {
        return WithoutTrailingSeparator(value);
    }
    return std::nullopt;
}

/// $XDG_CONFIG_HOME when it is absolute, else home/.config; empty without a home folder.
fs::path ConfigFolderOf(const fs::path& home) {
    // An unset or empty variable makes an empty path, which is not absolute, so it takes the same
    // way as a relative one: on to home/.config.
    const fs::path config = EnvironmentValue("XDG_CONFIG_HOME");
    if (config.is_absolute()) {
        return WithoutTrailingSeparator(config);
    }
    return home.empty() ? fs::path() : home / ".config";
}

/// The folder user-dirs.dirs names (`name` "XDG_DOCUMENTS_DIR" and the like); as in a shell that reads
/// the file, the last line wins.
std::optional<fs::path> ConfiguredUserDir(std::string_view name, const fs::path& home) {
    const fs::path config = ConfigFolderOf(home);
    if (config.empty()) {
        return std::nullopt;
    }
    // Any status but kOk counts as "nothing configured", and the callers go on to their default
    // folders.
    const FileReadResult read = ReadWholeFile(config / "user-dirs.dirs", kMaxUserDirsBytes);
    if (read.status != FileReadResult::Status::kOk) {
        return std::nullopt;
    }
    std::optional<fs::path> found;
    // A view into `read`, which has to outlive the loop. The entries found are paths with their
    // own storage.
    std::string_view text = read.bytes;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        // A line that gives no entry leaves the earlier find in place, so a malformed later line
        // for the same name does not undo a good one. Without a line feed `lf` is npos, and substr
        // then takes the whole rest.
        if (auto entry = UserDirEntry(text.substr(0, lf), name, home)) {
            found = std::move(entry);
        }
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    return found;
}

/// The absolute folders of a colon-separated list, or the defaults when it names none.
std::vector<fs::path> AbsoluteFolderList(const std::string& list, std::vector<fs::path> defaults) {
    std::vector<fs::path> folders;
    std::string_view rest = list;
    // "/a/::rel:/b" gives "/a" and "/b": the empty and the relative element are not absolute and
    // are skipped. The order of the list is kept.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const fs::path entry = std::string(rest.substr(0, colon));
        if (entry.is_absolute()) {
            folders.push_back(WithoutTrailingSeparator(entry));
        }
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    }
    return folders.empty() ? defaults : folders;
}

/// True when path lies inside folder, after both are made canonical.
bool IsInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path canonicalPath = fs::weakly_canonical(path, ec);
    const fs::path canonicalFolder = fs::weakly_canonical(folder, ec);
    if (ec || canonicalFolder.empty()) {
        return false;
    }
    // Compares whole components, not characters, so "/b/bin" lies inside "/b" but "/bx" does not.
    // A folder counts as inside itself.
    auto pathIt = canonicalPath.begin();
    for (auto folderIt = canonicalFolder.begin(); folderIt != canonicalFolder.end(); ++folderIt, ++pathIt) {
        if (folderIt->empty() && std::next(folderIt) == canonicalFolder.end()) {
            break; // a trailing separator of the folder
        }
        if (pathIt == canonicalPath.end() || *pathIt != *folderIt) {
            return false;
        }
    }
    return true;
}

/// A folder of this user only, usable for lock and switch files when there is no runtime folder.
std::optional<fs::path> PrivateTempFolder(const fs::path& temp) {
    // The user id in the name keeps users of one temp folder apart: user 1000 gets "varnel-1000".
    const fs::path folder = temp / ("varnel-" + std::to_string(::getuid()));
    ::mkdir(folder.c_str(), 0700);
    // The result of mkdir is not looked at, since the folder may be there from an earlier run;
    // what counts is what lies there now. It must be a real folder, owned by this user, with no
    // rights for group or others: 0755 & 077 leaves 055 and is refused, 0700 & 077 leaves 0.
    struct stat info {};
    // lstat, so that a link planted by someone else is not followed.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return folder;
}

} // namespace

// Needed because HomeFolder passes a relative HOME on as it is. With HOME "u" and a start in
// "/srv", HOME becomes "/srv/u".
void AnchorHomeFolder() {
    const fs::path home = EnvironmentValue("HOME");
    if (home.empty() || home.is_absolute()) {
        return;
    }
    // Without a known current folder there is nothing to anchor to, and HOME stays relative.
    std::error_code ec;
    const fs::path start = fs::current_path(ec);
    if (ec || start.empty()) {
        return;
    }
    ::setenv("HOME", WithoutTrailingSeparator(start / home).c_str(), 1);
}

// A configured folder that does not exist is passed over rather than created. The last resort,
// home itself, is returned without a look at whether it exists; ChooseUserFolder checks that.
fs::path DocumentsFolder() {
    const fs::path home = HomeFolder();
    if (std::optional<fs::path> configured = ConfiguredUserDir("XDG_DOCUMENTS_DIR", home);
        configured && IsFolder(*configured)) {
        return *configured;
    }
    if (!home.empty() && IsFolder(home / "Documents")) {
        return home / "Documents";
    }
    return home;
}

fs::path ConfigFolder() {
    return ConfigFolderOf(HomeFolder());
}

// The link in /proc holds the executable's resolved path, so a start through a link elsewhere
// still finds the real folder. If it cannot be read, the current folder stands in.
fs::path ProgramFolder() {
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && executable.has_parent_path()) {
        return executable.parent_path();
    }
    return fs::current_path(ec);
}

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : executable;
}

// Unlike DocumentsFolder it does not fall back to the home folder, so callers must expect an empty
// path.
fs::path DesktopFolder() {
    const fs::path home = HomeFolder();
    if (std::optional<fs::path> configured = ConfiguredUserDir("XDG_DESKTOP_DIR", home);
        configured && IsFolder(*configured)) {
        return *configured;
    }
    if (!home.empty() && IsFolder(home / "Desktop")) {
        return home / "Desktop";
    }
    return {};
}

// The home folder is looked up only when XDG_DATA_HOME is of no use. The path returned need not
// exist.
fs::path DataHomeFolder() {
    const fs::path data = EnvironmentValue("XDG_DATA_HOME");
    if (data.is_absolute()) {
        return WithoutTrailingSeparator(data);
    }
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / ".local" / "share";
}

std::vector<fs::path> DataFolders() {
    return AbsoluteFolderList(EnvironmentValue("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
}

std::vector<fs::path> ConfigFolders() {
    return AbsoluteFolderList(EnvironmentValue("XDG_CONFIG_DIRS"), {"/etc/xdg"});
}

// The installed layout is tried first, so it also wins for a program in the build folder. A
// program in "/opt/v/bin" looks for "/opt/v/share/varnel"; the ".." is removed by text alone.
fs::path ProgramDataFolder() {
    const fs::path program = ProgramFolder();
    const fs::path installed = (program / ".." / "share" / "varnel").lexically_normal();
    if (IsFolder(installed)) {
        return WithoutTrailingSeparator(installed);
    }
    // Both folders are compiled in. The source data is used only if the program itself lies inside
    // the build folder, so a copy started elsewhere on the same machine does not pick it up.
    const fs::path sourceData = fs::path(VARNEL_SOURCE_DIR) / "data";
    if (IsInside(program, VARNEL_BINARY_DIR) && IsFolder(sourceData)) {
        return sourceData;
    }
    return program;
}

// Starts with the program folder as the answer and replaces it only after the user folder has
// passed the checks for reading. Each early return thus leaves the program folder in `folder` and
// a reason in `problem`.
UserFolderChoice ChooseUserFolder() {
    UserFolderChoice choice{ProgramFolder(), {}, {}};
    const fs::path documents = DocumentsFolder();
    if (documents.empty()) {
        choice.problem = "there is no home folder";
        return choice;
    }
    choice.wanted = documents / kUserFolderName;
    struct stat info {};
    // The documents folder is checked before anything is made in it, so that the reason names that
    // folder and not just a failed mkdir. stat follows links, so a link to a folder will do.
    if (::stat(documents.c_str(), &info) != 0) {
        choice.problem = QuotedPath(documents) + " cannot be reached (" + std::strerror(errno) + ")";
        return choice;
    }
    if (!S_ISDIR(info.st_mode)) {
        choice.problem = QuotedPath(documents) + " is no folder";
        return choice;
    }
    // X_OK is the right to reach entries by name, R_OK to list them. Writing is not asked for
    // here, since a user folder that already exists may be usable without it.
    if (!MayUse(documents, R_OK | X_OK)) {
        choice.problem = QuotedPath(documents) + " cannot be read (" + std::strerror(errno) + ")";
        return choice;
    }
    // EEXIST is the normal case from the second run on. It is also what mkdir reports when a plain
    // file has the name, which the stat below sorts out.
    if (::mkdir(choice.wanted.c_str(), 0777) != 0 && errno != EEXIST) {
        choice.problem = std::string("it cannot be made (") + std::strerror(errno) + ")";
        return choice;
    }
    if (::stat(choice.wanted.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        choice.problem = "it is no folder";
        return choice;
    }
    if (!MayUse(choice.wanted, R_OK | X_OK)) {
        choice.problem = std::string("it cannot be read (") + std::strerror(errno) + ")";
        return choice;
    }
    // From here on the user folder is the answer, even if the last check sets `problem`. A caller
    // that wants to know whether the fallback is in use must therefore compare `folder` with
    // `wanted`, not test `problem`.
    choice.folder = choice.wanted;
    if (!MayUse(choice.wanted, W_OK)) {
        choice.problem = std::string("it cannot be written (") + std::strerror(errno) + ")";
    }
    return choice;
}

// Runs all of ChooseUserFolder at every call, including the mkdir, and drops the reason.
fs::path UserFolder() {
    return ChooseUserFolder().folder;
}

// An empty configuration folder must be caught first: joined to it, "varnel/registry.ini" would be
// a relative path and point into the working folder.
fs::path RegistryFile() {
    const fs::path config = ConfigFolder();
    return config.empty() ? fs::path() : WithoutTrailingSeparator(config) / "varnel" / "registry.ini";
}

fs::path SystemRegistryFile() {
    return "/etc/xdg/varnel/registry.ini";
}

// The trailing separator has to go before the test, because filename() of "/opt/v/bin/" is empty.
// "/opt/v/bin" gives "/opt/v" if "/opt/v/share/varnel" is a folder, else "/opt/v/bin" itself.
fs::path InstallationRoot(const fs::path& programFolder) {
    const fs::path folder = WithoutTrailingSeparator(programFolder);
    if (folder.filename() == "bin" && IsFolder(folder.parent_path() / "share" / "varnel")) {
        return folder.parent_path();
    }
    return folder;
}

fs::path RuntimeFolder() {
    const fs::path runtime = EnvironmentValue("XDG_RUNTIME_DIR");
    if (runtime.is_absolute() && IsFolder(runtime) && ::access(runtime.c_str(), W_OK | X_OK) == 0) {
        return WithoutTrailingSeparator(runtime);
    }
    // temp_directory_path goes by variables such as TMPDIR and fails when the path is no folder;
    // "/tmp" is used then.
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec || temp.empty()) {
        temp = "/tmp";
    }
    temp = WithoutTrailingSeparator(temp);
    // If the private folder is refused, the shared temp folder itself is returned, so callers
    // cannot count on being alone in it.
    return PrivateTempFolder(temp).value_or(temp);
}

} // namespace platform
