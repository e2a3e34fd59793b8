// The help window: the program's help pages in one reusable window with back, forward and index.
#include "shell/ui/HelpWindow.h"

#include "model/ui/ScreenPlacement.h"
#include "shell/help/HelpTopics.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kInitialWidth = 820;
constexpr int kInitialHeight = 640;
/// Space around the page's text, in pixels.
constexpr int kPageMargin = 16;

QString NotFoundHtml(const QString& path) {
    return QStringLiteral("<h2>Help page not found:</h2><p>%1</p>").arg(path.toHtmlEscaped());
}

} // namespace

HelpPageView::HelpPageView(QWidget* parent) : QTextBrowser(parent) {
    setOpenExternalLinks(false);
    setOpenLinks(true);
    document()->setDocumentMargin(kPageMargin);
}

void HelpPageView::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    if (!name.isLocalFile()) {
        return; // the help pages link only to each other
    }
    if (!QFileInfo(name.toLocalFile()).isFile()) {
        setHtml(NotFoundHtml(name.toLocalFile()));
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("varnel Help"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kInitialWidth, kInitialHeight);

    auto* toolbar = new QToolBar(this);
    back_ = toolbar->addAction(QStringLiteral("Back"));
    forward_ = toolbar->addAction(QStringLiteral("Forward"));
    QAction* index = toolbar->addAction(QStringLiteral("Index"));
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    back_->setEnabled(false);
    forward_->setEnabled(false);

    view_ = new HelpPageView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(view_);

    connect(back_, &QAction::triggered, view_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, view_, &QTextBrowser::forward);
    connect(view_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(view_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(index, &QAction::triggered, this, [this] {
        if (!indexPage_.empty()) {
            ShowPage(indexPage_, {});
        }
    });
}

void HelpWindow::ShowPage(const std::filesystem::path& page, const std::string& anchor) {
    indexPage_ = page.parent_path() / kHelpIndexPage;
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    if (!anchor.empty()) {
        url.setFragment(QString::fromStdString(anchor));
    }
    view_->setSource(url);
    ComeToFront();
}

void HelpWindow::ComeToFront() {
    // Asked from a modal dialog (its Help button, F1), the help would be blocked behind the dialog: it
    // takes the dialog's place as the modal window on top until it is closed, stacked over the dialog.
    QWidget* modal = QApplication::activeModalWidget();
    const bool overModal = modal != nullptr && modal != this;
    const Qt::WindowModality modality = overModal ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
        // A window's modality is taken when it is shown.
        hide();
        setWindowModality(modality);
    }
    if (overModal) {
        winId();
        windowHandle()->setTransientParent(modal->window()->windowHandle());
    } else if (windowHandle() != nullptr) {
        windowHandle()->setTransientParent(nullptr);
    }
    if (!isVisible()) {
        // Over the window that asked the first time, where the user left it afterwards; on the screen
        // either way.
        if (!placed_) {
            QWidget* asking = overModal ? modal->window() : QApplication::activeWindow();
            PlaceOver(*this, asking != this ? asking : nullptr);
            placed_ = true;
        } else {
            KeepInsideScreen(*this);
        }
    }
    show();
    raise();
    activateWindow();
}
