// Message boxes of the program shown as Qt message boxes.
#include "shell/ui/QtMessagePresenter.h"

#include "model/app/CVarnelApp.h"
#include "model/ui/UsersWindow.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTitle = "varnel";

struct BoxButton {
    QMessageBox::StandardButton standard; ///< NoButton: a button with its own text
    const char* text;
    int answer;
};

std::vector<BoxButton> ButtonsFor(unsigned style) {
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

/// The property of a box's button that holds the answer it gives.
constexpr const char* kAnswerProperty = "varnelAnswer";

/// Gives the box its title, text, icon, buttons (each with its answer), Escape and default buttons and,
/// with kMbHelp, a Help button. Modal to its parent window only.
void FillBox(QMessageBox& box, const std::string& text, unsigned style) {
    box.setWindowTitle(QString::fromLatin1(kTitle));
    // Texts may come from documents (annotations); they are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(BoxText(text));
    box.setIcon(IconFor(style));
    box.setWindowModality(Qt::WindowModal);
    const std::vector<BoxButton> choices = ButtonsFor(style);
    std::vector<QAbstractButton*> buttons;
    const int declining = DefaultMessageBoxAnswer(style);
    for (const BoxButton& choice : choices) {
        QAbstractButton* button =
            choice.standard != QMessageBox::NoButton
                ? box.addButton(choice.standard)
                : box.addButton(QString::fromLatin1(choice.text), QMessageBox::AcceptRole);
        button->setProperty(kAnswerProperty, choice.answer);
        buttons.push_back(button);
        if (choice.answer == declining) {
            box.setEscapeButton(button);
        }
    }
    const std::size_t defaultIndex = DefaultButtonIndex(style);
    box.setDefaultButton(
        qobject_cast<QPushButton*>(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]));
    // The Help button asks for the prompt context's help; QMessageBox closes on every button, so the
    // box is shown again until another button answers.
    if ((style & kMbHelp) != 0) {
        box.addButton(QMessageBox::Help);
    }
}

bool HelpClicked(const QMessageBox& box) {
    return box.clickedButton() != nullptr && box.clickedButton() == box.button(QMessageBox::Help);
}

void ShowHelpOfPromptContext() {
    if (CVarnelApp* app = GetVarnelApp()) {
        app->ShowHelpIndex();
    }
}

/// The answer of the button that closed the box; Escape and the close box give the declining answer.
int AnswerOf(const QMessageBox& box, unsigned style) {
    const QAbstractButton* clicked = box.clickedButton();
    const QVariant answer = clicked != nullptr ? clicked->property(kAnswerProperty) : QVariant();
    return answer.isValid() ? answer.toInt() : DefaultMessageBoxAnswer(style);
}

} // namespace

QtMessagePresenter::QtMessagePresenter(QObject* parent) : QObject(parent) {
    FollowUsersActs();
}

QtMessagePresenter::~QtMessagePresenter() {
    EndWorkerBoxes();
}

QWidget* QtMessagePresenter::BoxParent() const {
    return UsersWindow(parentWindow_.data());
}

int QtMessagePresenter::Show(const std::string& text, unsigned style, int /*helpId*/) {
    if (QThread::currentThread() == thread()) {
        return ShowHere(text, style, BoxParent());
    }
    auto box = std::make_shared<WorkerBox>();
    box->text = text;
    box->style = style;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (workersEnded_) {
            return DefaultMessageBoxAnswer(style);
        }
        waiting_.push_back(box);
    }
    QMetaObject::invokeMethod(this, &QtMessagePresenter::OpenNextWorkerBox, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(mutex_);
    answered_.wait(lock, [&box] { return box->answered; });
    return box->answer;
}

int QtMessagePresenter::ShowHere(const std::string& text, unsigned style, QWidget* parent) {
    HelpKeyMessageBox box(parent);
    FillBox(box, text, style);
    // While it is up, boxes of other threads wait: their own loops would hold this one's answer back.
    struct BoxUp {
        QtMessagePresenter& presenter;
        explicit BoxUp(QtMessagePresenter& p) : presenter(p) { ++presenter.boxesUp_; }
        ~BoxUp() {
            if (--presenter.boxesUp_ == 0) {
                QMetaObject::invokeMethod(&presenter, &QtMessagePresenter::OpenNextWorkerBox,
                                          Qt::QueuedConnection);
            }
        }
        BoxUp(const BoxUp&) = delete;
        BoxUp& operator=(const BoxUp&) = delete;
    } up(*this);
    box.exec();
    while (HelpClicked(box)) {
        ShowHelpOfPromptContext();
        box.exec();
    }
    return AnswerOf(box, style);
}

void QtMessagePresenter::OpenNextWorkerBox() {
    if (boxesUp_ > 0 || workerBoxUp_ != nullptr) {
        return;
    }
    std::shared_ptr<WorkerBox> next;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (workersEnded_ || waiting_.empty()) {
            return;
        }
        next = waiting_.front();
    }
    QWidget* worker = workerWindow_.data();
    auto* box = new HelpKeyMessageBox(worker != nullptr && worker->isVisible() ? worker : BoxParent());
    FillBox(*box, next->text, next->style);
    workerBoxUp_ = box;
    connect(box, &QDialog::finished, this, [this, box, next] {
        if (HelpClicked(*box)) {
            ShowHelpOfPromptContext();
            box->open();
            return;
        }
        const int answer = AnswerOf(*box, next->style);
        workerBoxUp_ = nullptr;
        box->deleteLater();
        Answer(next, answer);
        OpenNextWorkerBox();
    });
    // Opened without an event loop of its own: the thread's other work, and its questions, go on.
    box->open();
}

void QtMessagePresenter::Answer(const std::shared_ptr<WorkerBox>& box, int answer) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        box->answered = true;
        box->answer = answer;
        std::erase(waiting_, box);
    }
    answered_.notify_all();
}

void QtMessagePresenter::EndWorkerBoxes() {
    std::deque<std::shared_ptr<WorkerBox>> waiting;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        workersEnded_ = true;
        waiting.swap(waiting_);
    }
    if (QMessageBox* box = workerBoxUp_.data()) {
        workerBoxUp_ = nullptr;
        box->disconnect(this);
        box->hide();
        box->deleteLater();
    }
    for (const std::shared_ptr<WorkerBox>& box : waiting) {
        Answer(box, DefaultMessageBoxAnswer(box->style));
    }
}
