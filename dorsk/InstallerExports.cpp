// The support library's exports for the update installer: program index, name, texts, backup folder.
//
// Texts and names pass as UTF-8 in buffers of fixed size: 256 bytes for names and texts, 260 for
// folder names. The library keeps no state beyond the calls but, for each thread, why its last request
// of a backup folder gave none; it never starts or downloads anything.
#include "platform/Version.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t kTextBuffer = 256;
constexpr std::size_t kPathBuffer = 260;
/// Backup folders one day may have: "varnel-Backup-<date>", then "-002" up to "-999".
constexpr int kBackupFoldersPerDay = 999;

// Keeps the version marker (platform/Version.h) in the library, so the installer can compare it.
[[gnu::used]] auto* const kKeepVersionMarker = &platform::VarnelFileVersion;

struct LibraryText {
    int id;
    const char* text;
};

// Only the texts the installer's own table lacks.
constexpr LibraryText kTexts[] = {
    {526, "Klicken Sie \"Beenden\", um %s wieder zu starten."},
    {527, "%s konnte nicht gestartet werden."},
    {542, "Die Online-Aktualisierung von %s wird rückgängig gemacht: die gesicherten Dateien werden "
          "zurückkopiert, hinzugefügte Dateien gelöscht."},
    {543, "Die Wiederherstellung wurde vollständig ausgeführt."},
    {544, "Die Wiederherstellung konnte nicht vollständig ausgeführt werden."},
    {547, "Das Element wurde zurückkopiert."},
    {548, "Nun werden die hinzugefügten Dateien und Ordner gelöscht."},
    {549, "Das Element \"%s\" konnte nicht gelöscht werden."},
    {550, "Das Element wurde gelöscht."},
    {552, "Die Wiederherstellung ist nicht erforderlich."},
    {553, "Protokoll in die Zwischenablage"},
};

/// Copies text into a buffer of `size` bytes, cut at a character boundary, always terminated.
void CopyText(char* buffer, std::size_t size, const char* text) {
    if (buffer == nullptr || size == 0) {
        return;
    }
    std::size_t length = std::strlen(text);
    if (length >= size) {
        length = size - 1;
        // Never cut inside a UTF-8 sequence.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

/// Today's date as YYYYMMDD, local time.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char day[16] = "00000000";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(day, sizeof day, "%Y%m%d", &local);
    }
    return day;
}

/// The name of the `run`-th backup folder of a day: "varnel-Backup-20260101", then
/// "varnel-Backup-20260101-002" and on, so that the names sort by day and, within a day, by run.
std::string BackupFolderName(const std::string& day, int run) {
    char number[16] = ""; // room for any int
    if (run > 1) {
        std::snprintf(number, sizeof number, "-%03d", run);
    }
    return "varnel-Backup-" + day + number;
}

/// The day's names that something in `base` has, by run (index 0 unused), and the highest run whose
/// name a folder has (a link, file or FIFO of such a name takes only its own name).
struct DayNames {
    std::vector<bool> taken = std::vector<bool>(kBackupFoldersPerDay + 1, false);
    int lastFolder = 0;
};

DayNames ReadDayNames(const std::filesystem::path& base, const std::string& day) {
    const std::string first = BackupFolderName(day, 1);
    DayNames names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(base, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        int run = name == first ? 1 : 0;
        const std::string digits = name.rfind(first + "-", 0) == 0 ? name.substr(first.size() + 1) : "";
        if (digits.size() == 3 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            run = std::stoi(digits);
        }
        if (run < 1 || run > kBackupFoldersPerDay) {
            continue;
        }
        names.taken[static_cast<std::size_t>(run)] = true;
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
            names.lastFolder = std::max(names.lastFolder, run);
        }
    }
    return names;
}

/// Makes a backup folder for the day's run in `base` and returns its name; empty, with `problem`
/// saying why, when none can be made. The names keep the order of the runs where they can: the first
/// free name after the day's last backup folder, else (that one is "-999") the first free name of the
/// day. Making the folder is what takes the name: it fails for a name that is there already, whatever
/// is there (also a folder another installer made a moment ago, which that installer keeps).
std::string ClaimBackupFolder(const std::filesystem::path& base, std::string& problem) {
    const std::string day = Today();
    const DayNames names = ReadDayNames(base, day);
    for (int step = 1; step <= kBackupFoldersPerDay; ++step) {
        const int run = (names.lastFolder + step - 1) % kBackupFoldersPerDay + 1;
        if (names.taken[static_cast<std::size_t>(run)]) {
            continue;
        }
        const std::string name = BackupFolderName(day, run);
        std::error_code ec;
        if (std::filesystem::create_directory(base / name, ec)) {
            return name;
        }
        // Without an error the name is an existing folder; a file, link or FIFO of that name takes it
        // too (made since the folder was read, by another installer, say).
        if (ec && ec != std::errc::file_exists) {
            problem = "der Ordner \"" + name + "\" lässt sich nicht anlegen (" + ec.message() + ")";
            return {};
        }
    }
    problem = "die Namen der Backup-Ordner dieses Tages, \"" + BackupFolderName(day, 1) + "\" bis \"" +
              BackupFolderName(day, kBackupFoldersPerDay) +
              "\", sind alle vergeben. Entfernen Sie dort, was unter diesen Namen nicht mehr gebraucht "
              "wird, oder installieren Sie morgen";
    return {};
}

/// Why the calling thread's last vandre_getbackupdirnameW gave no name; empty when it gave one.
thread_local std::string t_backupDirProblem;

} // namespace

extern "C" {

__attribute__((visibility("default"))) unsigned char setprogindex(int index) {
    return index >= 0 ? 1 : 0;
}

__attribute__((visibility("default"))) void getprogramnameW(char* buffer) {
    CopyText(buffer, kTextBuffer, "varnel");
}

__attribute__((visibility("default"))) void setlanguage(int /*language*/) {}

__attribute__((visibility("default"))) unsigned char getdllstringW(int id, char* buffer) {
    for (const LibraryText& entry : kTexts) {
        if (entry.id == id) {
            CopyText(buffer, kTextBuffer, entry.text);
            return 1;
        }
    }
    return 0;
}

__attribute__((visibility("default"))) unsigned char vandre_getbackupW(const char* /*productKey*/) {
    return 1;
}

// The installer hands in the folder its backup folders go into (an absolute path, which may be a short
// name of it such as /proc/self/fd/<n>); the answer, which replaces it, is the name of a new folder made
// there for this install run alone, or empty (vandre_getbackupdirproblemW then says why).
__attribute__((visibility("default"))) void vandre_getbackupdirnameW(char* buffer) {
    if (buffer == nullptr) {
        return;
    }
    t_backupDirProblem.clear();
    const std::filesystem::path base(std::string(buffer, ::strnlen(buffer, kPathBuffer)));
    std::string name;
    if (base.is_absolute()) {
        name = ClaimBackupFolder(base, t_backupDirProblem);
    } else {
        t_backupDirProblem = "der Ordner ist nicht mit vollständigem Pfad angegeben";
    }
    CopyText(buffer, kPathBuffer, name.c_str());
}

// Why this thread's last vandre_getbackupdirnameW gave no name, as a phrase the installer puts after
// the folder it names; empty when it gave one.
__attribute__((visibility("default"))) void vandre_getbackupdirproblemW(char* buffer) {
    CopyText(buffer, kTextBuffer, t_backupDirProblem.c_str());
}

__attribute__((visibility("default"))) void vandre_getbackinipathW(char* buffer) {
    CopyText(buffer, kPathBuffer, "");
}

__attribute__((visibility("default"))) void setvandredateW(const char* /*productKey*/) {}

__attribute__((visibility("default"))) void set_program_uninstallversion(int /*build*/, int /*cmFlag*/) {}

} // extern "C"
