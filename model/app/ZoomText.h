// The zoom box's text: a zoom in percent read from what the user typed, and written back.
#pragma once

#include <string>
#include <string_view>

namespace zoomtext {

inline constexpr int kDefaultZoom = 100;
inline constexpr int kMinZoom = 30;
inline constexpr int kMaxZoom = 500;

/// 0 becomes the default; then the zoom is brought into kMinZoom..kMaxZoom.
int ClampZoom(int percent);
/// The leading decimal number of the text when it begins with a digit, else the default; then
/// ClampZoom. "25%" gives 30, "abc" and "" give 100, "1000" gives 500.
int ParseZoomText(std::string_view text);
/// The number followed by "%".
std::string FormatZoomText(int percent);

} // namespace zoomtext
