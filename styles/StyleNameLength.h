// Whether the file names made from a style name fit the file system of the networks folder.
#pragma once

#include "styles/StilEintrag.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// Whether a style's file named `fileName` in the networks folder `folder`, and every work file the
/// program makes beside it (LongestWorkSuffix), have names the folder's file system takes
/// (platform::MaxFileNameBytes).
bool StyleFileNameFits(std::string_view fileName, const std::string& folder);

/// The most bytes (of UTF-8) a style name may have so that every file name made from it fits in the
/// networks folder `folder` (StyleFileNameFits): the names of its pattern files and networks
/// (StyleFileNames) and, when `renamed` is given, the names that style's files take when it is renamed
/// (RenamedStyleFileName from its name; a file without its name keeps the name it has).
std::size_t MaxStyleNameBytes(const std::string& folder, const StilEintrag* renamed = nullptr);

/// Why the style name `name` is too long for the file names made from it in `folder` (as
/// MaxStyleNameBytes), as a clause that names it and says how many characters a style name may have
/// there, a character outside ASCII counting as the two or three bytes it takes in a file name; nothing
/// when it fits.
std::optional<std::string> StyleNameLengthProblem(std::string_view name, const std::string& folder,
                                                  const StilEintrag* renamed = nullptr);

/// StyleNameLengthProblem as a sentence of its own, for a message box.
std::optional<std::string> StyleNameLengthRefusal(std::string_view name, const std::string& folder,
                                                  const StilEintrag* renamed = nullptr);
