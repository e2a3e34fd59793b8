// Windows the program places: a rectangle brought inside the available area, and windows kept there.
#include "model/ui/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <ostream>

/// A rectangle as its numbers, for the failure messages.
static void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

namespace {

TEST(ScreenPlacementTest, FitInsideTable) {
    const QRect screen(0, 0, 800, 600);
    // The desktop's panel takes the top 30 pixels.
    const QRect belowPanel(0, 30, 800, 570);
    struct Case {
        const char* name;
        QRect frame;
        QRect available;
        QRect fitted;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 200, 100}, screen, {100, 100, 200, 100}},
        {"past the bottom", {100, 550, 200, 100}, screen, {100, 500, 200, 100}},
        {"past the right", {700, 100, 200, 100}, screen, {600, 100, 200, 100}},
        {"before the top left", {-50, -20, 200, 100}, screen, {0, 0, 200, 100}},
        {"under the panel", {100, 0, 200, 100}, belowPanel, {100, 30, 200, 100}},
        {"larger than the area", {10, 10, 1000, 700}, belowPanel, belowPanel},
        {"taller only", {300, 200, 200, 900}, screen, {300, 0, 200, 600}},
        {"no area known", {-50, 550, 200, 100}, QRect(), {-50, 550, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitInside(c.frame, c.available), c.fitted);
    }
}

TEST(ScreenPlacementTest, WindowsAreKeptInsideTheirScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window, framed already: a new window will get a frame like its own.
    QWidget main;
    main.show();
    struct Case {
        const char* name;
        QSize size;
        bool fixedSize;
        QPoint at; // from the bottom right corner of the area
    };
    const Case cases[] = {
        {"partly below and right", {300, 200}, false, {-100, -50}},
        {"larger than the screen", available.size() + QSize(40, 40), false, {-10, -10}},
        {"larger and of fixed size", available.size() + QSize(40, 40), true, {-10, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        if (c.fixedSize) {
            window.setFixedSize(c.size);
        } else {
            window.resize(c.size);
        }
        window.move(available.bottomRight() + c.at);
        KeepInsideScreen(window);
        window.show();
        if (c.fixedSize) {
            EXPECT_EQ(window.frameGeometry().topLeft(), available.topLeft()) << "its corner on the screen";
        } else {
            EXPECT_TRUE(available.contains(window.frameGeometry()));
        }
    }
}

TEST(ScreenPlacementTest, PlacedOverAnotherWindowInsideTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget asking;
    asking.setGeometry(QRect(available.center() - QPoint(100, 50), QSize(200, 100)));
    asking.show();
    QWidget placed;
    placed.resize(120, 80);
    PlaceOver(placed, &asking);
    placed.show();
    EXPECT_EQ(placed.frameGeometry().center(), asking.frameGeometry().center());
    placed.hide();

    // Over a window in the bottom right corner it stays on the screen.
    asking.move(available.bottomRight() - QPoint(60, 40));
    placed.resize(400, 300);
    PlaceOver(placed, &asking);
    placed.show();
    EXPECT_TRUE(available.contains(placed.frameGeometry()));
}

} // namespace
