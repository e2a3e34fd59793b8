// Where the Up and Down keys take the caret: the walk over the rows of the score.
#pragma once

#include <optional>

class CVarnelDoc;

namespace entry {

/// A row (0-3 a voice, 5 the symbol row) and the layout position its cursor goes near.
struct RowTarget {
    int row = 0;
    int system = 0;
    int x = 0;
    bool operator==(const RowTarget&) const = default;
};

/// The row Up or Down reaches from the caret (row `voice`, element `cursorIndex`), walking from the
/// caret element's layout position: up alto to soprano, tenor to alto, bass to tenor, symbol row to
/// bass, soprano to the symbol row of the system before (none before system 0); down the mirror, the
/// symbol row to the soprano of the next system while the system is before `lastSystem`. A voice is
/// taken at once when the cursor index is 0; otherwise a row's element nearest to the position must
/// stand on the same system, else the walk goes on. None when the walk leaves the score.
std::optional<RowTarget> WalkRows(const CVarnelDoc& doc, int voice, int cursorIndex, bool up, int lastSystem);

} // namespace entry
