// The figure rows of the figured-bass dialog.
#include "harmony/ui/FigureRows.h"

#include "harmony/symbols/GeneralbassFigures.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <climits>

namespace figurerows {
namespace {

/// The accidentals that stand alone for the third.
bool IsThirdAccidental(std::string_view suffix) {
    return suffix == "b" || suffix == "bb" || suffix == "N" || suffix == "x" || suffix == "#";
}

/// The value of a run of digits, saturating instead of overflowing; 0 for an empty run.
int DigitsValue(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        // The threshold is the largest value for which ten times it plus 9 still fits in an int;
        // once the value reaches INT_MAX it stays there for the remaining digits.
        value = value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + (c - '0');
    }
    return value;
}

// These texts stand for the whole entry rather than for one figure. The match is exact, so "00" is
// not one of them and IsEntry turns it down as number 0.
bool MovesToBottom(std::string_view text) {
    return text == "-" || text == "/" || text == "0";
}

struct Figure {
    int number;
    std::string suffix;
};

/// A row's figure: its number (0 for none; a lone accidental counts as a 3) and suffix, the typed
/// suffix before the button's. `accidentalAlone` is set for a lone accidental.
Figure ReadFigure(const FigureRow& row, std::string_view text, bool& accidentalAlone) {
    std::string digits;
    std::string rest;
    SplitFigure(std::string(text), digits, rest);
    // A typed suffix wins over the button: "7b" with the sharp button pressed stays "b". Trimming
    // lets "7 b" read the same as "7b".
    std::string suffix(platform::TrimBlanks(rest.empty() ? SuffixOfButton(row.button) : rest));
    int number = DigitsValue(digits);
    // "+" is not in this set, so a "+" without a number keeps number 0 and is no figure.
    if (number == 0 && IsThirdAccidental(suffix)) {
        number = 3;
        accidentalAlone = true;
    }
    return {std::min(number, kLargestFigure), std::move(suffix)};
}

} // namespace

// Judges the typed text alone, using a default row instead of the row's own button. Blank text
// passes, as an unused row does.
bool IsEntry(std::string_view text) {
    const std::string_view trimmed = platform::TrimBlanks(text);
    if (trimmed.empty() || MovesToBottom(trimmed)) {
        return true;
    }
    bool accidentalAlone = false;
    const Figure figure = ReadFigure(FigureRow{}, trimmed, accidentalAlone);
    // The typed rest must be a suffix of its own: ButtonOfSuffix knows the six.
    return figure.number != 0 && (figure.suffix.empty() || ButtonOfSuffix(figure.suffix) != kNoSuffixButton);
}

// Returns the index of the first row that fails IsEntry, or -1 when all can be read. Normalise and
// Close both check this before they change anything.
int FirstUnreadableRow(const FigureRows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!IsEntry(rows[r].text)) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

std::string UnreadableRowMessage(std::string_view text) {
    return "\"" + std::string(platform::TrimBlanks(text)) +
           "\" is not a figure. Type a number, with its accidental if it has one (6, 7b, 4+), an "
           "accidental alone for the third, \"-\" for a bass note without chord or \"/\" for an "
           "anticipation.";
}

std::string SuffixOfButton(int button) {
    if (button >= 1 && button <= 5) {
        // Buttons 1 to 5 map to alterations -2 to 2, so button 2 gives "b" and button 3 gives "N".
        return FigureSuffixFor(button - 3);
    }
    return button == kPlusButton ? "+" : "";
}

// Inverts SuffixOfButton by trying each button, so the two cannot drift apart. The empty suffix is
// excluded because buttons without a suffix also yield an empty text.
int ButtonOfSuffix(std::string_view suffix) {
    for (int button = 1; button < kButtonCount; ++button) {
        if (!suffix.empty() && suffix == SuffixOfButton(button)) {
            return button;
        }
    }
    return kNoSuffixButton;
}

// A missing chord takes precedence over an anticipation, and either hides the figures. Figures
// beyond the last row are not shown.
FigureRows ShowFigures(int chordFlag, int anticipation, const std::vector<std::string>& figures) {
    FigureRows rows;
    if (chordFlag == 0) {
        rows[0].text = "-";
        return rows;
    }
    if (anticipation != 0) {
        rows[0].text = "/";
        return rows;
    }
    for (std::size_t r = 0; r < rows.size() && r < figures.size(); ++r) {
        std::string number;
        std::string suffix;
        SplitFigure(figures[r], number, suffix);
        rows[r].text = number;
        rows[r].button = ButtonOfSuffix(suffix);
    }
    return rows;
}

// Sorts the figures upwards and closes gaps: "7b", blank, "5" becomes "5", then "7" with button 2.
// Unreadable input leaves the rows as they were.
void Normalise(FigureRows& rows) {
    if (FirstUnreadableRow(rows) >= 0) {
        return;
    }
    std::vector<Figure> figures;
    bool accidentalAlone = false;
    for (const FigureRow& row : rows) {
        // This must be a copy, because the rows are reset below before the text is written back.
        const std::string text(platform::TrimBlanks(row.text));
        if (MovesToBottom(text)) {
            rows = FigureRows{};
            rows[0].text = text;
            return;
        }
        Figure figure = ReadFigure(row, text, accidentalAlone);
        if (figure.number != 0) {
            figures.push_back(std::move(figure));
        }
    }
    // Stable, so figures with equal numbers keep their row order.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const Figure& a, const Figure& b) { return a.number < b.number; });
    rows = FigureRows{};
    // Each row yields at most one figure, so the index stays within the rows.
    for (std::size_t r = 0; r < figures.size(); ++r) {
        const Figure& figure = figures[r];
        // A lone accidental goes back as blank text with its button, so "b" does not turn into
        // "3b".
        rows[r].text = figure.number == 3 && accidentalAlone ? std::string() : std::to_string(figure.number);
        rows[r].button = ButtonOfSuffix(figure.suffix);
    }
}

// Returns false with rows, flags and figures untouched when a row cannot be read. Otherwise the
// rows are normalised first, so a "-", "/" or "0" stands alone in the first row by the time the
// loop reads them.
bool Close(FigureRows& rows, int& chordFlag, int& anticipation, std::vector<std::string>& figures) {
    if (FirstUnreadableRow(rows) >= 0) {
        return false;
    }
    figures.clear();
    chordFlag = 1;
    anticipation = 0;
    Normalise(rows);
    for (const FigureRow& row : rows) {
        const std::string text(platform::TrimBlanks(row.text));
        if (text == "-" || chordFlag == 0) {
            chordFlag = 0;
            figures.clear();
        } else if (text == "/" || anticipation != 0) {
            anticipation = 1;
            // Blank text with a button still gives a figure, such as "b"; a row with neither adds
            // nothing.
            figures.clear();
        } else if (std::string figure = text + SuffixOfButton(row.button); !figure.empty()) {
            figures.push_back(figure);
        }
    }
    return true;
}

} // namespace figurerows
