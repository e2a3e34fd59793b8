// SIGTERM as the main window's close box: the request to end reaches the window's normal close.
#include "shell/ui/SigtermNotifier.h"

#include "platform/TerminationSignal.h"

#include <QSocketNotifier>

SigtermNotifier::SigtermNotifier(QObject* parent) : QObject(parent) {
    const int requests = platform::InstallTerminationPipe();
    if (requests < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(requests, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SigtermNotifier::OnSignalled);
}

SigtermNotifier::~SigtermNotifier() {
    if (notifier_ == nullptr) {
        return;
    }
    delete notifier_;
    platform::RemoveTerminationPipe();
}

void SigtermNotifier::SetWindow(QWidget* window) {
    window_ = window;
    if (pending_ && window_) {
        QMetaObject::invokeMethod(this, &SigtermNotifier::CloseWindow, Qt::QueuedConnection);
    }
}

void SigtermNotifier::OnSignalled() {
    platform::DrainTerminationPipe();
    // A request while the window's close is still asking its questions is the same request.
    if (!closing_) {
        pending_ = true;
        CloseWindow();
    }
}

void SigtermNotifier::CloseWindow() {
    if (!pending_ || !window_ || closing_) {
        return;
    }
    // The request is used up whether or not the window agrees to close (Cancel keeps it open).
    pending_ = false;
    closing_ = true;
    window_->close();
    closing_ = false;
}
