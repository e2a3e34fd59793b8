// The support library's functions the program calls by name: the update check, the update dialog and
// the About box, with the version texts the About box shows.
#pragma once

#include "platform/Version.h"

#include <cstdint>
#include <filesystem>
#include <string>

/// The support library's functions as the program calls them (looked up by these names).
namespace support {

using SetMainWindowFn = void (*)(void* window);
using CheckUpdateFn = std::int32_t (*)(std::int32_t product, std::int32_t flags);
using ShowUpdateDialogFn = std::int32_t (*)(std::int32_t product, void* window);
using SetTextFn = void (*)(const char* text);
using ShowInfoBoxFn = void (*)(const char* title, const char* authors, void* window);

inline constexpr const char* kSetMainWindow = "setmainwindow";
inline constexpr const char* kCheckUpdate = "vandre_checkupdate_ex";
inline constexpr const char* kShowUpdateDialog = "vandre_showdlg";
inline constexpr const char* kSetCopyrightText = "info_setcopyrighttext";
inline constexpr const char* kSetCopyrightEx1 = "info_setcopyrightex1";
inline constexpr const char* kSetFileVersionsText = "info_setfileversionstext";
inline constexpr const char* kShowInfoBox = "showinfobox";

/// The product code of the update functions (the decimal value of "08").
inline constexpr std::int32_t kProductCode = 8;

/// The About box's title, copyright line and authors' text.
inline constexpr const char* kAboutTitle = "varnel lumo 12.0 - 08";
extern const char* const kCopyrightLine;
extern const char* const kAuthorsText;

} // namespace support

/// The version a binary carries (its version marker); 0.0.0.0 when the file cannot be read or holds
/// none.
platform::FileVersion GetFileVersion(const std::filesystem::path& path);

/// When programFolder/name exists and is readable, appends "\r\n<name>\tVersion a.b.c.d" with its version
/// to `text`; nothing otherwise.
void AppendFileVersion(const std::filesystem::path& programFolder, const std::string& name,
                       std::string& text);

/// The program's own version text, its four numbers joined by "." (12.0.8.0).
std::string ProgramVersionText();

/// The About box's list of the program's files: "Programmdateien:", then varnel with the program's
/// version, libbrvtune.so with the playback library's version (its four bytes highest first, 0.0.0.0
/// without the library), libdorsk.so with the support library's file version, then vandre when it lies in
/// the program folder. Lines end in CR LF, a tab separates name and version.
std::string AboutFileVersionsText(const std::filesystem::path& programFolder, std::int32_t tuneLibraryVersion,
                                  const std::filesystem::path& supportLibraryPath);
