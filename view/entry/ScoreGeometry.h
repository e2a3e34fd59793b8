// Points of the score in layout terms: the system, the x within its page and the height within the
// system, and what lies there (staff lines, rows, ledger zones, the nearest note).
#pragma once

#include <optional>

class CVarnelDoc;

namespace geometry {

/// Pages are 529 units wide and stand 8 to a row; a page holds two systems, a row of pages 16.
inline constexpr int kPageWidth = 529;
inline constexpr int kSystemsPerPage = 2;
inline constexpr int kSystemsPerPageRow = 16;
/// Note entry by click and the hover mark work between these x of a page.
inline constexpr int kEntryLeft = 50;
inline constexpr int kEntryRight = 494;

/// The height of a page: system distance + 2 × staff distance + 240.
int PageHeight(int systemDistance, int staffDistance);

/// A point of the score: system index, x within its page, y within its system slot.
struct LayoutPoint {
    int system = 0;
    int x = 0;
    int y = 0;
    bool operator==(const LayoutPoint&) const = default;
};
/// The layout point of a point in document units (the scroll position already added): system
/// (x / 529) × 2 + (y / H) × 16, y modulo H, from y ≥ s + 74 + d on the page's second system (system
/// + 1, y − (s + d)), x modulo 529. Points left of or above the score count as its edge.
LayoutPoint PointToLayout(int docX, int docY, int systemDistance, int staffDistance);
/// Where a layout position stands in document units: page column × 529 + x, and the system's top of
/// slot (page row × H, plus s + d for a page's second system).
int SystemSlotTop(int system, int systemDistance, int staffDistance);
int PageLeft(int system);

/// The staff line under a height in the system slot: 28 − ((y − (80 + d on the lower staff)) + 1) / 3
/// (0 to 28 inside the entry zone).
int StaffPositionFromY(int y, bool lowerStaff, int staffDistance);
/// True when the height lies in the staff of the voice: 79 to 165 for the soprano and alto, d + 79 to
/// d + 165 for the tenor and bass.
bool IsInStaffOfVoice(int y, int voice, int staffDistance);
/// The row a plain click chooses by its height: below 122 the soprano, below d/2 + 122 the alto, below
/// d + 122 the tenor, below d + 170 the bass, else the symbol row (5).
int RowOfClick(int y, int staffDistance);

/// The ledger-line zone under a point in document units: the mark's x and the top of its five strokes
/// (6 apart) in document units; none left of 50 or right of 494 in the page, outside the four zones of
/// each system (77-107 and 137-167 around the upper staff, the same d lower around the lower staff),
/// or beyond the last system.
struct HoverPlace {
    int x = 0;
    int top = 0;
    bool operator==(const HoverPlace&) const = default;
};
std::optional<HoverPlace> HoverMarkAt(int docX, int docY, int systemDistance, int staffDistance,
                                      int lastSystem);

/// The element nearest to a point of a system's slot, for the right button: one of the two voices of
/// the staff under y (79-165 the upper, d + 79 to d + 165 the lower), each voice's element nearest to
/// (system, x) rated dx² + (k × (its line − the staff line under y))², k 2 for the upper voice of the
/// staff and 6 for the lower; the better rating wins when below 101, equal ratings find nothing. An
/// element standing on another system is not near. Index −1 when nothing is found.
struct NearestNote {
    int voice = -1;
    int index = -1;
    bool operator==(const NearestNote&) const = default;
};
NearestNote FindNearestNote(const CVarnelDoc& doc, int y, int system, int x);

} // namespace geometry
