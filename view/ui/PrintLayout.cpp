// Score pages on printed sheets.
#include "view/ui/PrintLayout.h"

#include "model/app/SettingsKeys.h"

#include <algorithm>
#include <cmath>

namespace printlayout {

int PagesPerSide(int printSize) {
    // The division drops the remainder: 40 percent gives 2 pages a side, which together fill 80
    // percent of the fitted size.
    return 100 / std::clamp(printSize, ini::kPrintingSizeMin, ini::kPrintingSizeMax);
}

int PageCount(int lastSystem) {
    // Rounds up to whole pages: last system 0 or 1 gives one page, 2 gives two. A negative index
    // counts as 0.
    return (std::max(lastSystem, 0) + 2) / 2;
}

int SheetCount(int lastSystem, int pagesPerSide) {
    const int n = std::max(pagesPerSide, 1);
    // A sheet takes 2 * n * n systems: with n = 2, systems 0 to 7 need one sheet and system 8 a
    // second.
    return std::max(lastSystem, 0) / (2 * n * n) + 1;
}

int PageOnSheet(int sheet, int pagesPerSide, int row, int column) {
    // Pages run along the rows: sheet 2 with 2 pages a side, row 1, column 0 holds page 4 + 2 + 0
    // + 1 = 7.
    return (sheet - 1) * pagesPerSide * pagesPerSide + pagesPerSide * row + column + 1;
}

Cell FitCell(int printableWidth, int printableHeight, int pageHeight, int printSize) {
    const long long w = std::max(printableWidth, 0);
    const long long v = std::max(printableHeight, 0);
    const long long h = std::max(pageHeight, 1);
    double width = 0.0;
    double height = 0.0;
    // For 1000 x 1000 pixels and page height 700, 30 > 22 makes the height the limit: 755 x 1000,
    // and 378 x 500 at 50 percent.
    if (w * 16 / kPageWidth > v * 16 / h) {
        height = static_cast<double>(v);
        width = static_cast<double>(v * kPageWidth / h);
    } else {
        width = static_cast<double>(w);
        height = static_cast<double>(h * w / kPageWidth);
    }
    const double scale = std::clamp(printSize, ini::kPrintingSizeMin, ini::kPrintingSizeMax) / 100.0;
    return {static_cast<int>(width * scale + 0.5), static_cast<int>(height * scale + 0.5)};
}

Rect CellOnSheet(const Cell& cell, int row, int column) {
    return {column * cell.width, row * cell.height, cell.width, cell.height};
}

Rect PageInsideMargin(int page, int pageHeight) {
    // The grid counts from 0: page 10 has index 9, so column 1 and row 1, and x = 529 + 5 = 534.
    const int index = std::max(page, 1) - 1;
    return {index % kPagesPerRow * kPageWidth + kPageMargin, index / kPagesPerRow * pageHeight + kPageMargin,
            kPageWidth - 2 * kPageMargin, pageHeight - 2 * kPageMargin};
}

} // namespace printlayout
