// Where the main window opens, and the geometry written back when it closes.
#include "shell/frame/WindowPlacement.h"

#include "model/app/CVarnelApp.h"
#include "model/app/SettingsKeys.h"

#include <algorithm>

namespace {

/// At least this much of the window's top-left stays on the screen.
constexpr int kKeptOnScreen = 100;

void WriteInt(CVarnelApp& app, const IniIntKey& key, int value) {
    app.WriteMyProfileInt(key.section, key.key, value);
}

void WriteInt(CVarnelApp& app, const IniScreenKey& key, int value) {
    app.WriteMyProfileInt(key.section, key.key, value);
}

} // namespace

MainWindowGeometry ReadMainWindowGeometry(const CVarnelApp& app, ScreenSize screen) {
    MainWindowGeometry geometry;
    geometry.show = app.GetSetting(ini::kShow);
    geometry.left = app.GetSetting(ini::kLeft, screen.width, screen.height);
    geometry.top = app.GetSetting(ini::kTop);
    geometry.right = app.GetSetting(ini::kRight, screen.width, screen.height);
    geometry.bottom = app.GetSetting(ini::kBottom, screen.width, screen.height);
    return geometry;
}

MainWindowPlacement PlaceMainWindow(const MainWindowGeometry& geometry, ScreenSize screen) {
    MainWindowPlacement placement;
    // Each clamp as a lower then an upper bound, so that a screen smaller than the kept part still
    // gives the upper bound.
    placement.left = std::min(std::max(geometry.left, 0), screen.width - kKeptOnScreen);
    placement.top = std::min(std::max(geometry.top, 0), screen.height - kKeptOnScreen);
    placement.right = std::min(geometry.right, screen.width);
    placement.bottom = std::min(geometry.bottom, screen.height);
    placement.maximized = geometry.show == MainWindowGeometry::kShowMaximized;
    return placement;
}

void WriteMainWindowGeometry(CVarnelApp& app, const MainWindowGeometry& geometry,
                             const CMainFrame_t::DialogPositions& dialogs) {
    WriteInt(app, ini::kShow, geometry.show);
    WriteInt(app, ini::kTop, geometry.top);
    WriteInt(app, ini::kBottom, geometry.bottom);
    WriteInt(app, ini::kLeft, geometry.left);
    WriteInt(app, ini::kRight, geometry.right);
    WriteInt(app, ini::kUpX, dialogs.upX);
    WriteInt(app, ini::kUpY, dialogs.upY);
    WriteInt(app, ini::kDownX, dialogs.downX);
    WriteInt(app, ini::kDownY, dialogs.downY);
}
