// The box that says the window waits for another running copy's change of the style list.
#include "shell/ui/QtCatalogueWait.h"

#include "model/log/Log.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QThread>

namespace {

constexpr const char* kTitle = "varnel";
constexpr const char* kGiveUp = "Stop waiting";
/// How long a call of Waiting lets the windows be painted and the box answer.
constexpr int kEventsMs = 50;

} // namespace

QtCatalogueWait::~QtCatalogueWait() {
    WaitOver();
}

bool QtCatalogueWait::Waiting(const std::string& text) {
    if (QThread::currentThread() != qApp->thread()) {
        if (!logged_) {
            logged_ = true;
            LogWrite("VNL", 1, nullptr, 0, text.c_str(), false);
        }
        return true;
    }
    if (box_.isNull()) {
        box_ = new QProgressDialog(QApplication::activeWindow());
        box_->setAttribute(Qt::WA_DeleteOnClose, false);
        box_->setWindowTitle(kTitle);
        auto* label = new QLabel(box_);
        label->setWordWrap(true);
        label->setMinimumWidth(420);
        box_->setLabel(label);
        box_->setCancelButtonText(kGiveUp);
        box_->setRange(0, 0);
        box_->setAutoClose(false);
        box_->setAutoReset(false);
        box_->setWindowModality(Qt::ApplicationModal);
        box_->setMinimumDuration(0);
        box_->show();
    }
    const QString label = QString::fromStdString(text);
    if (box_->labelText() != label) {
        box_->setLabelText(label);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsMs);
    return !box_.isNull() && !box_->wasCanceled();
}

void QtCatalogueWait::WaitOver() {
    logged_ = false;
    if (!box_.isNull()) {
        box_->hide();
        delete box_.data();
    }
}
