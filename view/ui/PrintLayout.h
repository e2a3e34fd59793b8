// How score pages are laid onto printed sheets: n × n pages per sheet, each fitted into its cell.
#pragma once

/// A score page is 529 units wide and one page height H high; a printed sheet holds n × n of them,
/// where n = 100 / p for the print size p (20-100 percent). Pages are counted up to the last system
/// that holds something (a layout that ends with a full system adds an empty one, which prints
/// nothing).
namespace printlayout {

/// The width of a score page in document units, and the pages in a row of the page grid.
inline constexpr int kPageWidth = 529;
inline constexpr int kPagesPerRow = 8;
/// A printed cell shows its page inside a margin of this many units.
inline constexpr int kPageMargin = 5;

/// Pages per sheet side for a print size in percent (clamped into 20-100 first): 1 for 51-100, 2 for
/// 34-50, 3 for 26-33, 4 for 21-25, 5 for 20.
int PagesPerSide(int printSize);
/// The score pages up to the system `lastSystem` (from 0): two systems to a page.
int PageCount(int lastSystem);
/// The sheets that hold those pages, n × n to a sheet.
int SheetCount(int lastSystem, int pagesPerSide);
/// The score page (from 1) in row i and column j of sheet `sheet` (from 1).
int PageOnSheet(int sheet, int pagesPerSide, int row, int column);

/// A cell of a sheet in device pixels.
struct Cell {
    int width = 0;
    int height = 0;
};
/// One score page (529 × pageHeight units) fitted into a printable area of W × V pixels: the height is
/// the limit when W × 16 / 529 > V × 16 / pageHeight (integer divisions), the width otherwise; then
/// scaled by printSize / 100 and rounded to whole pixels.
Cell FitCell(int printableWidth, int printableHeight, int pageHeight, int printSize);

/// A rectangle by its top-left corner and its size.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
/// The cell in row `row` and column `column` of a sheet, in device pixels.
Rect CellOnSheet(const Cell& cell, int row, int column);
/// What a cell shows of the score: page `page` (from 1) inside its margin, in document units. The
/// layout pass that prints the page draws nothing outside it.
Rect PageInsideMargin(int page, int pageHeight);

} // namespace printlayout
