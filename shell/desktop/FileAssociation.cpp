// The program's place on a freedesktop desktop: ".vrn" scores opened with varnel, and a launcher on the
// desktop.
#include "shell/desktop/FileAssociation.h"

#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/ProcessStart.h"
#include "platform/WholeFile.h"

#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// LinkFileTypeForUser and CreateShortcut write this group as the literal "[Desktop Entry]"; both
// spellings must stay equal, or the program no longer recognizes its own entry.
constexpr const char* kEntryGroup = "Desktop Entry";
constexpr const char* kDefaultsGroup = "Default Applications";
/// MIME packages larger than this are not ours to read (the system's own list is a few MiB).
constexpr std::size_t kMaxPackageBytes = 16u * 1024u * 1024u;
/// A folder of MIME packages is read up to this many files.
constexpr int kMaxPackages = 4096;
// Octal, as the leading 0 says: the owner may also write, everyone may read and execute.
constexpr unsigned kLauncherMode = 0755;

// The error-code overload turns a missing or unreadable path into false instead of an exception. A
// symbolic link to a regular file counts as a file.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

/// The desktop-entry string escape of a value (backslashes, line breaks, tabs).
std::string EscapeValue(std::string_view text) {
    std::string escaped;
    // One pass over the input, so a backslash added by an escape is never escaped again: a line
    // break becomes the two characters \n, not \\n.
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

/// The ids of a list value "a.desktop;b.desktop;".
std::vector<std::string> SplitIds(const std::string& value) {
    std::vector<std::string> ids;
    std::string_view rest = value;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        // Without a semicolon the position is npos and substr takes all that is left, so the last
        // id needs no closing semicolon. Empty pieces are dropped below: "a.desktop; ;b.desktop"
        // gives two ids.
        std::string_view id = rest.substr(0, semicolon);
        while (!id.empty() && id.front() == ' ') {
            id.remove_prefix(1);
        }
        while (!id.empty() && id.back() == ' ') {
            id.remove_suffix(1);
        }
        if (!id.empty()) {
            ids.emplace_back(id);
        }
        // The npos case must be handled apart: npos + 1 wraps to 0, nothing would be removed and
        // the loop would never end.
        rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
    }
    return ids;
}

/// A desktop id names a file of "applications/" directly; ids never reach outside it.
bool IsPlainId(const std::string& id) {
    // The id comes from a list file and is joined to a folder path. An id starting with "/" would
    // replace that folder altogether, and ".." would climb out of it.
    return !id.empty() && id.find('/') == std::string::npos && id != "." && id != "..";
}

/// Whether the MIME package declares our type with our pattern.
bool DeclaresType(const fs::path& package) {
    const platform::FileReadResult read = platform::ReadWholeFile(package, kMaxPackageBytes);
    // The byte search spares the XML parser every package that does not mention the type. A
    // package over the size limit comes back as an error and counts as not declaring it.
    if (read.status != platform::FileReadResult::Status::kOk ||
        read.bytes.find(FileAssociation::kMimeType) == std::string::npos) {
        return false;
    }
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(read.bytes);
    if (!root) {
        return false;
    }
    for (const XMLNode* type : root->FindChildren("mime-type")) {
        const std::string* name = type->GetAttribute("type");
        // The byte search also hits longer names that merely start with our type, so the attribute
        // is compared in full here.
        if (name == nullptr || *name != FileAssociation::kMimeType) {
            continue;
        }
        for (const XMLNode* glob : type->FindChildren("glob")) {
            const std::string* pattern = glob->GetAttribute("pattern");
            if (pattern != nullptr && *pattern == FileAssociation::kPattern) {
                return true;
            }
        }
    }
    return false;
}

bool Save(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    // The folder must exist first, because the temporary file is made beside the target. The error
    // is dropped on purpose: if the folder is still missing, the write fails and reports it.
    fs::create_directories(file.parent_path(), ec);
    return platform::WriteFileAtomically(file, bytes);
}

} // namespace

// ---- folders ----

DesktopFolders DesktopFolders::FromEnvironment() {
    DesktopFolders folders;
    folders.dataHome = platform::DataHomeFolder();
    folders.dataDirs = platform::DataFolders();
    folders.configHome = platform::ConfigFolder();
    folders.configDirs = platform::ConfigFolders();
    folders.desktop = platform::DesktopFolder();
    return folders;
}

std::vector<fs::path> DesktopFolders::UserMimeAppsLists() const {
    std::vector<fs::path> lists;
    // An empty base folder is skipped, since joining to it would give a path relative to the
    // current directory.
    if (!configHome.empty()) {
        lists.push_back(configHome / "mimeapps.list");
    }
    if (!dataHome.empty()) {
        lists.push_back(dataHome / "applications" / "mimeapps.list");
    }
    return lists;
}

std::vector<fs::path> DesktopFolders::SystemMimeAppsLists() const {
    std::vector<fs::path> lists;
    // All configuration folders come before all data folders; DefaultApplication stops at the
    // first usable entry, so this order decides which default wins.
    for (const fs::path& folder : configDirs) {
        lists.push_back(folder / "mimeapps.list");
    }
    for (const fs::path& folder : dataDirs) {
        lists.push_back(folder / "applications" / "mimeapps.list");
    }
    return lists;
}

std::vector<fs::path> DesktopFolders::AllDataFolders() const {
    std::vector<fs::path> folders;
    // The user's folder goes first so that FindDesktopEntry lets a user's entry hide a system
    // entry with the same id.
    if (!dataHome.empty()) {
        folders.push_back(dataHome);
    }
    folders.insert(folders.end(), dataDirs.begin(), dataDirs.end());
    return folders;
}

// ---- the association ----

std::string DesktopExecCommand(const fs::path& program, const std::string& arguments) {
    std::string command = "\"";
    for (const char c : program.string()) {
        // Plain char may be signed; without the cast the bytes of a non-ASCII UTF-8 path would be
        // negative, fall below 0x20 and make the path look invalid.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return {};
        }
        if (c == '\\') {
            // Escaped for the quoted argument, and each backslash again for the string value.
            command += "\\\\\\\\";
        } else if (c == '"' || c == '`' || c == '$') {
            // Two backslashes reach the file: reading the string value leaves one, and that one
            // escapes the character inside the quotes. A path /a$b is written as "/a\\$b".
            command += "\\\\";
            command += c;
        } else if (c == '%') {
            command += "%%";
        } else {
            command += c;
        }
    }
    command += '"';
    // Arguments are appended unescaped, so that "%f" keeps its meaning as a field code; a percent
    // sign in the path was doubled above and stays literal.
    if (!arguments.empty()) {
        command += ' ' + arguments;
    }
    return command;
}

FileAssociation::FileAssociation(fs::path executable, DesktopFolders folders, bool runDatabaseTools)
    : executable_(std::move(executable)), folders_(std::move(folders)), runDatabaseTools_(runDatabaseTools) {}

std::string FileAssociation::OpenCommand() const {
    return DesktopExecCommand(executable_, "%f");
}

fs::path FileAssociation::IconPath() const {
    return folders_.dataHome / "icons" / "hicolor" / "256x256" / "apps" / "varnel.png";
}

bool FileAssociation::IsMimeTypeKnown() const {
    for (const fs::path& data : folders_.AllDataFolders()) {
        // The error code and the count start anew for each data folder, so one that is missing or
        // unreadable does not end the search. The count covers every directory entry, not just the
        // XML files.
        std::error_code ec;
        int count = 0;
        for (fs::directory_iterator it(data / "mime" / "packages", ec), end;
             !ec && it != end && count < kMaxPackages; it.increment(ec), ++count) {
            if (it->path().extension() == ".xml" && IsFile(it->path()) && DeclaresType(it->path())) {
                return true;
            }
        }
    }
    return false;
}

fs::path FileAssociation::FindDesktopEntry(const std::string& id) const {
    if (!IsPlainId(id)) {
        return {};
    }
    // The first folder holding a regular file of this name decides, even when its entry is hidden;
    // later folders are then not consulted.
    for (const fs::path& data : folders_.AllDataFolders()) {
        const fs::path entry = data / "applications" / id;
        if (IsFile(entry)) {
            // An entry marked hidden counts as deleted, also for the folders after it.
            const std::string hidden = platform::GetProfileString(entry, kEntryGroup, "Hidden", "false");
            return hidden == "true" ? fs::path() : entry;
        }
    }
    return {};
}

fs::path FileAssociation::DefaultApplication(const std::vector<fs::path>& mimeAppsLists) const {
    for (const fs::path& list : mimeAppsLists) {
        const std::string value = platform::GetProfileString(list, kDefaultsGroup, kMimeType, "");
        // Ids without an installed entry are passed over: for "gone.desktop;varnel.desktop;" with
        // no file for the first, the second is returned. A list without the key yields no ids and
        // the next list is tried.
        for (const std::string& id : SplitIds(value)) {
            if (fs::path entry = FindDesktopEntry(id); !entry.empty()) {
                return entry;
            }
        }
    }
    return {};
}

bool FileAssociation::IsFileTypeLinkedIn(const std::vector<fs::path>& mimeAppsLists) const {
    const std::string command = OpenCommand();
    // Needed before the comparison: an entry without Exec reads as "", which would equal an empty
    // command and pass as linked.
    if (command.empty()) {
        return false;
    }
    const fs::path entry = DefaultApplication(mimeAppsLists);
    // An entry that starts a copy of the program at another path does not count as linked. The
    // package scan comes last because it may read and parse many files.
    if (entry.empty() || platform::GetProfileString(entry, kEntryGroup, "Exec", "") != command) {
        return false;
    }
    return IsMimeTypeKnown();
}

bool FileAssociation::LinkFileTypeForUser(const std::string& iconPng) const {
    const std::string command = OpenCommand();
    // Checked before anything is written, so a missing base folder leaves no half-made
    // association. A later failure does leave the files written up to then.
    if (command.empty() || folders_.dataHome.empty() || folders_.configHome.empty()) {
        return false;
    }
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        std::string(kMimeType) +
        "\">\n"
        "    <comment>Varnel Document</comment>\n"
        "    <glob pattern=\"" +
        std::string(kPattern) +
        "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    if (!Save(folders_.dataHome / "mime" / "packages" / "varnel.xml", package)) {
        return false;
    }
    // A failed icon does not stop the linking; the Icon line is just left out of the entry.
    std::string icon = SaveIcon(iconPng);
    if (!icon.empty()) {
        icon = "Icon=" + EscapeValue(icon) + "\n";
    }
    // The command goes in as it is: DesktopExecCommand has already escaped it for the string
    // value, and EscapeValue would double its backslashes again.
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=varnel\n"
                              "Comment=Varnel Document\n"
                              "Exec=" +
                              command + "\n" + icon + "MimeType=" + std::string(kMimeType) +
                              ";\n"
                              "Terminal=false\n"
                              "Categories=Audio;Music;\n";
    if (!Save(folders_.dataHome / "applications" / kDesktopId, entry)) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(folders_.configHome, ec);
    // Written last, so the default never names an entry that could not be saved. This list is also
    // the first one UserMimeAppsLists gives, so it is found before the one in the data folder.
    if (!platform::WriteProfileString(folders_.configHome / "mimeapps.list", kDefaultsGroup, kMimeType,
                                      std::string(kDesktopId) + ";")) {
        return false;
    }
    if (runDatabaseTools_) {
        RunDatabaseTools();
    }
    return true;
}

void FileAssociation::RunDatabaseTools() const {
    // The desktop's caches follow the new files; without the tools the files still take effect where the
    // desktop reads them directly, so a failure here is not reported.
    const struct {
        const char* program;
        fs::path folder;
    } tools[] = {{"update-mime-database", folders_.dataHome / "mime"},
                 {"update-desktop-database", folders_.dataHome / "applications"}};
    for (const auto& tool : tools) {
        // A tool that is not installed gives an empty path and is skipped; the other one still
        // runs.
        const fs::path program = platform::FindProgramOnPath(tool.program);
        std::string error;
        if (!program.empty()) {
            platform::StartDetachedProcess({program.string(), tool.folder.string()}, folders_.dataHome,
                                           error);
        }
    }
}

// ---- the launcher on the desktop ----

bool FileAssociation::HasDesktopIcon() const {
    // Tests the file name alone, not the content. Without a desktop folder the answer is false,
    // which is why AskFileAssociation checks GetDesktopFolder first.
    return !folders_.desktop.empty() && IsFile(folders_.desktop / (std::string(kShortcutName) + ".desktop"));
}

std::string FileAssociation::SaveIcon(const std::string& iconPng) const {
    // The tests run left to right, so nothing is written without image bytes or without a data
    // folder, where IconPath would be relative.
    if (iconPng.empty() || folders_.dataHome.empty() || !Save(IconPath(), iconPng)) {
        return {};
    }
    return IconPath().string();
}

bool FileAssociation::CreateDesktopIcon(const std::string& iconPng) const {
    if (folders_.desktop.empty()) {
        return false;
    }
    // The icon is saved before the launcher that names it. The file name built below must match
    // the one HasDesktopIcon looks for, or the user would be asked again.
    const std::string icon = SaveIcon(iconPng);
    return CreateShortcut(executable_, "varnel", folders_.desktop / (std::string(kShortcutName) + ".desktop"),
                          kShortcutName, icon);
}

bool FileAssociation::CreateShortcut(const fs::path& target, const std::string& description,
                                     const fs::path& linkPath, const std::string& name,
                                     const std::string& icon) {
    const std::string command = DesktopExecCommand(target, "");
    if (command.empty()) {
        return false;
    }
    // Name and description are escaped so that a line break in them cannot start a new key line in
    // the launcher.
    std::string launcher = "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=" +
                           EscapeValue(name) +
                           "\n"
                           "Comment=" +
                           EscapeValue(description) +
                           "\n"
                           "Exec=" +
                           command + "\n";
    if (!icon.empty()) {
        launcher += "Icon=" + EscapeValue(icon) + "\n";
    }
    launcher += "Terminal=false\n";
    return platform::WriteFileAtomicallyWithMode(linkPath, launcher, kLauncherMode);
}
