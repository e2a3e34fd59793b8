// The support library's exports for the update installer: program index, name, texts, backup folder.
//
// Texts and names pass as UTF-8 in buffers of fixed size: 256 bytes for names and texts, 260 for
// folder names. The library keeps no state beyond the calls; it never starts or downloads anything.
#include "platform/Version.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr std::size_t kTextBuffer = 256;
constexpr std::size_t kPathBuffer = 260;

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

__attribute__((visibility("default"))) void vandre_getbackupdirnameW(char* buffer) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char name[64] = "varnel-Backup-00000000";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(name, sizeof name, "varnel-Backup-%Y%m%d", &local);
    }
    CopyText(buffer, kPathBuffer, name);
}

__attribute__((visibility("default"))) void vandre_getbackinipathW(char* buffer) {
    CopyText(buffer, kPathBuffer, "");
}

__attribute__((visibility("default"))) void setvandredateW(const char* /*productKey*/) {}

__attribute__((visibility("default"))) void set_program_uninstallversion(int /*build*/, int /*cmFlag*/) {}

} // extern "C"
