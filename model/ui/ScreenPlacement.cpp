// Windows the program places itself: kept inside the available area of their screen.
#include "model/ui/ScreenPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

/// The frame around the window's inside, as far as it is known.
QMargins FrameMargins(const QWidget& window) {
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return {};
    }
    if (const QWindow* handle = window.windowHandle(); handle != nullptr && handle->isVisible()) {
        const QMargins own = handle->frameMargins();
        if (!own.isNull()) {
            return own;
        }
    }
    // Not framed yet: the window manager frames the program's windows alike.
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other->isVisible() && !other->frameMargins().isNull()) {
            return other->frameMargins();
        }
    }
    return {};
}

const QScreen* ScreenOf(const QWidget& window, const QRect& frame) {
    if (const QScreen* screen = QGuiApplication::screenAt(frame.center())) {
        return screen;
    }
    return window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
}

} // namespace

QRect FitInside(const QRect& frame, const QRect& available) {
    if (available.isEmpty()) {
        return frame;
    }
    const QSize size = frame.size().boundedTo(available.size());
    const int left = std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

void KeepInsideScreen(QWidget& window) {
    const QMargins margins = FrameMargins(window);
    const QRect frame(window.pos(), window.size().grownBy(margins));
    const QScreen* screen = ScreenOf(window, frame);
    if (screen == nullptr) {
        return;
    }
    const QRect fitted = FitInside(frame, screen->availableGeometry());
    if (fitted.size() != frame.size()) {
        window.resize(fitted.size().shrunkBy(margins).expandedTo(window.minimumSize()));
    }
    // A window that cannot be made small enough keeps its top left corner on the screen.
    const QRect placed(fitted.topLeft(), window.size().grownBy(margins));
    const QRect kept = FitInside(placed, screen->availableGeometry());
    if (kept.topLeft() != window.pos()) {
        window.move(kept.topLeft());
    }
}

void PlaceOver(QWidget& window, const QWidget* over) {
    QRect frame(QPoint(), window.size().grownBy(FrameMargins(window)));
    if (over != nullptr) {
        frame.moveCenter(over->frameGeometry().center());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    window.move(frame.topLeft());
    KeepInsideScreen(window);
}
