// SIGTERM as the main window's close box: the request to end reaches the window's normal close.
#include "shell/ui/SigtermNotifier.h"

#include "platform/TerminationSignal.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <chrono>

namespace {

/// How often a waiting request looks again: for a box that opened since, and for the way back to the
/// outermost event loop.
constexpr std::chrono::milliseconds kRetry{20};

/// Answers every open menu, dialog and box as Cancel (a message box with its Escape answer); true when
/// there was one. Each returns to its caller once this event's handling is over.
bool AnswerOpenWindowsAsCancel() {
    bool answered = false;
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup) {
            break;
        }
        answered = true;
    }
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && dialog->isVisible()) {
            // A message box without an Escape answer refuses the close.
            dialog->reject();
            if (dialog->isVisible() && QApplication::activeModalWidget() == dialog) {
                // A dialog whose Cancel only asks its work to stop (the training record, waited for
                // modal) is ended as Cancel all the same: the program is to end.
                dialog->done(QDialog::Rejected);
            }
        }
        if (QApplication::activeModalWidget() == modal) {
            break;
        }
        answered = true;
    }
    return answered;
}

} // namespace

SigtermNotifier::SigtermNotifier(QObject* parent) : QObject(parent) {
    const int requests = platform::InstallTerminationPipe();
    if (requests < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(requests, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SigtermNotifier::OnSignalled);
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    retry_->setInterval(kRetry);
    connect(retry_, &QTimer::timeout, this, &SigtermNotifier::Act);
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
        QMetaObject::invokeMethod(this, &SigtermNotifier::Act, Qt::QueuedConnection);
    }
}

void SigtermNotifier::OnSignalled() {
    platform::DrainTerminationPipe();
    // A request while the window's close is still asking its questions is the same request.
    if (!closing_) {
        pending_ = true;
        Act();
    }
}

void SigtermNotifier::Act() {
    if (!pending_ || closing_) {
        return;
    }
    // Nobody may be there to answer: what is open is answered as Cancel, and its caller goes on as
    // after Cancel. Closing the window from inside such a box's event loop would take the scores away
    // from the command that asked; the close waits until the outermost loop runs again.
    // Looking again is due before anything is answered: a dialog whose Cancel asks a question of its
    // own runs that question's loop in here, and the next look answers it too.
    retry_->start();
    const bool answered = AnswerOpenWindowsAsCancel();
    if (answered || !window_ || QThread::currentThread()->loopLevel() > 1) {
        return;
    }
    retry_->stop();
    CloseWindow();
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
