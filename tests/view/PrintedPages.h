// What a pass draws, page by page: the calls of a recording with the box each covers and the page it
// lies on, and the calls that only the screen draws.
#pragma once

#include "view/layout/TableTextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace printedpages {

inline constexpr int kPageWidth = 529;
inline constexpr int kPagesPerRow = 8;
/// A printed cell shows its page inside a margin of this many units.
inline constexpr double kMargin = 5.0;

/// One call of a recording, the box it covers in document units and the page (from 1) whose
/// rectangle holds its first point; 0 when that lies off the page grid.
struct DrawnCall {
    std::string call;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    int page = 0;
};

/// The page (from 1) whose rectangle holds the point; 0 off the grid of rows of eight pages.
inline int PageAt(double x, double y, int pageHeight) {
    const double column = std::floor(x / kPageWidth);
    const double row = std::floor(y / pageHeight);
    if (column < 0 || column >= kPagesPerRow || row < 0 || row > 1000) {
        return 0;
    }
    return static_cast<int>(row) * kPagesPerRow + static_cast<int>(column) + 1;
}

/// The height of a text font as the pass names it in a recording.
inline int FontSize(const std::string& font) {
    if (font == "title") {
        return 25;
    }
    if (font == "main") {
        return 20;
    }
    return font == "volta" ? 16 : 14;
}

/// The text between the first and the last quote of a recorded text call, unescaped.
inline std::string QuotedText(const std::string& call) {
    const std::size_t open = call.find('"');
    const std::size_t close = call.rfind('"');
    std::string text;
    for (std::size_t k = open + 1; k < close; ++k) {
        if (call[k] == '\\' && k + 1 < close) {
            ++k;
        }
        text += call[k];
    }
    return text;
}

/// The call with its box; nothing for save, restore and blank texts, which draw nothing.
inline std::optional<DrawnCall> ParseCall(const std::string& call, int pageHeight) {
    std::istringstream in(call);
    std::string kind;
    in >> kind;
    DrawnCall drawn{call};
    if (kind == "save" || kind == "restore") {
        return std::nullopt;
    }
    if (kind == "system") {
        int system = 0;
        in >> system;
        // Where the system lies: its page, as the grid places it.
        drawn.page = system / 2 + 1;
        return drawn;
    }
    if (kind == "tile") {
        return drawn;
    }
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
    if (kind == "line") {
        double width = 0.0;
        in >> a >> b >> c >> d >> width;
        drawn.left = std::min(a, c) - width / 2.0;
        drawn.right = std::max(a, c) + width / 2.0;
        drawn.top = std::min(b, d) - width / 2.0;
        drawn.bottom = std::max(b, d) + width / 2.0;
    } else if (kind == "fill" || kind == "rect" || kind == "image") {
        if (kind == "image") {
            std::string name;
            in >> name;
        }
        in >> a >> b >> c >> d;
        drawn = {call, a, b, a + c, b + d};
    } else if (kind == "circle") {
        in >> a >> b >> c;
        drawn = {call, a, b, a + c, b + c};
    } else if (kind == "glyph") {
        // Its cell's corner and the staff reference below it, where the sign sits.
        std::string size;
        int code = 0;
        in >> size >> code >> a >> b;
        drawn = {call, a, b, a, b + (size == "large" ? 31.5 : 26.0)};
    } else if (kind == "text") {
        std::string align;
        std::string font;
        in >> align >> font >> a >> b;
        // The ink: blanks at either end of the text take room but draw nothing.
        static const TableTextMeasurer measurer;
        const TextFont textFont{"Liberation Sans", FontSize(font), true, false};
        const std::string text = QuotedText(call);
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t last = text.find_last_not_of(' ');
        if (first == std::string::npos) {
            return std::nullopt;
        }
        const auto width = [&](std::size_t from, std::size_t to) {
            return measurer.MeasureWidth(textFont, text.substr(from, to - from));
        };
        const double whole = width(0, text.size());
        const double start = align == "left" ? a : a - whole;
        drawn = {call, start + width(0, first), b, start + width(0, last + 1), b + textFont.size};
    } else {
        drawn.page = 0;
        return drawn;
    }
    drawn.page = PageAt(drawn.left, drawn.top, pageHeight);
    return drawn;
}

/// The calls only the screen makes by design: the page frame, the background, the marking's band,
/// place-holder marks, empty-symbol marks and the parallels marks.
inline bool ScreenOnly(const std::string& call) {
    const auto endsWith = [&call](const std::string& tail) {
        return call.size() >= tail.size() && call.compare(call.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (call.rfind("tile ", 0) == 0) {
        return true;
    }
    if (call.rfind("rect ", 0) == 0) {
        std::istringstream in(call.substr(5));
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        in >> x >> y >> width >> height;
        return endsWith("#FF909090") || (width == 13.0 && height == 7.0);
    }
    if (call.rfind("fill ", 0) == 0) {
        return endsWith("#C0FF8080") || endsWith("#28000080");
    }
    return call.rfind("line ", 0) == 0 && (endsWith("1.00 #FFFF0000") || endsWith("1.00 #FF0000FF"));
}

/// Whether the call's box lies inside its page as a printed cell shows it (within the page's margin).
inline bool InsideItsPage(const DrawnCall& drawn, int pageHeight) {
    if (drawn.page < 1) {
        return false;
    }
    if (drawn.call.rfind("system ", 0) == 0) {
        return true;
    }
    const int index = drawn.page - 1;
    const double pageX = index % kPagesPerRow * kPageWidth;
    const double pageY = static_cast<double>(index / kPagesPerRow) * pageHeight;
    constexpr double kSlack = 0.01;
    return drawn.left >= pageX + kMargin - kSlack && drawn.right <= pageX + kPageWidth - kMargin + kSlack &&
           drawn.top >= pageY + kMargin - kSlack && drawn.bottom <= pageY + pageHeight - kMargin + kSlack;
}

/// A recording's calls by page, each page's calls sorted; the screen-only calls left out when asked.
inline std::map<int, std::vector<DrawnCall>> CallsByPage(const std::string& recording, int pageHeight,
                                                         bool leaveOutScreenOnly) {
    std::map<int, std::vector<DrawnCall>> pages;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);) {
        if (leaveOutScreenOnly && ScreenOnly(line)) {
            continue;
        }
        if (const std::optional<DrawnCall> drawn = ParseCall(line, pageHeight)) {
            pages[drawn->page].push_back(*drawn);
        }
    }
    for (auto& [page, calls] : pages) {
        std::sort(calls.begin(), calls.end(),
                  [](const DrawnCall& a, const DrawnCall& b) { return a.call < b.call; });
    }
    return pages;
}

} // namespace printedpages
