// The rules that make the score view's marking.
#include "view/entry/ScoreMarking.h"

#include "document/CVarnelDoc.h"
#include "view/entry/ScoreGeometry.h"
#include "view/layout/SelectionBand.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace marking {

namespace {

/// A layout position (system, x), ordered by system and then x.
using Place = std::pair<int, int>;

/// The offset of the rows' band below a system's slot, and the x of a band that runs on.
constexpr int kBandOffset = 110;
constexpr int kBandLeft = 49;
constexpr int kBandRight = 498;

// The symbol row goes by two numbers, kSymbolRow in row sets and kSymbolRowSearchVoice in the
// document's searches; the helpers below take either.
bool IsSymbolRow(int row) {
    return row == kSymbolRow || row == CVarnelDoc::kSymbolRowSearchVoice;
}

int RowCount(const CVarnelDoc& doc, int row) {
    return IsSymbolRow(row) ? doc.GetFunktionCount() : doc.GetNotePauseCount(row);
}

// Reads system and x straight into the pair, whose comparison then gives reading order: (1, 400)
// stands before (2, 60). Row and index are passed on unchecked, so callers must give an element
// that exists.
Place PlaceOf(const CVarnelDoc& doc, int row, int index) {
    Place place;
    doc.GetNoteLayout(row, index, place.first, place.second);
    return place;
}

/// The row under a height by four limits (soprano, alto, tenor, bass; below the last the symbol row).
int RowByLimits(int y, int soprano, int alto, int tenor, int bass) {
    if (y < soprano) {
        return 0;
    }
    if (y < alto) {
        return 1;
    }
    if (y < tenor) {
        return 2;
    }
    return y < bass ? 3 : kSymbolRow;
}

/// The rows a drag between two heights covers, widened to a set that occurs.
std::pair<int, int> DragRows(int y1, int y2, int d) {
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    int top = 0;
    int bottom = 0;
    // A drag at most 30 high takes the one row at its middle. A taller one judges each end by
    // limits moved 5 towards the inside of the drag, so that an end just grazing a neighbouring
    // row does not add it: from 60 to 125 the lower end is still below 127, and only the soprano
    // is taken.
    if (y2 - y1 <= 30) {
        top = bottom = RowByLimits((y1 + y2) / 2, 122, d / 2 + 122, d + 122, d + 167);
    } else {
        bottom = RowByLimits(y2, 127, d / 2 + 127, d + 127, d + 172);
        top = RowByLimits(y1, 117, d / 2 + 117, d + 117, d + 162);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    // Only single rows, the two voices of one staff, all four voices and everything may leave
    // here. Soprano to tenor (0, 2) becomes (0, 3), alto to tenor (1, 2) becomes (0, 3), and tenor
    // to symbol row (2, 4) becomes (0, 4).
    if (top == 0 && bottom == 2) {
        bottom = 3;
    } else if (top == 1 && bottom > 1) {
        top = 0;
        bottom = bottom == 2 ? 3 : bottom;
    } else if ((top == 2 || top == 3) && bottom == kSymbolRow) {
        top = 0;
    }
    return {top, bottom};
}

// Both ends are included: rows 2 to 3 give 4 | 8 = 12.
int BitsFromTo(int top, int bottom) {
    int set = 0;
    for (int row = top; row <= bottom; ++row) {
        set |= 1 << row;
    }
    return set;
}

/// The first and last element of a row between two positions (symbols: the first at or after the start
/// and the one at the end x − 8); none when the row has nothing there.
std::optional<std::pair<int, int>> RowElements(const CVarnelDoc& doc, int row, Place start, Place end) {
    const int count = RowCount(doc, row);
    if (count == 0) {
        return std::nullopt;
    }
    int first = 0;
    int last = 0;
    if (IsSymbolRow(row)) {
        first = doc.FindFunktionAtPosition(start.first, start.second, 0);
        last = doc.FindFunktionAtPosition(end.first, end.second - 8, 2);
    } else {
        first = doc.FindNoteAtLayout(row, start.first, start.second, 0);
        last = doc.FindNoteAtLayout(row, end.first, end.second, 2);
    }
    // The end search may answer past the last element, so it is cut to the row. A first index
    // beyond the last one means that no element lies between the positions, as when the searches
    // answer 5 and 4.
    last = std::min(last, count - 1);
    if (first < 0 || first >= count || first > last) {
        return std::nullopt;
    }
    return std::make_pair(first, last);
}

/// The marking of the rows from the earliest first to the latest last element between two positions.
ScoreMarking SpanOfRows(const CVarnelDoc& doc, int rowSet, Place start, Place end) {
    std::optional<Place> earliest;
    std::optional<Place> latest;
    for (int row = 0; row <= kSymbolRow; ++row) {
        // Rows outside the set, and rows of the set with nothing in the range, have no say in the
        // ends.
        if ((rowSet & (1 << row)) == 0) {
            continue;
        }
        const auto elements = RowElements(doc, row, start, end);
        if (!elements) {
            continue;
        }
        const Place first = PlaceOf(doc, row, elements->first);
        const Place last = PlaceOf(doc, row, elements->second);
        earliest = earliest ? std::min(*earliest, first) : first;
        latest = latest ? std::max(*latest, last) : last;
    }
    if (!earliest || !latest) {
        return {};
    }
    // The whole set is kept, even when some of its rows held nothing. With the earliest element at
    // x 100 and the latest at x 300 the marking runs from 96 to 316.
    return {rowSet, earliest->first, earliest->second - 4, latest->first, latest->second + 16};
}

} // namespace

int RowSetFromRows(int top, int bottom) {
    if (top > bottom) {
        std::swap(top, bottom);
    }
    // The symbol row must already be counted as 4 here; its search number would be refused with
    // the empty set.
    if (top < 0 || bottom > kSymbolRow) {
        return 0;
    }
    if (top == bottom) {
        return 1 << top;
    }
    // This has to follow the test for equal rows, or the symbol row alone would give everything
    // instead of 16.
    if (bottom == kSymbolRow) {
        return kEverything;
    }
    if ((top == 0 && bottom == 1) || (top == 2 && bottom == 3)) {
        return BitsFromTo(top, bottom);
    }
    return kAllVoices;
}

bool HasMarking(const ScoreMarking& marking) {
    return marking.mask != 0 && marking.startSystem != -1 && marking.startX != -1;
}

ScoreMarking ComputeMarkedRange(const CVarnelDoc& doc, int system1, int system2, int x1, int x2, int y1,
                                int y2) {
    Place start(system1, x1);
    Place end(system2, x2);
    // Put in reading order first, because the corrections below differ for start and end; a drag
    // made backwards then finds the same elements. The heights need no such care, as DragRows
    // orders them itself.
    if (end < start) {
        std::swap(start, end);
    }
    start.second += 1;
    end.second -= 7;
    const auto [top, bottom] = DragRows(y1, y2, doc.GetStaffDistance());
    // Together with the + 1 above, the search starts 1 left of the drag's start: a drag from x 100
    // to x 200 searches from 99 to 193, and RowElements takes a further 8 off the end for symbols.
    const Place searchStart(start.first, start.second - 2);
    return SpanOfRows(doc, BitsFromTo(top, bottom), searchStart, end);
}

int KeyboardAnchorRow(int rowSet, int currentVoice) {
    switch (rowSet) {
    case 1:
    case 3:
    case 15:
    case kEverything:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 12:
        return currentVoice == 0 || currentVoice == 1 ? 3 : 2;
    case kSymbolRowBit:
        return CVarnelDoc::kSymbolRowSearchVoice;
    default:
        // RowSetFromRows makes no other set than those above. Callers must catch the -1 before
        // KeyboardMarking, which looks up the anchor's place before it tests the row set.
        return -1;
    }
}

ScoreMarking KeyboardMarking(const CVarnelDoc& doc, int anchorRow, int anchorIndex, int row, int index) {
    // Only the row set needs the symbol row as 4; the layout lookups below keep the row number as
    // given.
    const auto asRow = [](int r) { return IsSymbolRow(r) ? kSymbolRow : r; };
    const int rowSet = RowSetFromRows(asRow(anchorRow), asRow(row));
    const Place anchor = PlaceOf(doc, anchorRow, anchorIndex);
    const Place other = PlaceOf(doc, row, index);
    if (rowSet == 0 || anchor == other) {
        return {};
    }
    const Place start = std::min(anchor, other);
    const Place end = std::max(anchor, other);
    // The end lies before the later element, which therefore stays outside: elements at x 100 and
    // x 160 give 96 to 154.
    return {rowSet, start.first, start.second - 4, end.first, end.second - 6};
}

std::vector<Band> MarkingBands(const CVarnelDoc& doc, const ScoreMarking& marking) {
    std::vector<Band> bands;
    const SelectionBand rows = GetSelectionBand(doc, marking.mask);
    if (!HasMarking(marking) || rows.bottom <= rows.top || marking.endSystem < marking.startSystem) {
        return bands;
    }
    const int s = doc.GetSystemDistance();
    const int d = doc.GetStaffDistance();
    for (int system = marking.startSystem; system <= marking.endSystem; ++system) {
        const int top = geometry::SystemSlotTop(system, s, d) + kBandOffset;
        const int page = geometry::PageLeft(system);
        // A marking from system 2 to 4 runs from its start x to 498, then from 49 to 498, then
        // from 49 to its end x; on a single system both of its own ends apply.
        const int left = system == marking.startSystem ? marking.startX : kBandLeft;
        const int right = system == marking.endSystem ? marking.endX : kBandRight;
        bands.push_back({page + left, top + rows.top, page + right, top + rows.bottom});
    }
    return bands;
}

ScoreMarking SelectAllMarking(const CVarnelDoc& doc) {
    std::optional<Place> earliest;
    std::optional<Place> latest;
    for (int row = 0; row <= kSymbolRow; ++row) {
        const int count = RowCount(doc, row);
        // An empty row has no element 0, and its last index would be -1.
        if (count == 0) {
            continue;
        }
        const Place first = PlaceOf(doc, row, 0);
        const Place last = PlaceOf(doc, row, count - 1);
        // Rows can begin and end at different places, so the ends are compared over all of them.
        earliest = earliest ? std::min(*earliest, first) : first;
        latest = latest ? std::max(*latest, last) : last;
    }
    if (!earliest || !latest) {
        return {};
    }
    return {kEverything, earliest->first, earliest->second - 4, latest->first, latest->second + 16};
}

} // namespace marking
