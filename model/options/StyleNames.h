// Names of the built-in harmonisation and variation styles, as they appear in files and option records.
#pragma once

#include <string_view>

/// The built-in harmonisation style that a new score's composing options name.
inline constexpr std::string_view kPopStyleName = "Pop style";

/// The first built-in variation style, the default of a score's variation options.
inline constexpr std::string_view kDefaultVariationStyleName = "Partita 1 (Bach)";
