// The start of a system: title, page frame and number, the text above the system, staves, brace,
// clefs, key and time signature.
#pragma once

#include <string>
#include <string_view>

class Canvas;
struct DrawContext;

/// A title as drawn: one line, or two when it is longer than 40 characters.
struct TitleLines {
    std::string first;
    std::string second; ///< empty when the title is not split
    bool split = false;
};

/// The lines of a title. A title of more than 40 characters (UTF-8 characters, a byte that is no
/// UTF-8 counting as one) is cut to 80 and split at the blank nearest its middle: the positions
/// len / 2 + i and len / 2 - i for i below len / 4, the right one first; the blank itself is dropped.
/// Without such a blank it is split at len / 2 and nothing is lost. A character is never split.
TitleLines SplitTitle(std::string_view title);

/// The page number as shown: decimal, a number below 10 after a blank.
std::string PageNumberText(int page);

/// Starts system `ctx.systemIndex`: sets its y and the staff top, draws what belongs to a system
/// start when the system is drawn, and leaves x after the clefs, key and time signature (x from page
/// x + 52, + 8 per key accidental; on system 0 unless the numerator is 0, + 1 and + 15, with + 4 more
/// when numerator or denominator exceeds 9; then + 11). `label` is the text shown above the system.
void DrawSystemStart(DrawContext& ctx, const std::string& label);

/// The five lines of each staff from `left` to `right`.
void DrawStaffLines(Canvas& canvas, double left, double right, int upperTop, int lowerTop);

/// Ends the current system's drawing: with a system buffer, puts the staff lines in under what was
/// drawn on them (up to the score's closing bar line in the system that holds it) and passes the
/// system's drawing on.
void FinishSystemDrawing(DrawContext& ctx);
