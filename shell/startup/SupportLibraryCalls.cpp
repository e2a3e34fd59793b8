// The support library's calls: the update check at start-up, the update dialog and the About box.
#include "shell/startup/SupportLibraryCalls.h"

#include "platform/FileAccess.h"
#include "shell/startup/VarnelApplication.h"

#include <cstdio>
#include <system_error>

namespace support {

// Calls functions of a support library that is bound at run time: each is looked up by name just
// before use, and a missing one is skipped. The update calls do nothing in a batch run or while
// the library is closed, whereas the About box tries to open it. The free functions build the
// version list that the About box hands over before it is shown.
const char* const kCopyrightLine = "Copyright (C) 2026 the varnel developers";
const char* const kAuthorsText =
    "varnel sets melodies in four-part harmony and composes canons and fugues.\n\n"
    "Written by the varnel developers. The music is drawn in the Bravura font (SIL Open Font License); "
    "sound comes from FluidSynth.\n\n"
    "The example scores and the trained styles are derived from \"A digital edition of 370 J.S. Bach "
    "Chorales\", Copyright (C) 2009 Craig Stuart Sapp, licensed CC BY-NC-SA 4.0 "
    "(https://creativecommons.org/licenses/by-nc-sa/4.0).";

} // namespace support

namespace {

namespace fs = std::filesystem;

/// The function `name` of the library, as the type Fn; null when the library lacks it.
template <class Fn>
Fn Lookup(platform::SharedLibrary& library, const char* name) {
    // The cast checks nothing: Fn has to match the function's real signature, and callers test the
    // result for null before calling it.
    return reinterpret_cast<Fn>(library.Symbol(name));
}

std::string FormatVersion(unsigned a, unsigned b, unsigned c, unsigned d) {
    char text[64];
    // Four numbers of up to ten digits, three dots and the closing zero need 44 characters at
    // most, so 64 hold any version.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a, b, c, d);
    return text;
}

std::string FormatVersion(const platform::FileVersion& version) {
    return FormatVersion(version.part[0], version.part[1], version.part[2], version.part[3]);
}

} // namespace

platform::FileVersion GetFileVersion(const fs::path& path) {
    return platform::ReadFileVersion(path).value_or(platform::FileVersion{});
}

void AppendFileVersion(const fs::path& programFolder, const std::string& name, std::string& text) {
    const fs::path path = programFolder / name;
    std::error_code ec;
    // A file that is missing or unreadable gets no line at all, unlike the support library, which
    // is listed even when its version cannot be read.
    if (!fs::is_regular_file(path, ec) || !platform::MayRead(path)) {
        return;
    }
    text += "\r\n" + name + "\tVersion " + FormatVersion(GetFileVersion(path));
}

std::string ProgramVersionText() {
    return FormatVersion(platform::VarnelFileVersion());
}

std::string AboutFileVersionsText(const fs::path& programFolder, std::int32_t tuneLibraryVersion,
                                  const fs::path& supportLibraryPath) {
    // Made unsigned so that the shifts bring in no sign bits. The top byte comes first: 0x02010005
    // reads as 2.1.0.5.
    const auto v = static_cast<std::uint32_t>(tuneLibraryVersion);
    std::string text = "Programmdateien:\r\nvarnel\tVersion " + ProgramVersionText();
    text += "\r\nlibbrvtune.so\tVersion " +
            FormatVersion(v >> 24 & 0xFF, v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    text += "\r\nlibdorsk.so\tVersion " + FormatVersion(GetFileVersion(supportLibraryPath));
    AppendFileVersion(programFolder, "vandre", text);
    return text;
}

// ---- the application's calls ----

void VarnelApplication::CheckForUpdate(void* mainWindow) {
    if (modes_.batch || !supportLibrary_.IsOpen()) {
        return;
    }
    const auto setMainWindow = Lookup<support::SetMainWindowFn>(supportLibrary_, support::kSetMainWindow);
    if (setMainWindow == nullptr) {
        return;
    }
    // The window is handed over before the check, and without this function no check is made.
    setMainWindow(mainWindow);
    if (const auto check = Lookup<support::CheckUpdateFn>(supportLibrary_, support::kCheckUpdate)) {
        check(support::kProductCode, 0);
    }
}

void VarnelApplication::ShowUpdateDialog(void* mainWindow) {
    if (modes_.batch || !supportLibrary_.IsOpen()) {
        return;
    }
    const auto showDialog = Lookup<support::ShowUpdateDialogFn>(supportLibrary_, support::kShowUpdateDialog);
    const auto setMainWindow = Lookup<support::SetMainWindowFn>(supportLibrary_, support::kSetMainWindow);
    // Both functions are looked up before either is called, so a library lacking one of them is
    // left untouched.
    if (showDialog == nullptr || setMainWindow == nullptr) {
        return;
    }
    setMainWindow(mainWindow);
    showDialog(support::kProductCode, mainWindow);
}

void VarnelApplication::OnAppAbout(void* mainWindow) {
    if (modes_.batch) {
        return;
    }
    if (!supportLibrary_.IsOpen()) {
        // The path is kept in the member because the version list below reads the library's file
        // version from it.
        supportLibraryPath_ = (options_.programFolder / kSupportLibraryName).string();
        supportLibrary_.Open(supportLibraryPath_);
    }
    if (const auto set = Lookup<support::SetTextFn>(supportLibrary_, support::kSetCopyrightText)) {
        set(support::kCopyrightLine);
    }
    if (const auto set = Lookup<support::SetTextFn>(supportLibrary_, support::kSetCopyrightEx1)) {
        set("");
    }
    std::int32_t version = 0;
    std::int32_t build = 0;
    app_.GetBrvtune().GetVersion(&version, &build);
    // This string has to live until the box has been shown, since the library receives only a
    // pointer to its characters.
    const std::string text = AboutFileVersionsText(options_.programFolder, version, supportLibraryPath_);
    if (const auto set = Lookup<support::SetTextFn>(supportLibrary_, support::kSetFileVersionsText)) {
        set(text.c_str());
    }
    if (const auto show = Lookup<support::ShowInfoBoxFn>(supportLibrary_, support::kShowInfoBox)) {
        show(support::kAboutTitle, support::kAuthorsText, mainWindow);
    }
}
