// Message boxes of the program shown as Qt message boxes.
#include "shell/ui/QtMessagePresenter.h"

#include "model/app/CVarnelApp.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTitle = "varnel";

struct ButtonSpec {
    QMessageBox::StandardButton standard; ///< NoButton: a button with its own text
    const char* text;
    int answer;
};

std::vector<ButtonSpec> ButtonsFor(unsigned style) {
    using B = QMessageBox;
    switch (style & kMbButtonsMask) {
    case kMbOkCancel:
        return {{B::Ok, nullptr, kIdOk}, {B::Cancel, nullptr, kIdCancel}};
    case kMbAbortRetryIgnore:
        return {
            {B::Abort, nullptr, kIdAbort}, {B::Retry, nullptr, kIdRetry}, {B::Ignore, nullptr, kIdIgnore}};
    case kMbYesNoCancel:
        return {{B::Yes, nullptr, kIdYes}, {B::No, nullptr, kIdNo}, {B::Cancel, nullptr, kIdCancel}};
    case kMbYesNo:
        return {{B::Yes, nullptr, kIdYes}, {B::No, nullptr, kIdNo}};
    case kMbRetryCancel:
        return {{B::Retry, nullptr, kIdRetry}, {B::Cancel, nullptr, kIdCancel}};
    case kMbCancelTryContinue:
        return {{B::Cancel, nullptr, kIdCancel},
                {B::NoButton, "&Try Again", kIdTryAgain},
                {B::NoButton, "&Continue", kIdContinue}};
    default: // kMbOk and the unused values
        return {{B::Ok, nullptr, kIdOk}};
    }
}

QMessageBox::Icon IconFor(unsigned style) {
    switch (style & 0xF0u) {
    case kMbIconStop:
        return QMessageBox::Critical;
    case kMbIconQuestion:
        return QMessageBox::Question;
    case kMbIconExclamation:
        return QMessageBox::Warning;
    case kMbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

/// 0x100 makes the second button the default, 0x200 the third, 0x300 the fourth.
std::size_t DefaultButtonIndex(unsigned style) {
    return (style >> 8) & 0x3u;
}

/// A message box whose F1 opens the help of the prompt context set while it is up.
class HelpKeyMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
            if (CVarnelApp* app = GetVarnelApp()) {
                app->ShowHelpIndex();
            }
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

QString BoxText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace

QtMessagePresenter::QtMessagePresenter(QObject* parent) : QObject(parent) {}

int QtMessagePresenter::Show(const std::string& text, unsigned style, int /*helpId*/) {
    if (QThread::currentThread() == thread()) {
        return ShowHere(text, style, parentWindow_.data());
    }
    int answer = DefaultMessageBoxAnswer(style);
    QMetaObject::invokeMethod(
        this,
        [&] {
            QWidget* worker = workerWindow_.data();
            answer = ShowHere(text, style,
                              worker != nullptr && worker->isVisible() ? worker : parentWindow_.data());
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

int QtMessagePresenter::ShowHere(const std::string& text, unsigned style, QWidget* parent) {
    HelpKeyMessageBox box(parent);
    box.setWindowTitle(QString::fromLatin1(kTitle));
    // Texts may come from documents (annotations); they are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(BoxText(text));
    box.setIcon(IconFor(style));
    box.setWindowModality(Qt::WindowModal);

    const std::vector<ButtonSpec> specs = ButtonsFor(style);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    const int declining = DefaultMessageBoxAnswer(style);
    for (const ButtonSpec& spec : specs) {
        QAbstractButton* button =
            spec.standard != QMessageBox::NoButton
                ? box.addButton(spec.standard)
                : box.addButton(QString::fromLatin1(spec.text), QMessageBox::AcceptRole);
        buttons.emplace_back(button, spec.answer);
        if (spec.answer == declining) {
            box.setEscapeButton(button);
        }
    }
    const std::size_t defaultIndex = DefaultButtonIndex(style);
    box.setDefaultButton(
        qobject_cast<QPushButton*>(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].first));

    // The Help button asks for the prompt context's help; QMessageBox closes on every button, so the
    // box is shown again until another button answers.
    QAbstractButton* help = (style & kMbHelp) != 0 ? box.addButton(QMessageBox::Help) : nullptr;
    box.exec();
    while (help != nullptr && box.clickedButton() == help) {
        if (CVarnelApp* app = GetVarnelApp()) {
            app->ShowHelpIndex();
        }
        box.exec();
    }
    for (const auto& [button, answer] : buttons) {
        if (box.clickedButton() == button) {
            return answer;
        }
    }
    return declining;
}
