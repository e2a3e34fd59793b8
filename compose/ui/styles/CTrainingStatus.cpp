// The "Training record" window: the protocol, progress and remaining time of a style training, its
// stop button, and OK or Reject for the trained networks.
#include "compose/ui/styles/CTrainingStatus.h"

#include "compose/ui/styles/DialogParts.h"
#include "model/app/CVarnelApp.h"
#include "model/app/HelpHandler.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "platform/AsciiText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kRejectQuestionId = 32893;
constexpr int kRemainingTimeId = 32778;
/// The window's size: 277 x 324 dialog units of the 8-point dialog font.
constexpr int kWidth = 416;
constexpr int kHeight = 527;

} // namespace

CTrainingStatus::CTrainingStatus(Stilliste& catalogue, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      record_(catalogue) {
    setWindowTitle(QStringLiteral("Training record"));
    setModal(false);
    resize(kWidth, kHeight);
    protocol_ = MakeProtocolEdit(this);
    progressLine_ = new QLabel(QStringLiteral("Progress"), this);
    remainingLine_ = new QLabel(this);
    progressBar_ = new QProgressBar(this);
    progressBar_->setRange(0, 100);
    progressBar_->setTextVisible(false);
    ok_ = MakeDialogButton(QStringLiteral("OK"), this);
    stop_ = MakeDialogButton(QStringLiteral("Stop!"), this);
    rejectButton_ = MakeDialogButton(QStringLiteral("&Reject"), this);
    help_ = MakeDialogButton(QStringLiteral("&Help"), this);
    ok_->setDefault(true);
    // OK and Stop! stand in one place: only one of them is ever shown.
    QHBoxLayout* buttons = MakeButtonRow({ok_, stop_, rejectButton_, help_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(protocol_, 1);
    layout->addSpacing(8);
    layout->addWidget(progressLine_);
    layout->addWidget(remainingLine_);
    layout->addWidget(progressBar_);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(rejectButton_, &QPushButton::clicked, this, [this] { OnReject(); });
    connect(help_, &QPushButton::clicked, this, [this] { OnHelp(); });
    Reset();
}

CTrainingStatus::~CTrainingStatus() {
    Shutdown();
}

void CTrainingStatus::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    // The worker's calls into this thread are waited for by it: they are served while it stops.
    worker_.StopForExit([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    record_.RejectNets();
    hide();
}

void CTrainingStatus::Reset() {
    rejectButton_->hide();
    ok_->hide();
    stop_->show();
    progressBar_->setValue(0);
    protocol_->clear();
    progressLine_->setText(QStringLiteral("Progress"));
    remainingLine_->setText(QString::fromUtf8(LoadStringText(kRemainingTimeId)));
    record_.Reset();
}

void CTrainingStatus::ResetAndShow(const std::string& caption) {
    Reset();
    setWindowTitle(QString::fromStdString(caption));
    StandOverUsersWindow(false);
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void CTrainingStatus::AwaitSettled() {
    if (!isVisible() || shutDown_) {
        return;
    }
    // Shown again as a modal window: in front of the windows the user came from, which wait for it. OK,
    // Reject and the end of a failed run hide it, which ends the wait; the next run shows it modeless.
    hide();
    StandOverUsersWindow(false);
    awaiting_ = true;
    exec();
    if (awaiting_ && !shutDown_) {
        // The wait was ended from outside (the program was asked to end) while the run or its results
        // still need the record: it stays, modeless, in front. The close and Cancel that ended it were
        // not the user's Stop!: the run goes on unasked.
        awaiting_ = false;
        record_.Control().stopRequest.store(0);
        show();
        raise();
        activateWindow();
    }
}

void CTrainingStatus::OnUiThread(const std::function<void()>& call) {
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void CTrainingStatus::AppendProtocol(const std::string& text, bool showInProgress) {
    OnUiThread([this, &text, showInProgress] {
        AppendProtocolText(*protocol_, text);
        if (showInProgress) {
            progressLine_->setText(ProtocolLineText(text));
        }
    });
}

void CTrainingStatus::SetProgress(int percent) {
    OnUiThread([this, percent] { progressBar_->setValue(percent); });
}

void CTrainingStatus::SetRemainingTime(const std::string& text) {
    OnUiThread([this, &text] { remainingLine_->setText(QString::fromStdString(text)); });
}

void CTrainingStatus::SetNetName(int index, const std::string& name) {
    OnUiThread([this, index, &name] { record_.SetNetName(index, name); });
}

void CTrainingStatus::ShowResults(const std::string& styleName) {
    OnUiThread([this, &styleName] {
        record_.SetStyleName(styleName);
        stop_->hide();
        ok_->show();
        rejectButton_->show();
        ok_->setFocus();
        // The closing message comes next, over this window: the user may have gone to another meanwhile.
        StandOverUsersWindow(true);
        ComeForward();
    });
}

void CTrainingStatus::EndFailedRun() {
    OnUiThread([this] {
        record_.Settle(false);
        HideAndReturn();
    });
}

bool CTrainingStatus::QuestionWaits() const {
    const auto* box = qobject_cast<const QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr && !isAncestorOf(box);
}

void CTrainingStatus::ComeForward() {
    if (QuestionWaits()) {
        // It stays in front: the record comes forward with the end of the run, once it is answered.
        return;
    }
    if (returnWindow_ != nullptr && returnWindow_->isVisible()) {
        returnWindow_->raise();
    }
    raise();
    activateWindow();
}

void CTrainingStatus::StandOverUsersWindow(bool resultsWait) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && (modal == this || isAncestorOf(modal))) {
        // Already the modal window in front (or a box over it).
        return;
    }
    if (QuestionWaits()) {
        // A question the program waits for stays in front and answerable: the record is made neither
        // modal over it nor a window over it.
        return;
    }
    const bool overDialog = modal != nullptr;
    QWidget* over = nullptr;
    if (overDialog) {
        over = modal->window();
    } else if (returnWindow_ != nullptr && returnWindow_->isVisible()) {
        over = returnWindow_;
    } else {
        over = mainWindow_;
    }
    QWindow* parent = over != nullptr ? over->windowHandle() : nullptr;
    // Results that come while a dialog is open wait for their answer in front of it, as the dialog waits
    // for its own: window managers keep such a window above the dialog it belongs to.
    const Qt::WindowModality modality = resultsWait && overDialog ? Qt::WindowModal : Qt::NonModal;
    winId();
    if (windowHandle()->transientParent() == parent && windowModality() == modality) {
        return;
    }
    // The window system takes both when the window is shown.
    const bool shown = isVisible();
    if (shown) {
        hide();
    }
    setWindowModality(modality);
    windowHandle()->setTransientParent(parent);
    if (shown) {
        show();
    }
}

void CTrainingStatus::HideAndReturn() {
    awaiting_ = false;
    hide();
    // Modal only while its results waited in front of a dialog.
    setWindowModality(Qt::NonModal);
    if (returnWindow_ != nullptr && returnWindow_->isVisible()) {
        returnWindow_->raise();
        returnWindow_->activateWindow();
    }
}

void CTrainingStatus::PostTrainingEnded(const TrainingOutcome& outcome) {
    QMetaObject::invokeMethod(
        this,
        [this, outcome] {
            SettleTrainingEnd(outcome, record_.GetCatalogue(), styleWindowExists_ && styleWindowExists_());
            if (isVisible()) {
                // The closing message brought its own window forward; the results wait here for OK.
                ComeForward();
            }
        },
        Qt::QueuedConnection);
}

void CTrainingStatus::OnOk() {
    // The results wait here while their nets cannot be put in place.
    if (const std::optional<std::string> refusal = record_.Settle(true)) {
        ShowMessageBox(platform::AsSentence(*refusal), kMbOk | kMbIconExclamation, 0);
        return;
    }
    HideAndReturn();
}

void CTrainingStatus::OnStop() {
    record_.Control().stopRequest.store(1);
}

void CTrainingStatus::OnReject() {
    if (ShowMessageBoxId(kRejectQuestionId, kMbOkCancel | kMbIconQuestion, 0) == kIdCancel) {
        return;
    }
    record_.Settle(false);
    HideAndReturn();
}

void CTrainingStatus::OnHelp() {
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WinHelp(kHelpDialogBase + kDialogId, kHelpContext);
    }
}

void CTrainingStatus::reject() {
    OnStop();
}

void CTrainingStatus::closeEvent(QCloseEvent* event) {
    OnStop();
    event->ignore();
}

void CTrainingStatus::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}
