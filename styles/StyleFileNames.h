// The names of a style's pattern files and networks in the networks folder, made from the style's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The net kinds of a style in slot order (harmony function, bass, upper voices, passing notes), whose
/// file names begin "hf", "hu", "hd" and "u".
inline constexpr int kStyleNetKinds = 4;

/// The pattern file of a net kind (0-3; another counts as 0) for a mode and list: the kind's prefix, "d"
/// (major) or "m" (minor), "_", the style name, "_test" for the test list, ".pat"; for example
/// "hfd_S.pat" and "um_S_test.pat".
std::string PatternFileName(int kind, bool minor, std::string_view style, bool test);

/// The network of a net kind (0-3; another counts as 0) for a mode: the kind's prefix, "d" or "m", "_",
/// the style name, ".net"; for example "hfd_S.net".
std::string NetFileName(int kind, bool minor, std::string_view style);

/// The 16 pattern files of a style name: every kind, mode and list.
std::vector<std::string> PatternFileNames(std::string_view style);

/// Every file name the program makes from a style name: its 16 pattern files and its 8 networks.
std::vector<std::string> StyleFileNames(std::string_view style);

/// A style file's name under a new style name: its style-name field, the first "_" + old name in it,
/// becomes "_" + new name, and the rest of the name stays as it is. The names the program makes have the
/// style name right after their first "_", so "hfd_te_test.pat" of the style "te" becomes
/// "hfd_X_test.pat" (never "hfd_X_Xst.pat"). A name without "_" + old name, and any name when the old
/// name is empty, stays as it is.
std::string RenamedStyleFileName(std::string_view fileName, std::string_view oldStyle,
                                 std::string_view newStyle);
