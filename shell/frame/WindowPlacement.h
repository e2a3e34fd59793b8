// Where the main window opens: its rectangle from the saved geometry and the screen, and the geometry
// written back when it closes.
#pragma once

#include "model/app/CMainFrame_t.h"

class CVarnelApp;

struct ScreenSize {
    int width = 0;
    int height = 0;
};

/// The [Geometry] values of the main window: show state (3 maximised) and the normal rectangle.
struct MainWindowGeometry {
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMinimized = 2;
    static constexpr int kShowMaximized = 3;

    int show = kShowNormal;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// The main window's placement: the normal rectangle and whether it opens maximised.
struct MainWindowPlacement {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool maximized = false;
};

/// The geometry as stored, a missing key reading as its default: a window 1000 pixels wide, centred,
/// from the top of the screen to 80 pixels above its bottom, not maximised.
MainWindowGeometry ReadMainWindowGeometry(const CVarnelApp& app, ScreenSize screen);

/// The placement: Left brought into 0..width - 100, Top into 0..height - 100, Right to at most the
/// width and Bottom to at most the height, so that a window saved on a larger screen comes back onto
/// this one; show state 3 opens maximised.
MainWindowPlacement PlaceMainWindow(const MainWindowGeometry& geometry, ScreenSize screen);

/// Writes [Geometry] "Show", "Top", "Bottom", "Left", "Right" and the dialog positions "UpX", "UpY",
/// "DownX", "DownY".
void WriteMainWindowGeometry(CVarnelApp& app, const MainWindowGeometry& geometry,
                             const CMainFrame_t::DialogPositions& dialogs);
