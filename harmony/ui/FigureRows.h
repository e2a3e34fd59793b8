// The three figure rows of the figured-bass dialog as plain values: how a symbol's figures are shown
// in them, how they are normalised, and how they are stored back.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

/// One row of the dialog: the text of its number edit and its chosen suffix button (0 none, 1 "bb",
/// 2 "b", 3 "N", 4 "#", 5 "x", 6 "+").
struct FigureRow {
    std::string text;
    int button = 0;

    bool operator==(const FigureRow&) const = default;
};

/// The rows from the bottom (0) to the top (2).
using FigureRows = std::array<FigureRow, 3>;

namespace figurerows {

inline constexpr int kRowCount = 3;
inline constexpr int kButtonCount = 7;
inline constexpr int kNoSuffixButton = 0;
inline constexpr int kPlusButton = 6;
/// The largest figure a row keeps.
inline constexpr int kLargestFigure = 13;

/// The suffix a button stands for ("" for button 0 and any other value).
std::string SuffixOfButton(int button);
/// The button of a suffix; 0 for an empty suffix and for any suffix that is none of the six.
int ButtonOfSuffix(std::string_view suffix);

/// The rows of a symbol: "-" for a bass note without chord, "/" for an anticipation, otherwise one
/// figure per row from the bottom, its digits in the edit and its suffix as the chosen button.
FigureRows ShowFigures(int chordFlag, int anticipation, const std::vector<std::string>& figures);

/// Whether the text of a number edit is an entry of the form (blanks around it aside): nothing, "-"
/// (no chord), "/" (an anticipation), "0", a number from 1 followed by nothing or one of the six
/// suffixes, or an accidental alone ("bb", "b", "N", "#", "x", also written after a 0). Anything else,
/// such as "-6", "#6", "6 4", "7q" or "+" alone, is no entry.
bool IsEntry(std::string_view text);
/// The first row, from the bottom, whose text is no entry; -1 when every row is one.
int FirstUnreadableRow(const FigureRows& rows);
/// The message that refuses the text of a row that is no entry.
std::string UnreadableRowMessage(std::string_view text);

/// Normalises the rows as leaving a number edit does: "-", "/" or "0" move to the bottom row alone;
/// otherwise the figures are sorted from the bottom, a lone accidental counts as a 3 (then shown
/// without number), numbers above 13 become 13, and empty rows are dropped. While a row holds no
/// entry the rows stay as they are: what the user typed is neither lost nor taken for another figure.
void Normalise(FigureRows& rows);

/// Closing after OK: normalises the rows and stores them as chord flag, anticipation flag and
/// figures (bottom row first). False, and nothing stored, while a row holds no entry.
bool Close(FigureRows& rows, int& chordFlag, int& anticipation, std::vector<std::string>& figures);

} // namespace figurerows
