// The window the user works in: where a question or message the program asks now stands.
#include "model/ui/UsersWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

/// The window of the user's last act, then the windows it stands over, outward.
std::vector<QPointer<QWidget>>& LastActWindows() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

/// Notes the window of every click, key and close-box press before it is delivered.
class ActFollower final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool act = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                         type == QEvent::KeyPress || (type == QEvent::Close && event->spontaneous());
        if (act && watched->isWidgetType()) {
            std::vector<QPointer<QWidget>>& windows = LastActWindows();
            windows.clear();
            for (QWidget* window = static_cast<QWidget*>(watched)->window(); window != nullptr;
                 window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
                windows.emplace_back(window);
            }
        }
        return false;
    }
};

/// Whether a box may stand over `window`: menus, tooltips, hidden windows and the start-up picture
/// (which goes as soon as a dialog shows) may not.
bool CanHoldBoxes(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return window.isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

} // namespace

void FollowUsersActs() {
    static QPointer<ActFollower> follower;
    if (follower == nullptr && QCoreApplication::instance() != nullptr) {
        follower = new ActFollower(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(follower);
    }
}

QWidget* UsersWindow(QWidget* fallback) {
    const std::vector<QPointer<QWidget>>& acted = LastActWindows();
    QWidget* modal = QApplication::activeModalWidget();
    // A modal dialog blocks every other window: while it is up, the user acts in it (or over it). One
    // that is not among the windows of the last act was opened since, by the program.
    if (modal != nullptr && modal->windowModality() == Qt::ApplicationModal &&
        std::find(acted.begin(), acted.end(), modal) == acted.end()) {
        return modal;
    }
    for (const QPointer<QWidget>& window : acted) {
        if (window != nullptr && CanHoldBoxes(*window)) {
            return window;
        }
    }
    if (modal != nullptr) {
        return modal;
    }
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && CanHoldBoxes(*active)) {
        return active;
    }
    return fallback;
}
