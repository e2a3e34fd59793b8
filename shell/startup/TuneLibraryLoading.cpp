// Where the playback library is found, and how the start-up loads it.
#include "shell/startup/TuneLibraryLoading.h"

#include "model/app/CVarnelApp.h"
#include "model/app/StringTable.h"
#include "model/log/Log.h"
#include "shell/help/HelpTopics.h"

#include <system_error>

namespace {

namespace fs = std::filesystem;

// Picks the playback library's file from two candidate paths, loads it into the application's
// Brvtune object and reports the outcome to the log and, on failure, to the caller's callback as
// well.
constexpr const char* kLogTag = "VNL";
constexpr int kIdsLoadFailed = 61269;
/// Playback libraries are started with this parameter.
constexpr std::int32_t kStartParameter = 10;

void Log(const std::string& text) {
    LogWrite(kLogTag, 2, "", 0, text.c_str(), false);
}

// The error_code overload does not throw on a failed query, so a missing or unreachable path
// counts as no file.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

fs::path FindLibraryFile(const fs::path& programFolder, std::string_view fileName,
                         std::string_view fallback) {
    const fs::path primary = (programFolder / fileName).lexically_normal();
    if (IsFile(primary)) {
        return primary;
    }
    // Normalising is purely textual: with programFolder /opt/varnel, ../brvtune/libbrvtune.so
    // becomes /opt/brvtune/libbrvtune.so, without resolving symbolic links.
    const fs::path second = (programFolder / fallback).lexically_normal();
    return IsFile(second) ? second : primary;
}

bool LoadTuneLibrary(CVarnelApp& app, const fs::path& programFolder, const fs::path& helpFolder,
                     const std::function<void(const std::string&)>& showMessage) {
    // FindLibraryFile only joins and normalises, so its result is absolute only because the folder
    // is made absolute here.
    const fs::path path =
        FindLibraryFile(fs::absolute(programFolder), kTuneLibraryName, kTuneLibraryFallback);
    Brvtune& brvtune = app.GetBrvtune();
    if (brvtune.Load(path, kStartParameter) != 0) {
        const std::string message = std::string(LoadStringText(kIdsLoadFailed)) + brvtune.GetLoadError();
        // Calling an empty std::function would throw; without a callback the failure is still
        // logged.
        if (showMessage) {
            showMessage(message);
        }
        Log("Brvtune load failed: " + message);
        Log("Path was: " + path.string());
        return false;
    }
    std::int32_t version = 0;
    std::int32_t build = 0;
    brvtune.GetVersion(&version, &build);
    brvtune.SetHelpFile(helpFolder.c_str(), kPlaybackHelpPage);
    Log("Brvtune loaded from " + path.string());
    return true;
}
