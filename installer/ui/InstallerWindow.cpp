// The installer's window "VANDRE": info line, Start, the log, about box, copy and close buttons.
#include "installer/ui/InstallerWindow.h"

#include "installer/InstallerTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace vandre {

namespace {

// Shows the installer's state and passes the user's clicks on to it. The constructor builds the
// widgets with texts from the installer and registers the window as its view last; from then on
// the worker's log lines and button states arrive through the three InstallerView methods, which
// queue them for the window's thread. Buttons and the start timer call the installer directly. The
// window does not close while a run goes on, and its destructor waits for the worker before it
// withdraws the view.
const QColor kDarkRed(128, 0, 0);
constexpr int kLaunchedStartDelayMs = 1000;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

int ScreenHeight(const QWidget* widget) {
    const QScreen* screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
    // Without any screen, 768 selects the smallest font step.
    return screen != nullptr ? screen->geometry().height() : 768;
}

} // namespace

InstallerWindow::InstallerWindow(UpdateInstaller& installer, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent), installer_(installer), boxes_(boxes), marker_(LogMarkerIcon()) {
    setObjectName("VANDRE");
    setWindowTitle(Q(installer_.Title()));
    setWindowIcon(QIcon(ProgramIconPixmap()));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    fonts_ = MakeInstallerFonts(ScreenHeight(this));

    info_ = new QLabel(this);
    info_->setObjectName("info500");
    info_->setWordWrap(true);
    info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int infoId = installer_.IsRestoreMode() ? kTextRestoreInfo : kTextInfo;
    info_->setText(Q(installer_.Text(infoId, {installer_.DisplayName()})));
    QPalette palette = info_->palette();
    // The colour tells the modes apart: dark red when standalone, black when launched.
    palette.setColor(QPalette::WindowText, installer_.IsStandalone() ? kDarkRed : QColor(Qt::black));
    info_->setPalette(palette);

    start_ = new QPushButton(Q(installer_.LoadText(kTextStart)), this);
    start_->setObjectName("start1001");
    start_->setDefault(true);

    log_ = new QTreeWidget(this);
    log_->setObjectName("log1000");
    log_->setColumnCount(1);
    log_->setHeaderLabels({Q(installer_.LoadText(kTextLogHeader))});
    log_->header()->setSectionsClickable(false);
    log_->header()->setStretchLastSection(true);
    log_->setRootIsDecorated(false);
    log_->setSelectionBehavior(QAbstractItemView::SelectRows);
    log_->setFrameShape(QFrame::StyledPanel);
    log_->setFrameShadow(QFrame::Sunken);
    log_->setTextElideMode(Qt::ElideNone);

    about_ = new QPushButton(QString::fromUtf8("Über..."), this);
    about_->setObjectName("about1004");
    copyLog_ = new QPushButton(QStringLiteral("Protokoll in die Zwischenablage"), this);
    copyLog_->setObjectName("copy553");
    // The German label set above stays when LoadText has no text for this id.
    if (const std::string copyText = installer_.LoadText(kTextCopyLog); !copyText.empty()) {
        copyLog_->setText(Q(copyText));
    }
    // Stays off until the installer calls SetCopyLogEnabled(true).
    copyLog_->setEnabled(false);
    close_ = new QPushButton(Q(installer_.LoadText(kTextClose)), this);
    close_->setObjectName("close501");

    if (!installer_.IsStandalone()) {
        // A launched run is started by the timer in StartLaunchedRun, so there is nothing to
        // click.
        start_->hide();
        info_->setFont(fonts_.light);
        // One line across the window: the first line of the text, all of it as the tooltip, so the
        // 22-pixel line never shows half a second line.
        const QString full = info_->text();
        info_->setWordWrap(false);
        info_->setText(full.section('\n', 0, 0));
        info_->setToolTip(full);
        about_->setText(Q(installer_.LoadText(kTextAbout)));
    }
    // Needs all widgets to exist, since it places each of them.
    Layout();

    connect(start_, &QPushButton::clicked, this, &InstallerWindow::OnStart);
    connect(close_, &QPushButton::clicked, this, &InstallerWindow::OnClose);
    connect(copyLog_, &QPushButton::clicked, this, &InstallerWindow::OnCopyLog);
    connect(about_, &QPushButton::clicked, this, &InstallerWindow::OnAbout);
    // Must come after log_, start_ and copyLog_ are made, because the view's methods use them.
    installer_.SetView(this);
}

InstallerWindow::~InstallerWindow() {
    // The worker must not reach a window that is gone.
    installer_.WaitForRun();
    // Cleared only after the wait, so the pointer does not change under a running worker.
    installer_.SetView(nullptr);
}

int InstallerWindow::DluX(int units) const {
    // A horizontal dialog unit is a quarter of the average character width. Multiplying before
    // dividing keeps the fraction: 7 units at 6 pixels give 42 / 4 = 10, whereas 6 / 4 first would
    // give 7.
    return units * QFontMetrics(font()).averageCharWidth() / 4;
}

int InstallerWindow::DluY(int units) const {
    return units * QFontMetrics(font()).height() / 8;
}

void InstallerWindow::Layout() {
    // Positions in dialog units, as the window was drawn: 415 x 233.
    setFixedSize(DluX(415), DluY(233));
    info_->setGeometry(DluX(7), DluY(8), DluX(306), DluY(39));
    start_->setGeometry(DluX(318), DluY(20), DluX(90), DluY(29));
    log_->setGeometry(DluX(7), DluY(49), DluX(400), DluY(155));
    about_->setGeometry(DluX(7), DluY(212), DluX(50), DluY(14));
    copyLog_->setGeometry(DluX(132), DluY(212), DluX(151), DluY(14));
    close_->setGeometry(DluX(358), DluY(212), DluX(50), DluY(14));
    if (!installer_.IsStandalone()) {
        // Launched: the info line runs across in one line, the log fills the space below it.
        info_->setGeometry(info_->x(), info_->y(), width() - 22, 22);
        // bottom() is the last row inside the label, hence the + 1 before the 11-pixel gap: a
        // label at y 16 with height 22 has bottom 37, so the log starts at 49.
        const int top = info_->geometry().bottom() + 1 + 11;
        // Ends the log 22 pixels above the close button, whose position must therefore be set
        // before this.
        log_->setGeometry(11, top, info_->width(), close_->y() - 22 - top);
    }
}

void InstallerWindow::AppendLogItem(const std::string& line) {
    const QString text = Q(line);
    // Queued, so the worker never touches a widget and does not wait for the window either;
    // otherwise the destructor, which blocks this thread until the worker ends, could lock up. The
    // text is captured by value because the line may be gone when the lambda runs. Calls still
    // pending when the window is destroyed are dropped, as it is their context object.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            // Creating the item with the tree as parent appends it and hands over its ownership.
            auto* item = new QTreeWidgetItem(log_, {text});
            item->setIcon(0, marker_);
            log_->scrollToItem(item);
            log_->viewport()->update();
        },
        Qt::QueuedConnection);
}

void InstallerWindow::SetStartEnabled(bool enabled) {
    QMetaObject::invokeMethod(
        this, [this, enabled] { start_->setEnabled(enabled); }, Qt::QueuedConnection);
}

void InstallerWindow::SetCopyLogEnabled(bool enabled) {
    QMetaObject::invokeMethod(
        this, [this, enabled] { copyLog_->setEnabled(enabled); }, Qt::QueuedConnection);
}

void InstallerWindow::StartLaunchedRun() {
    // With the window as context the timer does not fire once the window is gone.
    QTimer::singleShot(kLaunchedStartDelayMs, this, [this] { installer_.StartRun(); });
}

void InstallerWindow::OnStart() {
    installer_.StartRun();
}

void InstallerWindow::OnClose() {
    // A standalone installer has no caller to return to; close() leads to closeEvent, which still
    // refuses during a run.
    if (installer_.IsStandalone()) {
        close();
        return;
    }
    if (installer_.IsRunning()) {
        boxes_.ShowMessage(installer_.LoadText(kTextRunning), installer_.Title());
        return;
    }
    // The caller is started again only if no failure is recorded; after a failed run the window
    // just closes. If the caller cannot be started, the message is shown and the window closes all
    // the same.
    if (!installer_.LastRunFailed()) {
        std::string message;
        if (!installer_.HandBack(message)) {
            boxes_.ShowMessage(message, "Vandre");
        }
    }
    close();
}

void InstallerWindow::closeEvent(QCloseEvent* event) {
    // Closing from the title bar comes straight here without OnClose, so the running check is
    // needed again. That way does not start the caller.
    if (installer_.IsRunning()) {
        boxes_.ShowMessage(installer_.LoadText(kTextRunning), installer_.Title());
        event->ignore();
        return;
    }
    event->accept();
}

void InstallerWindow::OnCopyLog() {
    // The log as UTF-8 text with line feeds between the lines, as Linux programs expect it.
    QGuiApplication::clipboard()->setText(Q(installer_.LogBuffer()));
}

void InstallerWindow::OnAbout() {
    AboutBox box(installer_, fonts_, this);
    box.exec();
}

AboutBox::AboutBox(const UpdateInstaller& installer, const InstallerFonts& fonts, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ABOUT");
    setWindowTitle(Q(installer.LoadText(kTextAbout)));
    const QFontMetrics metrics(font());
    // The same conversion as the window's DluX and DluY, but with the dialog's own font.
    const auto dluX = [&metrics](int units) { return units * metrics.averageCharWidth() / 4; };
    const auto dluY = [&metrics](int units) { return units * metrics.height() / 8; };
    setFixedSize(dluX(281), dluY(114));

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIconPixmap());
    icon->setGeometry(dluX(14), dluY(13), 32, 32);

    version_ = new QLabel(Q(installer.Text(kTextVersionLine, {installer.Version().text})), this);
    version_->setObjectName("version1002");
    // Keeps Qt from reading characters such as "<" in the version text as markup.
    version_->setTextFormat(Qt::PlainText);
    version_->setFont(fonts.bold);
    QPalette palette = version_->palette();
    palette.setColor(QPalette::WindowText, kDarkRed);
    version_->setPalette(palette);
    // The bold font grows with the screen, not with the dialog font, so the row may need more than
    // 13 units: at a font height of 14 those are 22 pixels, while a 20-pixel bold font asks for
    // 26.
    version_->setGeometry(dluX(56), dluY(15), dluX(212), std::max(dluY(13), fonts.bold.pixelSize() + 6));

    // The second credit stands above the first, at 45 against 68 units.
    auto* second = new QLabel(Q(installer.LoadText(kTextCreditSecond)), this);
    second->setWordWrap(true);
    second->setGeometry(dluX(56), dluY(45), dluX(212), dluY(21));
    auto* first = new QLabel(Q(installer.LoadText(kTextCreditFirst)), this);
    first->setWordWrap(true);
    first->setGeometry(dluX(56), dluY(68), dluX(195), dluY(20));
    if (installer.IsStandalone()) {
        second->setFont(fonts.light);
        first->setFont(fonts.light);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(dluX(234), dluY(94), dluX(41), dluY(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void QtMessageBoxes::ShowMessage(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Information, Q(caption), Q(text), QMessageBox::Ok, parent_);
    // Blocks the caller until the box is closed, so code after ShowMessage runs only then.
    box.exec();
}

} // namespace vandre
