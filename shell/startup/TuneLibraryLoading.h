// Where the playback library is found, and how the start-up loads it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class CVarnelApp;

/// The playback library's file beside the program, and its second place.
inline constexpr const char* kTuneLibraryName = "libbrvtune.so";
inline constexpr const char* kTuneLibraryFallback = "../brvtune/libbrvtune.so";

/// The library file to load: programFolder/fileName when it exists, else programFolder/fallback when that
/// exists, else programFolder/fileName again (whose load then fails). Always an absolute path in the
/// program's own folders: the bare name is never given to the loader, which would look it up along
/// LD_LIBRARY_PATH and in the system folders and could so bind another library of that name.
std::filesystem::path FindLibraryFile(const std::filesystem::path& programFolder, std::string_view fileName,
                                      std::string_view fallback);

/// Start-up step 8: binds the application's playback library from the program folder. Loaded: the
/// library's version is asked (C00), it gets the help folder and its page (C116), and the log says
/// "Brvtune loaded from <path>"; true. Not loaded: `showMessage` gets string 61269 followed by the
/// loader's reason, the log says "Brvtune load failed: <message>" and "Path was: <path>", and every entry
/// keeps answering -1; false. The program runs on either way.
bool LoadTuneLibrary(CVarnelApp& app, const std::filesystem::path& programFolder,
                     const std::filesystem::path& helpFolder,
                     const std::function<void(const std::string&)>& showMessage);
