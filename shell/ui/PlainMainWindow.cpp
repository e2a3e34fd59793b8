// The program's main window until the full main frame with its score windows takes its place.
#include "shell/ui/PlainMainWindow.h"

#include "shell/startup/VarnelApplication.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>

namespace {

constexpr int kInitialWidth = 1000;
constexpr int kInitialHeight = 700;

} // namespace

PlainMainWindow::PlainMainWindow(VarnelApplication& application) {
    setWindowTitle(QStringLiteral("varnel"));
    resize(kInitialWidth, kInitialHeight);
    auto* placeholder = new QLabel(QStringLiteral("varnel"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* index = help->addAction(QStringLiteral("&Index"));
    index->setStatusTip(QStringLiteral("Opens the help index"));
    connect(index, &QAction::triggered, this, [&application] { application.OnHelpIndex(); });

    // Logging on and off: a key of the whole application, without a menu entry.
    auto* logging = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9), this);
    logging->setContext(Qt::ApplicationShortcut);
    connect(logging, &QShortcut::activated, this, [&application] { application.OnToggleLogging(); });
}

void PlainMainWindow::closeEvent(QCloseEvent* event) {
    if (closeQuery_ && !closeQuery_()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}
