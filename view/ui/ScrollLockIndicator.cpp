// The Scroll Lock state read from the X server's keyboard indicators.
#include "view/ui/ScrollLockIndicator.h"

#include <QGuiApplication>

// Xlib's headers define macros (Bool, None, Status, ...) that clash with Qt's: they come last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

class XkbScrollLock final : public ScrollLockIndicator {
public:
    bool IsScrollLockOn() const override {
        auto* x11 =
            qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 != nullptr ? x11->display() : nullptr;
        if (display == nullptr) {
            return false;
        }
        if (display != display_) {
            display_ = display;
            atom_ = XInternAtom(display, "Scroll Lock", False);
        }
        int index = 0;
        int on = False;
        if (atom_ == 0 || !XkbGetNamedIndicator(display, atom_, &index, &on, nullptr, nullptr)) {
            return false;
        }
        return on != False;
    }

private:
    mutable Display* display_ = nullptr;
    mutable Atom atom_ = 0;
};

} // namespace

const ScrollLockIndicator& SystemScrollLock() {
    static const XkbScrollLock indicator;
    return indicator;
}
