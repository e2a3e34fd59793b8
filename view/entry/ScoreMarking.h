// The score view's marking: a set of rows between two layout positions, and the rules that make one.
#pragma once

#include "document/MarkedRows.h"

#include <vector>

class CVarnelDoc;

/// The marking of the view: rows (bit 0-3 the voices, bit 4 the symbol row) between two layout
/// positions (system, x within the page); no marking while startSystem is -1 or the mask is 0.
struct ScoreMarking {
    int mask = 0;
    int startSystem = -1;
    int startX = -1;
    int endSystem = -1;
    int endX = -1;
    bool operator==(const ScoreMarking&) const = default;
};

namespace marking {

/// Row bits: soprano 1, alto 2, tenor 4, bass 8, symbol row 16.
inline constexpr int kSymbolRowBit = 16;
inline constexpr int kAllVoices = 15;
inline constexpr int kEverything = 31;
/// The symbol row counts as row 4 in row sets and range operations.
inline constexpr int kSymbolRow = 4;

/// The set of two rows (the symbol row counted as 4): one row alone gives that row; soprano with alto,
/// or tenor with bass, the two voices of that staff; any other pair of voices the four voices; the
/// symbol row with any voice everything (31).
int RowSetFromRows(int top, int bottom);
/// True when the marking names rows and a start.
bool HasMarking(const ScoreMarking& marking);

/// The marking a drag makes between two points (system, x, y within the system slot): rows from the
/// heights, widened to a set that occurs, then from the earliest first element to the latest last
/// element of its rows (start x − 4, end x + 16). No marking (mask 0) when its rows hold nothing
/// between the points.
ScoreMarking ComputeMarkedRange(const CVarnelDoc& doc, int system1, int system2, int x1, int x2, int y1,
                                int y2);

/// The element of a marking's rows that a keyboard marking starts from when it takes the marking over:
/// 1 soprano, 2 alto, 3 soprano, 4 tenor, 8 bass, 12 the bass while the soprano or alto is current and
/// else the tenor, 15 soprano, 16 the symbol row (5), 31 soprano; -1 for another set.
int KeyboardAnchorRow(int rowSet, int currentVoice);

/// The marking from the anchor element to another element (rows 0-3 voices, 4 or 5 the symbol row):
/// the two rows' set from the earlier element's x − 4 to the later one's x − 6. No marking when both
/// stand at the same place.
ScoreMarking KeyboardMarking(const CVarnelDoc& doc, int anchorRow, int anchorIndex, int row, int index);

/// One rectangle in document units.
struct Band {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Band&) const = default;
};
/// The bands that show a keyboard marking, one per system from its start to its end: the rows' band
/// (GetSelectionBand) 110 below the system's slot, from the start x (49 on later systems) to the end x
/// (498 on earlier systems), on the system's page.
std::vector<Band> MarkingBands(const CVarnelDoc& doc, const ScoreMarking& marking);

/// Every row from the earliest first element to the latest last element (start x − 4, end x + 16,
/// rows 31); no marking for a score without any element or symbol.
ScoreMarking SelectAllMarking(const CVarnelDoc& doc);

} // namespace marking
