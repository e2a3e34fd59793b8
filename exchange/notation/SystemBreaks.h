// Where the notation writers start a new system: at bar lines, following the lines of the layout.
#pragma once

#include <vector>

class CVarnelDoc;

/// The times (1/48 units, ascending, each above 0) at which the notation writers start a new system,
/// from the document's layout. The layout pass fills its lines column by column and may break a line
/// inside a bar; a reader of the file starts a bar at every system, so a system must start on a bar
/// line. Each system therefore ends at the last bar line at or before the time the layout's next line
/// begins: the bar the layout broke goes whole to the next system. Only when no bar line lies between
/// the previous break and the layout's break (a bar longer than a whole line) is that bar cut, at the
/// layout's break.
std::vector<int> NotationSystemBreaks(const CVarnelDoc& doc);

/// The times at which the layout's lines after the first begin: for each line, the earliest start of
/// an element laid out on it (a voice's line never counts lower than a line it reached before),
/// ascending and without repeats.
std::vector<int> LayoutLineStarts(const CVarnelDoc& doc);
