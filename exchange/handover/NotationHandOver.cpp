// The hand-over to the notation program: the version search in the key stores, the temporary notation
// file, the messages to a running program and the detached start.
#include "exchange/handover/NotationHandOver.h"

#include "document/CVarnelDoc.h"
#include "engine/netz/NetzText.h"
#include "exchange/notation/NotationWriter.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "platform/AsciiText.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/KeyStore.h"
#include "platform/ProcessStart.h"
#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int kCannotOpenKeyStringId = 61252;
constexpr int kNoValidVersionStringId = 61253;
constexpr int kCannotReadValueStringId = 61254;
constexpr int kCannotStartStringId = 61255;
constexpr int kBlankExePathStringId = 61256;
constexpr int kNotInstalledStringId = 61257;
constexpr int kProgramFileStringId = 61258;
constexpr int kFiguredBassQuestionStringId = 61276;
constexpr int kReplaceQuestionStringId = 32878;

constexpr std::size_t kMaxSubkeyName = 80;
constexpr std::size_t kMaxChildTitle = 99;
/// Versions above this one close the file's document by message; older ones by closing its window.
constexpr double kLastWindowClosingVersion = 7.9;
constexpr const char* kHandOverFolder = "_brevant";
constexpr std::string_view kDocumentExtension = ".vrn";
/// The record of the files the hand-over wrote in its folder, one line each: name, size, time of change.
constexpr const char* kHandOverRecord = ".handed-over";
constexpr std::size_t kMaxRecordBytes = 256u * 1024u;
constexpr std::size_t kMaxRecordLines = 200;

std::string Text(int id) {
    return LoadStringText(id);
}

/// Raises the search's problem to `level` with `text` when it is above the present one.
void Raise(NotationProgramSearch& search, int level, const std::string& text) {
    if (search.errorLevel < level) {
        search.errorText = text;
        search.errorLevel = level;
    }
}

bool IsReadableFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && platform::MayRead(path);
}

void ShowCannotStart(const std::string& reason) {
    std::string text = Text(kCannotStartStringId);
    if (!reason.empty()) {
        text += "\r\n\r\n" + reason;
    }
    ShowMessageBox(text, kMbIconStop, 0);
}

/// What tells a file the hand-over wrote from one written since: its size and time of last change, of a
/// regular file only (a link, a folder or anything else is never taken for the hand-over's own file).
std::optional<std::string> FileStamp(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    return std::to_string(size) + "\t" + std::to_string(time.time_since_epoch().count());
}

/// The record's lines as (file name, stamp); a record that cannot be read, or a line that is not of
/// that form, names nothing.
std::vector<std::pair<std::string, std::string>> ReadHandOverRecord(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> lines;
    const platform::FileReadResult record =
        platform::ReadWholeFile(folder / kHandOverRecord, kMaxRecordBytes);
    if (record.status != platform::FileReadResult::Status::kOk) {
        return lines;
    }
    std::istringstream in(record.bytes);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos && tab > 0 && line.find('\t', tab + 1) != std::string::npos) {
            lines.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
    }
    return lines;
}

/// Whether the file is the one an earlier hand-over wrote, unchanged since: only then is it replaced
/// without a question.
bool IsOwnHandOverFile(const std::filesystem::path& file) {
    const std::optional<std::string> stamp = FileStamp(file);
    if (!stamp) {
        return false;
    }
    const std::string name = file.filename().string();
    for (const auto& [recorded, recordedStamp] : ReadHandOverRecord(file.parent_path())) {
        if (recorded == name) {
            return recordedStamp == *stamp;
        }
    }
    return false;
}

/// Notes the file just written in the record (the newest first, the oldest lines dropped). A name that
/// a line could not hold is not noted: that file is asked about the next time. A failure to write the
/// record only costs that question too.
void RecordHandOverFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::optional<std::string> stamp = FileStamp(file);
    if (!stamp || name.find_first_of("\t\r\n") != std::string::npos) {
        return;
    }
    std::string text = name + "\t" + *stamp + "\n";
    std::size_t kept = 1;
    for (const auto& [recorded, recordedStamp] : ReadHandOverRecord(file.parent_path())) {
        if (recorded != name && kept++ < kMaxRecordLines) {
            text += recorded + "\t" + recordedStamp + "\n";
        }
    }
    platform::WriteFileAtomically(file.parent_path() / kHandOverRecord, text);
}

/// True when nothing but an earlier hand-over's own file is at the path, or when the user answers Yes
/// to replacing what is there (a score saved there from the notation program, a file of the user's).
bool MayWriteHandOverFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)) || IsOwnHandOverFile(file)) {
        return true;
    }
    return ShowMessageBox(file.string() + Text(kReplaceQuestionStringId), kMbYesNo, 0) == kIdYes;
}

std::string Join(std::string_view path, std::string_view name) {
    return path.empty() ? std::string(name) : std::string(path) + "\\" + std::string(name);
}

} // namespace

std::optional<double> ParseNotationProgramVersion(std::string_view name) {
    if (name.empty() || name.size() > kMaxSubkeyName || name.front() < '1' || name.front() > '9') {
        return std::nullopt;
    }
    if (const std::size_t dash = name.find('-'); dash != std::string_view::npos && dash > 0) {
        name = name.substr(0, dash);
    }
    for (const char c : name) {
        if ((c < '0' || c > '9') && c != '.') {
            return std::nullopt;
        }
    }
    return netztext::ParseFloat(name);
}

int OpenRegistryPath(const platform::KeyStore* root, std::string_view path, RegistryKey& key,
                     std::string& errorText) {
    key = RegistryKey{root, ""};
    while (!path.empty()) {
        const std::size_t separator = path.find('\\');
        const std::string_view name = path.substr(0, separator);
        const std::string next = Join(key.path, name);
        if (root == nullptr || name.empty() || !root->KeyExists(next)) {
            errorText = Text(kCannotOpenKeyStringId) + std::string(name);
            return ENOENT;
        }
        key.path = next;
        path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
    }
    return 0;
}

void ScanNotationProgramVersions(const RegistryKey& versions, NotationProgramSearch& search) {
    bool found = false;
    for (const std::string& name : versions.store->EnumerateSubkeys(versions.path)) {
        const std::optional<double> version = ParseNotationProgramVersion(name);
        if (!version || *version <= search.version) {
            continue;
        }
        const std::string key = Join(versions.path, name);
        if (!versions.store->KeyExists(key)) {
            continue;
        }
        found = true;
        const std::optional<std::string> exePath = versions.store->GetValue(key, "ExePath");
        if (!exePath) {
            Raise(search, 3, Text(kCannotReadValueStringId) + "ExePath");
        } else if (exePath->empty()) {
            Raise(search, 4, Text(kBlankExePathStringId));
        } else if (!IsReadableFile(*exePath)) {
            Raise(search, 5, Text(kProgramFileStringId) + "\r\n" + *exePath);
        } else {
            search.version = *version;
            search.exePath = *exePath;
            search.windowClass = versions.store->GetValue(key, "WndClass").value_or("");
        }
    }
    if (!found) {
        Raise(search, 2, Text(kNoValidVersionStringId));
    }
}

std::string FindNotationProgram(const NotationProgramRoots& roots, std::string& windowClass,
                                double& version) {
    NotationProgramSearch search;
    for (const platform::KeyStore* root : {roots.user, roots.system}) {
        RegistryKey key;
        std::string failure;
        if (OpenRegistryPath(root, kNotationProgramKey, key, failure) == 0) {
            ScanNotationProgramVersions(key, search);
        } else if (search.errorLevel < 1) {
            Raise(search, 1,
                  failure.find(": brevant") != std::string::npos ? Text(kNotInstalledStringId) : failure);
        }
    }
    if (search.version > 0 && !search.exePath.empty()) {
        windowClass = search.windowClass;
        version = search.version;
        return search.exePath;
    }
    ShowCannotStart(search.errorText);
    return {};
}

std::string MakeHandOverFileName(std::string_view title) {
    if (title.size() >= kDocumentExtension.size() &&
        platform::EqualsIgnoreAsciiCase(title.substr(title.size() - kDocumentExtension.size()),
                                        kDocumentExtension)) {
        title.remove_suffix(kDocumentExtension.size());
    }
    std::string name(title.empty() ? std::string_view("Temp") : title);
    if (!platform::IsBareFileName(name)) {
        name = platform::SanitizeFileName(name);
    }
    return name + ".brvx";
}

bool FindChildByTitleProc(const std::string& title, const std::string& sought) {
    return title.substr(0, kMaxChildTitle) == sought;
}

bool SendToNotationProgram(NotationProgramWindows& windows, const std::string& windowClass,
                           const std::filesystem::path& file, double version) {
    const NotationWindow window = windows.FindTopLevelWindow(windowClass);
    if (window == 0) {
        return false;
    }
    const std::string name = file.filename().string();
    const bool closesByMessage = version > kLastWindowClosingVersion;
    if (closesByMessage) {
        const std::string data = name + '\0';
        if (windows.SendCopyData(window, NotationMessageCode(kCloseDocumentCode), data) == 0) {
            windows.SendCopyData(window, NotationMessageCode(kAfterCloseCode), {});
        }
    } else {
        NotationWindow child = 0;
        windows.EnumerateChildWindows(window,
                                      [&child, &name](NotationWindow candidate, const std::string& title) {
                                          if (FindChildByTitleProc(title, name)) {
                                              child = candidate;
                                              return false;
                                          }
                                          return true;
                                      });
        if (child != 0) {
            windows.CloseAndWait(child);
        }
    }
    windows.SendCopyData(window, NotationMessageCode(kOpenFileCode), file.string() + '\0');
    if (!closesByMessage) {
        windows.BringToForeground(window);
    }
    return true;
}

void OnToBrevant(const CVarnelDoc& doc, const NotationHandOverContext& context) {
    std::string windowClass;
    double version = 0;
    const std::string program = FindNotationProgram(context.roots, windowClass, version);
    if (program.empty()) {
        return;
    }
    const std::filesystem::path folder = context.userFolder / kHandOverFolder;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path file = folder / MakeHandOverFileName(doc.GetTitle());
    bool threeOnOne = false;
    if (doc.GetFunktionDisplayMode() == CVarnelDoc::kFiguredBass) {
        const int answer = ShowMessageBoxId(kFiguredBassQuestionStringId, kMbYesNoCancel, 0);
        if (answer != kIdYes && answer != kIdNo) {
            return;
        }
        threeOnOne = answer == kIdYes;
    }
    if (!MayWriteHandOverFile(file)) {
        return;
    }
    // A file that could not be written has been reported by the writer. The program is not told: it
    // would open what an earlier hand-over of the same title left there.
    if (!ExportNotationFile(doc, file, threeOnOne, doc.GetExportChordDescription())) {
        return;
    }
    RecordHandOverFile(file);
    if (!windowClass.empty() && context.windows != nullptr &&
        SendToNotationProgram(*context.windows, windowClass, file, version)) {
        return;
    }
    std::string reason;
    if (!platform::StartDetachedProcess({program, file.string()}, context.userFolder, reason)) {
        ShowCannotStart(reason);
    }
}
