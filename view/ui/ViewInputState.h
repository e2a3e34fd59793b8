// What the score view keeps of the keyboard and the pointer between their messages.
#pragma once

#include "view/entry/NoteEntryRules.h"

#include <QPoint>

/// A point of a pointer drag in layout terms (system, x within the page, y within the system slot);
/// system -1 when there is none.
struct DragPoint {
    int system = -1;
    int x = -1;
    int y = -1;
    bool IsSet() const { return system != -1; }
};

/// The state of the keyboard and pointer handling: the modifier flags of the last key message, the
/// letter keys held, the dotted pair, the hover mark, leave tracking, the drag and the keyboard marking.
struct ViewInputState {
    /// The modifier flags, refreshed on every key message: Shift (or Q held while no playing-in runs),
    /// Ctrl (never together with Alt), Alt, and the O and P keys held.
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool oHeld = false;
    bool pHeld = false;
    /// Letter keys that are down now (presses and releases seen by the view).
    bool qDown = false;
    bool oDown = false;
    bool pDown = false;
    /// The staff line of the last note entered from a MIDI keyboard.
    int lastEnteredLine = -1;
    entry::DottedPair dottedPair;
    /// The hover mark in document units: x and the top of its strokes; x -1 means none (every repaint
    /// clears it).
    QPoint hover{-1, -1};
    /// The next pointer move only starts watching for the pointer leaving.
    bool trackMouseLeave = true;
    /// Where a plain-mode drag started and the last point whose region is shown.
    DragPoint dragStart;
    DragPoint dragLast;
    /// A context menu is being tracked.
    bool contextMenuOpen = false;
    /// The view has the keyboard focus.
    bool focus = false;
    /// The keyboard marking: -1 left by a move without Shift, 0 none, 1 being extended; the element it
    /// started from (rows 0-3, 5 the symbol row), also the element of the last context menu.
    int keyboardState = 0;
    int anchorRow = -1;
    int anchorIndex = -1;
    /// The keyboard highlight is drawn over the picture (until the score is drawn again).
    bool highlightShown = false;
};
