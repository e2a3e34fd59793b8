// The zoom box's text: a zoom in percent read from what the user typed, and written back.
#include "model/app/ZoomText.h"

#include "platform/AsciiText.h"

#include <algorithm>

namespace zoomtext {

int ClampZoom(int percent) {
    return std::clamp(percent == 0 ? kDefaultZoom : percent, kMinZoom, kMaxZoom);
}

int ParseZoomText(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return kDefaultZoom;
    }
    // A number too large for an int saturates, which the clamp brings down to the largest zoom.
    return ClampZoom(platform::ParseLeadingInt(text));
}

std::string FormatZoomText(int percent) {
    return std::to_string(percent) + "%";
}

} // namespace zoomtext
