// The zoom box's text: a zoom in percent read from what the user typed, and written back.
#include "model/app/ZoomText.h"

#include <algorithm>

namespace zoomtext {

int ClampZoom(int percent) {
    return std::clamp(percent == 0 ? kDefaultZoom : percent, kMinZoom, kMaxZoom);
}

int ParseZoomText(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return kDefaultZoom;
    }
    // Digits beyond the largest zoom cannot lower it again, so the number stops growing there.
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        number = std::min(number * 10 + (c - '0'), kMaxZoom + 1);
    }
    return ClampZoom(number);
}

std::string FormatZoomText(int percent) {
    return std::to_string(percent) + "%";
}

} // namespace zoomtext
