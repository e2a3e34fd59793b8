// A deterministic layout pass for the tests of the layout lookups and the spacing passes.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"

#include <algorithm>
#include <array>
#include <climits>

/// In a walk over the four voices in time order (each at element `index[v]`, starting at `onset[v]`):
/// the smallest onset of the voices with elements left, INT_MAX when none has.
inline int NextOnsetOfTheVoices(const CVarnelDoc& doc, const std::array<int, CVarnelDoc::kVoiceCount>& index,
                                const std::array<int, CVarnelDoc::kVoiceCount>& onset) {
    int next = INT_MAX;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        if (index[v] < doc.GetNotePauseCount(v)) {
            next = std::min(next, onset[v]);
        }
    }
    return next;
}

/// Lays a score out the way the view does in outline, with round numbers, so that tests can predict
/// every position. It walks the four voices in time order; at each time it places
///  - every bar line not placed yet whose time is at most the current time,
///  - then, voice by voice, the zero-length elements (placeholders) that come before the voice's next
///    sounding element, each in a slot of its own `placeholderWidth` (7) wide,
///  - then one column with every element that starts at that time, `columnWidth` (28) wide; the column
///    carries the next harmony symbol and, as in the program's pass, every symbol after it that changes
///    the key (two at a modulation; same place, the drawing row switches and modcount counts each).
/// A bar line stands at the running x and advances it by `barLineWidth` (12); when x + `barLineSnap`
/// (11) reaches the width limit it is recorded at the limit (496) itself. Every system starts at
/// `systemStartX` (87): a 4/4 score of quarter notes has its first system's bar lines at 199, 323 and
/// 447, the fourth bar's first two quarters at 459 and 487, and the rest of that bar on the next system.
/// Once x has reached the limit after a slot or column, the system is full and the next slot or
/// column starts a new one (bar lines stay on the full system). Bar lines after the score end follow
/// the last column; symbols beyond the last column get columns of their own. The opening bar line
/// stands at (0, 0). maxline becomes the index of the last system (one more when the last column
/// filled its system). The layouter changes nothing else in the document.
class TestLayouter : public ScoreLayouter {
public:
    int systemStartX = 87;
    int columnWidth = 28;
    int placeholderWidth = 7;
    int barLineWidth = 12;
    int barLineSnap = 11;
    int layoutCount = 0; ///< how often LayoutScore ran

    void LayoutScore(CVarnelDoc& doc) override {
        ++layoutCount;
        Pass pass{*this, doc};
        pass.Run();
    }

private:
    /// The state of one layout run.
    struct Pass {
        const TestLayouter& widths;
        CVarnelDoc& doc;
        int line = 0;
        int x = 0;
        bool full = false;
        int barLine = 0;
        int symbol = 0;
        int level = 0;
        int modulations = 0;

        void Run() {
            x = widths.systemStartX;
            doc.SetTaktstrichLayout(-1, 0, 0);
            std::array<int, CVarnelDoc::kVoiceCount> index{};
            std::array<int, CVarnelDoc::kVoiceCount> onset{};
            int time = 0;
            for (;;) {
                const int next = NextOnsetOfTheVoices(doc, index, onset);
                if (next == INT_MAX) {
                    break;
                }
                time = next;
                PlaceBarLines(time);
                for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                    while (index[v] < doc.GetNotePauseCount(v) && onset[v] == time &&
                           doc.GetNotePause(v, index[v]).length <= 0) {
                        StartSlot();
                        doc.SetNoteLayout(v, index[v]++, line, x);
                        Advance(widths.placeholderWidth);
                    }
                }
                bool column = false;
                for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                    if (index[v] < doc.GetNotePauseCount(v) && onset[v] == time) {
                        if (!column) {
                            StartSlot();
                            column = true;
                        }
                        onset[v] += doc.GetNotePause(v, index[v]).length;
                        doc.SetNoteLayout(v, index[v]++, line, x);
                    }
                }
                if (column) {
                    PlaceColumn();
                }
            }
            PlaceBarLines(UINT_MAX);
            while (symbol < doc.GetFunktionCount()) {
                StartSlot();
                PlaceColumn();
            }
            doc.SetModCount(modulations);
            doc.SetMaxLine(full ? line + 1 : line);
        }

        /// A new system when the current one is full.
        void StartSlot() {
            if (full) {
                ++line;
                x = widths.systemStartX;
                full = false;
            }
        }

        void Advance(int width) {
            x += width;
            full = x >= kLineWidthLimit;
        }

        /// The symbols of a column at the running x, then the column's width.
        void PlaceColumn() {
            if (symbol < doc.GetFunktionCount()) {
                doc.SetFunktionLayout(symbol, line, x, level);
                while (doc.IsModulationAfter(symbol)) {
                    level = 1 - level;
                    ++modulations;
                    doc.SetFunktionLayout(++symbol, line, x, level);
                }
                ++symbol;
            }
            Advance(widths.columnWidth);
        }

        void PlaceBarLines(unsigned int time) {
            while (barLine < doc.GetTaktstrichCount() && doc.GetTaktstrichTime(barLine) <= time) {
                if (x + widths.barLineSnap >= kLineWidthLimit) {
                    doc.SetTaktstrichLayout(barLine++, line, kLineWidthLimit);
                    x = kLineWidthLimit;
                    full = true;
                } else {
                    doc.SetTaktstrichLayout(barLine++, line, x);
                    Advance(widths.barLineWidth);
                }
            }
        }
    };
};
