// The rows a marking of the score can hold, as a set of bits, and the range of rows each set stands for.
#pragma once

namespace marking {

/// The rows of a set (bit 0-3 soprano to bass, bit 4 the symbol row) as a range of rows (row 4 the
/// symbol row); false and (-1, -1) for a set that does not occur. The score view's marking and the
/// compose commands read the marked voices through this one table.
bool MarkingToVoiceRange(int rowSet, int& first, int& last);

} // namespace marking
