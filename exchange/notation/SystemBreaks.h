// Where the notation writers start a new system: at bar lines, following the lines of the layout.
#pragma once

#include <vector>

class CVarnelDoc;

/// The times (1/48 units, ascending, each above 0) at which the notation writers start a new system,
/// from the document's layout. The layout pass fills its lines column by column and may break a line
/// inside a bar; a reader of the file starts a bar at every system, so a system must start on a bar
/// line. Each system therefore ends at the last bar line at or before the time the layout's next line
/// begins: the bar the layout broke goes whole to the next system. When no bar line lies between the
/// previous break and the layout's break, the bar that began the system is wider than a whole line:
/// a bar no longer than the metre's bar stays whole and ends its system (the notation program fits
/// it to the page), while a longer one, which a reader divides after every bar length anyway, is cut
/// where the layout breaks it. A system ends only where every voice can be cut into pieces that a
/// reader takes back at their times (WrittenKindOf; a triplet member's piece written in plain values
/// leaves the triplet members on either side in complete groups): otherwise at the last bar line
/// before that can be, and where none can, the system goes on to the next break.
std::vector<int> NotationSystemBreaks(const CVarnelDoc& doc);

/// The times at which the layout's lines after the first begin: for each line, the earliest start of
/// an element laid out on it (a voice's line never counts lower than a line it reached before),
/// ascending and without repeats.
std::vector<int> LayoutLineStarts(const CVarnelDoc& doc);
