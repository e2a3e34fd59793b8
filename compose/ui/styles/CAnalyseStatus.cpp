// The "Analysis record" dialog: the protocol of the analysis of a style's example scores, and OK or
// Reject for the pattern files it wrote.
#include "compose/ui/styles/CAnalyseStatus.h"

#include "compose/training/PatternFiles.h"
#include "compose/ui/styles/DialogParts.h"
#include "model/app/CVarnelApp.h"
#include "model/app/HelpHandler.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "platform/AsciiText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionId = 32948;
constexpr int kSeriousErrorId = 32955;
constexpr int kSomeErrorsId = 32956;
/// The dialog's size: 254 x 209 dialog units of the 8-point dialog font.
constexpr int kWidth = 381;
constexpr int kHeight = 340;

} // namespace

CAnalyseStatus::CAnalyseStatus(const StilEintrag& entry, ScoreHost& host, std::string networksFolder,
                               ComposeServices* services, QWidget* parent, StyleNameHold* hold)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), working_(entry),
      host_(host), hold_(hold != nullptr ? *hold : ownHold_), folder_(std::move(networksFolder)),
      services_(services) {
    setWindowTitle(QStringLiteral("Analysis record"));
    setModal(true);
    resize(kWidth, kHeight);
    protocol_ = MakeProtocolEdit(this);
    ok_ = MakeDialogButton(QStringLiteral("OK"), this);
    rejectButton_ = MakeDialogButton(QStringLiteral("&Reject"), this);
    help_ = MakeDialogButton(QStringLiteral("&Help"), this);
    ok_->setDefault(true);
    QHBoxLayout* buttons = MakeButtonRow({ok_, rejectButton_, help_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(protocol_, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(rejectButton_, &QPushButton::clicked, this, [this] { reject(); });
    connect(help_, &QPushButton::clicked, this, [this] { OnHelp(); });
}

void CAnalyseStatus::AppendProtocol(const std::string& text) {
    AppendProtocolText(*protocol_, text);
    // Painted at once: the analysis takes no input between its scores.
    protocol_->viewport()->repaint();
}

void CAnalyseStatus::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!started_) {
        started_ = true;
        // The analysis starts once the dialog is on screen.
        QTimer::singleShot(0, this, [this] { RunAnalysis(); });
    }
}

void CAnalyseStatus::RunAnalysis() {
    protocol_->clear();
    setWindowTitle(QString::fromUtf8(LoadStringText(kCaptionId)) + QString::fromStdString(working_.name));
    StilTraining analysis(host_, *this, folder_, services_);
    analysis.SetNameHold(&hold_);
    result_ = analysis.AnalyseScores(working_);
    if (result_ == StilTraining::kSomeScoresFailed) {
        AppendProtocol(LoadStringText(kSomeErrorsId));
    } else if (result_ == StilTraining::kNoTrainingScore) {
        AppendProtocol(LoadStringText(kSeriousErrorId));
        ok_->setEnabled(false);
        QApplication::beep();
    } else if (result_ == StilTraining::kNotClaimed) {
        ok_->setEnabled(false);
        QApplication::beep();
    }
}

bool CAnalyseStatus::Claimed() const {
    return result_ != 1 && result_ != StilTraining::kNotClaimed;
}

void CAnalyseStatus::OnOk() {
    if (!Claimed()) {
        return;
    }
    // The message waits until the lock of the catalogue is given up again.
    if (const std::optional<std::string> refusal = patternfiles::TakePatterns(working_, folder_, hold_)) {
        ShowMessageBox(platform::AsSentence(*refusal), kMbOk | kMbIconExclamation, 0);
        QDialog::reject();
        return;
    }
    // Without a hold of the caller's, the patterns are the caller's to list.
    if (&hold_ == &ownHold_) {
        ownHold_.KeepPatterns();
    }
    accept();
}

void CAnalyseStatus::reject() {
    // The twins there are another copy's when this analysis did not run or claimed nothing.
    if (Claimed()) {
        patternfiles::RejectPatterns(working_, folder_);
    }
    QDialog::reject();
}

void CAnalyseStatus::OnHelp() {
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WinHelp(kHelpDialogBase + kDialogId, kHelpContext);
    }
}

void CAnalyseStatus::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool QtAnalysisRunner::Run(StilEintrag& working, StyleNameHold& hold) {
    CAnalyseStatus dialog(working, host_, folder_, services_, parent_, &hold);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    working = dialog.Working();
    return true;
}
