// Where the score view's caret stands: the point of the cursor in document units.
#pragma once

class CVarnelDoc;

/// The caret's point for one voice and cursor index, in document units (window coordinates follow
/// from the zoom).
struct CaretPoint {
    /// False when no voice is edited (a negative voice): the caret is put out of sight.
    bool placed = false;
    int x = 0;
    int y = 0;
};

/// The caret of the edited voice (0-3 a voice, 5 the symbol row; anything else none) at the cursor,
/// from the layout records of the last pass. `cursorIndex` is brought into the row: lowered to the
/// number of elements (or symbols), and raised to 0. While a playback runs, the caret keeps one
/// height per system, whatever the element and the voice.
///
/// Voices: x = page x + the element's x − 5, minus 7 for an accidental written at the cursor's own
/// element (14 for a double flat), 1 more right for a place-holder; y from 97 on the system, moved by
/// the element (rests and place-holders 4 up, notes 3 per line from the middle line, place-holders of
/// the lower voices 14 down), 19 lower for the stems-down voices and a staff lower for tenor and
/// bass. Symbol row: x = page x + the symbol's x − 6, y = staff distance + 167 + 25 per row. An empty
/// voice or row stands after the key signature. The page row adds (line / 16) × page height.
CaretPoint ComputeCaretPoint(const CVarnelDoc& doc, int voice, int& cursorIndex, bool playing);
