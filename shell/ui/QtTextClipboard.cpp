// The system clipboard for the core's plain-text copies.
#include "shell/ui/QtTextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

// Converts the text once and sets it directly on the application's thread or queues it there from
// another; without an application the text is dropped.
void QtTextClipboard::SetText(const std::string& text) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    // The lambda owns its copy, so a queued call outlives the caller's string.
    auto put = [shown = QString::fromStdString(text)] { QGuiApplication::clipboard()->setText(shown); };
    if (QThread::currentThread() == application->thread()) {
        put();
    } else {
        QMetaObject::invokeMethod(application, put, Qt::QueuedConnection);
    }
}
