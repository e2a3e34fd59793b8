// Points of the score in layout terms.
#include "view/entry/ScoreGeometry.h"

#include "document/CVarnelDoc.h"

#include <algorithm>
#include <limits>

namespace geometry {

namespace {

/// The staff's entry zone, relative to the staff's own offset (0 upper, d lower).
constexpr int kStaffZoneTop = 79;
constexpr int kStaffZoneBottom = 165;
/// A point at or below this height (plus s + d) lies in the page's second system.
constexpr int kSecondSystemFrom = 74;
/// The rating below which the nearest note counts as hit.
constexpr long long kNearEnough = 101;

bool InZone(int y, int low, int high) {
    return y >= low && y <= high;
}

} // namespace

// The height of one row of pages, each with two systems one above the other. PointToLayout,
// SystemSlotTop and HoverMarkAt all count rows with it and must agree.
int PageHeight(int systemDistance, int staffDistance) {
    return systemDistance + 2 * staffDistance + 240;
}

LayoutPoint PointToLayout(int docX, int docY, int systemDistance, int staffDistance) {
    // At least 1, since the height is a divisor below.
    const int h = std::max(PageHeight(systemDistance, staffDistance), 1);
    // Points left of or above the score are pulled to its edge, whereas HoverMarkAt refuses them.
    docX = std::max(docX, 0);
    docY = std::max(docY, 0);
    LayoutPoint point;
    point.system = (docX / kPageWidth) * kSystemsPerPage + (docY / h) * kSystemsPerPageRow;
    point.y = docY % h;
    // With distances 200 and 100 a page is 640 high and the second system starts at 374: docY 1040
    // is row 1, y 400, which becomes y 100 of that page's second system.
    if (point.y >= systemDistance + kSecondSystemFrom + staffDistance) {
        ++point.system;
        point.y -= systemDistance + staffDistance;
    }
    point.x = docX % kPageWidth;
    return point;
}

int SystemSlotTop(int system, int systemDistance, int staffDistance) {
    const int row = system / kSystemsPerPageRow;
    const int second = system % kSystemsPerPage;
    return row * PageHeight(systemDistance, staffDistance) + second * (systemDistance + staffDistance);
}

int PageLeft(int system) {
    // The place within the page row, divided by the systems per page, is the page's column.
    return (system % kSystemsPerPageRow) / kSystemsPerPage * kPageWidth;
}

int StaffPositionFromY(int y, bool lowerStaff, int staffDistance) {
    // Three units of y make one step, and positions fall as y grows. In the upper staff y 79 to 81
    // give 28 and y 163 to 165 give 0, so the entry zone covers exactly the positions 28 to 0.
    return 28 - ((y - (80 + (lowerStaff ? staffDistance : 0))) + 1) / 3;
}

bool IsInStaffOfVoice(int y, int voice, int staffDistance) {
    const int offset = voice >= 2 ? staffDistance : 0;
    return InZone(y, offset + kStaffZoneTop, offset + kStaffZoneBottom);
}

// The limits rise, and each test relies on the ones before it having failed. With d = 100 the rows
// start at 122, 172 and 222, and the symbol row at 270.
int RowOfClick(int y, int staffDistance) {
    const int d = staffDistance;
    if (y < 122) {
        return 0;
    }
    if (y < d / 2 + 122) {
        return 1;
    }
    if (y < d + 122) {
        return 2;
    }
    if (y < d + 170) {
        return 3;
    }
    return CVarnelDoc::kSymbolRowSearchVoice;
}

std::optional<HoverPlace> HoverMarkAt(int docX, int docY, int systemDistance, int staffDistance,
                                      int lastSystem) {
    if (docX < 0 || docY < 0) {
        return std::nullopt;
    }
    const int h = std::max(PageHeight(systemDistance, staffDistance), 1);
    const int x = docX % kPageWidth;
    const int y = docY % h;
    int system = (docY / h) * kSystemsPerPageRow + (docX / kPageWidth) * kSystemsPerPage;
    if (x < kEntryLeft || x > kEntryRight) {
        return std::nullopt;
    }
    const int d = staffDistance;
    const int second = systemDistance + staffDistance;
    // The zones above and below each staff, as (first y, last y, top of the mark).
    const int zones[4][3] = {
        {77, 107, 80}, {137, 167, 140}, {d + 77, d + 107, d + 80}, {d + 137, d + 167, d + 140}};
    // The zones are tried for the page's first system, then moved down by one system for the
    // second.
    for (const int shift : {0, second}) {
        for (const auto& zone : zones) {
            if (InZone(y, zone[0] + shift, zone[1] + shift)) {
                if (shift != 0) {
                    ++system;
                }
                if (system > lastSystem) {
                    return std::nullopt;
                }
                // docY - y is the top of the page row, so the mark's height snaps to the zone
                // while x stays as pointed.
                return HoverPlace{docX, docY - y + zone[2] + shift};
            }
        }
    }
    return std::nullopt;
}

NearestNote FindNearestNote(const CVarnelDoc& doc, int y, int system, int x) {
    const int d = doc.GetStaffDistance();
    bool lower = false;
    // The lower staff is tested first and wins where a small staff distance makes the two zones
    // overlap.
    if (InZone(y, d + kStaffZoneTop, d + kStaffZoneBottom)) {
        lower = true;
    } else if (!InZone(y, kStaffZoneTop, kStaffZoneBottom)) {
        return {};
    }
    const int p = StaffPositionFromY(y, lower, d);
    const int firstVoice = lower ? 2 : 0;
    long long best[2] = {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max()};
    int index[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        const int v = firstVoice + k;
        const int count = doc.GetNotePauseCount(v);
        if (count == 0) {
            continue;
        }
        const int i = std::min(doc.FindNoteAtLayout(v, system, x, 1), count - 1);
        const CNotePause& element = doc.GetNotePause(v, i);
        // The nearest element may stand on another system; its voice then keeps the maximum rating
        // and index -1.
        if (element.systemLine != system) {
            continue;
        }
        const long long dx = element.x - x;
        // Height weighs more for the staff's second voice: 5 off in x and one step off in height
        // rates 25 + 4 = 29 in the first voice, 25 + 36 = 61 in the second.
        const long long dy = static_cast<long long>(k == 0 ? 2 : 6) * (element.line - p);
        best[k] = dx * dx + dy * dy;
        index[k] = i;
    }
    // Equal ratings give no note. This also covers two voices without a candidate, so the winner
    // below has a real index.
    if (best[0] == best[1]) {
        return {};
    }
    const int winner = best[0] < best[1] ? 0 : 1;
    // On the exact line, 10 off in x rates 100 and hits; 11 off rates 121 and misses.
    if (best[winner] >= kNearEnough) {
        return {};
    }
    return {firstVoice + winner, index[winner]};
}

} // namespace geometry
