// Names of the built-in harmonisation and variation styles, as they appear in files and option records.
#pragma once

#include <string_view>

/// The built-in harmonisation style that a new score's composing options name.
inline constexpr std::string_view kPopStyleName = "Pop style";
/// The built-in jazz harmonisation style.
inline constexpr std::string_view kJazzStyleName = "Jazz style";

/// The first built-in variation style, the default of a score's variation options.
inline constexpr std::string_view kDefaultVariationStyleName = "Partita 1 (Bach)";

/// The key of the chorale composer in the style catalogue and the cadence file.
inline constexpr std::string_view ChoraleComposerKey = "Bach";
/// The first built-in chorale style.
inline constexpr std::string_view ChoraleStyleName = "Bach I";
/// The second built-in chorale style.
inline constexpr std::string_view SecondChoraleStyleName = "Bach II";
/// The key of the second composer whose four-part settings a built-in style is named after.
inline constexpr std::string_view ComposerStyleKey = "Reger";
/// The built-in style named after that composer (it ships without minor networks).
inline constexpr std::string_view ComposerStyleName = "Reger";
