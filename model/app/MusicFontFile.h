// Where the music font the score is drawn with is read from.
#pragma once

#include "platform/Folders.h"

#include <filesystem>

/// The music font file: fonts/bravura.otf of the program data folder (tools/install-deps puts it there;
/// it is not in git). The program reads it by this path, never as an installed face, and names it so
/// when it cannot be used.
inline std::filesystem::path MusicFontFile() {
    return platform::ProgramDataFolder() / "fonts" / "bravura.otf";
}
