// The mouse cursors of note entry: one per note value, rest, bar-line kind and the placeholder.
#pragma once

#include <QCursor>
#include <array>

/// The 25 cursors the score view picks by index: 0 the arrow; 1-5 whole to sixteenth note with the
/// stem up, 6-10 the same with the stem down; 11-15 whole to sixteenth rest; 16 the bar line; 17 the
/// placeholder; 18-22 the bar-line kinds 1-5 (double, final, repeat begin, repeat end, end and
/// begin); 23 and 24 two pointers kept for their places in the table. Drawn from the music font (white
/// halo, black sign, hot spot on the note head, the line or the middle); signs the font cannot give are
/// drawn plainly. Needs a Qt application.
class EntryCursors {
public:
    static constexpr int kCount = 25;
    static constexpr int kArrow = 0;
    static constexpr int kFirstNoteUp = 1;
    static constexpr int kFirstNoteDown = 6;
    static constexpr int kFirstRest = 11;
    static constexpr int kBarLine = 16;
    static constexpr int kPlaceholder = 17;
    static constexpr int kFirstBarLineKind = 18;

    /// Draws nothing yet: the table is drawn at the first request (it loads the music font, which the
    /// main window would otherwise wait for before it shows).
    EntryCursors() = default;

    /// The cursor at the index; the arrow outside 0-24.
    const QCursor& At(int index) const;
    /// The cursor's picture and hot spot, for tests and the demo.
    QPixmap Picture(int index) const { return At(index).pixmap(); }

private:
    void Make() const;

    // Drawn on the first request, which may come through a const table.
    mutable std::array<QCursor, kCount> cursors_;
    mutable bool made_ = false;
};

/// The table the main window made for its life; null before and after (a view then shows the arrow).
const EntryCursors* GetEntryCursors();
void SetEntryCursors(const EntryCursors* cursors);
