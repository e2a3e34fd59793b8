// The program's main window: construction, placement, the host services, closing and dropped files.
#include "shell/ui/MainFrameWindow.h"

#include "document/CVarnelDoc.h"
#include "document/ui/CDruckbild.h"
#include "exchange/ui/CEinspielen.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/MessageBox.h"
#include "model/app/NoteInput.h"
#include "model/app/ZoomText.h"
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/ApplicationCommands.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/FlashTextOverlay.h"
#include "shell/ui/MidiInputReceiver.h"
#include "shell/ui/ScoreViewDialogs.h"
#include "shell/ui/ToolbarIcons.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/EntryCursors.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>

namespace {

/// "Style training still running. Do you want to leave varnel anyway?"
constexpr int kLeaveWhileTrainingId = 32971;
/// The toolbar states follow the score between commands this often (the idle updates).
constexpr int kIdleUpdateMs = 250;
/// A saved rectangle narrower or lower than this still gives a usable window.
constexpr int kMinWidth = 300;
constexpr int kMinHeight = 200;

/// The local files among the dropped data, in their order.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            files.push_back(url.toLocalFile().toStdString());
        }
    }
    return files;
}

} // namespace

MainFrameWindow::MainFrameWindow(VarnelApplication& application, FileDialogs& dialogs)
    : application_(application), frame_(*application.GetMainFrame()) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("varnel"));
    documents_ = std::make_unique<ApplicationCommands>(*this, application, dialogs);
    einspielen_ = std::make_unique<CEinspielen>(frame_);
    viewDialogs_ = std::make_unique<ScoreViewDialogs>(*einspielen_);
    printSizeDialog_ = [](QWidget* parent, int percent) -> std::optional<int> {
        CDruckbild dialog(parent);
        dialog.scale = percent;
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.scale;
    };
    router_ = new CommandRouter(
        *this,
        [this] {
            std::vector<CommandTarget*> route;
            if (CChildFrame* child = ActiveChild()) {
                route.push_back(&child->GetView());
                route.push_back(child);
            }
            route.push_back(this);
            route.push_back(&frame_);
            route.push_back(documents_.get());
            return route;
        },
        [this]() -> CVarnelDoc* {
            CChildFrame* child = ActiveChild();
            return child != nullptr ? &child->GetDocument() : nullptr;
        });

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setViewMode(QMdiArea::TabbedView);
    mdiArea_->setTabsClosable(true);
    mdiArea_->setTabsMovable(true);
    mdiArea_->setDocumentMode(true);
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &MainFrameWindow::OnSubWindowActivated);

    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    CreateMenus();
    // The toolbars and the piano pane come with the showing (ShowPlaced), before anything is painted.
    statusBar()->showMessage(QString());
    flash_ = new FlashTextOverlay(this);
    cursors_ = std::make_unique<EntryCursors>();
    SetEntryCursors(cursors_.get());
    setAcceptDrops(true);
    frame_.SetHost(this);
    // The computer-key piano's lowest key is the bottom-left letter on every layout: Z on most, Y where
    // the layout has Y there. The choice lasts for the run.
    frame_.GetMusikIO().swapYZ =
        !noteinput::HasYAtBottomLeft(QGuiApplication::inputMethod()->locale().name().toStdString());
    // The MIDI keyboard's notes arrive from the playback library's input thread, once the window shows.
    midiInput_ = new MidiInputReceiver(
        [this](std::uint32_t wParam, std::uint32_t lParam) { frame_.OnMidiInput(wParam, lParam); }, this);

    // Logging on and off: a key of the whole application, without a menu entry.
    auto* logging = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9), this);
    logging->setContext(Qt::ApplicationShortcut);
    connect(logging, &QShortcut::activated, this, [this] { application_.OnToggleLogging(); });

    connect(router_, &CommandRouter::commandDone, this, [this] { UpdateCommandStates(); });
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &MainFrameWindow::UpdateCommandStates);
    idle->start(kIdleUpdateMs);
    ShowMenusFor(false);
    UpdateCommandStates();
}

MainFrameWindow::~MainFrameWindow() {
    // No note may reach the receiver once it is gone: the input ends (and its thread with it) first.
    frame_.CloseMidiInput();
    frame_.SetHost(nullptr);
    if (GetEntryCursors() == cursors_.get()) {
        SetEntryCursors(nullptr);
    }
    // The score windows (and their documents) go while the document keeper still exists; none of them
    // is active any more while it goes.
    const std::vector<CChildFrame*> children = ChildFrames();
    activated_.clear();
    for (CChildFrame* child : children) {
        delete child;
    }
}

void MainFrameWindow::ShowPlaced(const QRect& area) {
    area_ = area;
    const ScreenSize size{area.width(), area.height()};
    const MainWindowPlacement placement =
        PlaceMainWindow(ReadMainWindowGeometry(application_.App(), size), size);
    placedFrame_ = QRect(area.left() + placement.left, area.top() + placement.top,
                         std::max(placement.right - placement.left, kMinWidth),
                         std::max(placement.bottom - placement.top, kMinHeight));
    // A top-level window's position is its frame's, its size the inside's. Until the window system
    // has framed the window its frame is unknown: the inside takes the whole rectangle for now, and
    // FitFrame gives the frame its room as soon as the frame is known.
    move(placedFrame_.topLeft());
    resize(placedFrame_.size() - QSize(FrameMargins().left() + FrameMargins().right(),
                                       FrameMargins().top() + FrameMargins().bottom()));
    fitFramePending_ = true;
    if (placement.maximized) {
        showMaximized();
    } else {
        show();
    }
    // The window is on its way to the screen; the toolbars and the piano pane, which nothing before the
    // showing needs, are made now, still before anything is painted.
    CreateBars();
    // Opening the sequencer (and loading its library) waits for the showing too: no note can be played
    // into a window that is not there yet. A window that is never shown (a print from the command line)
    // has no MIDI input.
    frame_.OpenMidiInput(&MidiInProc, midiInput_);
    // The icon is painted at four sizes with the music font: that waits until the window is on the
    // screen, so that its first picture does not wait for the icon.
    QTimer::singleShot(0, this, [this] { setWindowIcon(ProgramIcon()); });
    FitFrame();
}

QMargins MainFrameWindow::FrameMargins() const {
    const QWindow* window = windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

void MainFrameWindow::FitFrame() {
    const QMargins margins = FrameMargins();
    if (!fitFramePending_ || margins.isNull() || isMaximized() || isMinimized()) {
        return;
    }
    fitFramePending_ = false;
    resize(std::max(placedFrame_.width() - margins.left() - margins.right(), kMinWidth),
           std::max(placedFrame_.height() - margins.top() - margins.bottom(), kMinHeight));
    move(placedFrame_.topLeft());
}

void MainFrameWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitFrame();
}

void MainFrameWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitFrame();
}

MainWindowGeometry MainFrameWindow::CurrentGeometry() const {
    MainWindowGeometry stored;
    stored.show = isMaximized()   ? MainWindowGeometry::kShowMaximized
                  : isMinimized() ? MainWindowGeometry::kShowMinimized
                                  : MainWindowGeometry::kShowNormal;
    // The frame's rectangle in the normal state, counted from the area's corner as it was placed.
    const QRect normal =
        (isMaximized() || isMinimized() ? normalGeometry() : geometry()).marginsAdded(FrameMargins());
    stored.left = normal.left() - area_.left();
    stored.top = normal.top() - area_.top();
    stored.right = normal.left() + normal.width() - area_.left();
    stored.bottom = normal.top() + normal.height() - area_.top();
    return stored;
}

// ---- score windows ----

CChildFrame* MainFrameWindow::ActiveChild() const {
    // The area's own answer (currentSubWindow) is not asked: while the area removes a closed window it
    // takes the window's tab away before it renumbers its activation history, and an event delivered
    // then (the tab's close button hiding), which asks for the active score, would have it read past
    // its list. The window that was activated last and is still open is the active one.
    for (const QPointer<QWidget>& window : activated_) {
        // A closed window is hidden at once and deleted a moment later.
        if (auto* child = qobject_cast<CChildFrame*>(window.data()); child != nullptr && !child->isHidden()) {
            return child;
        }
    }
    return nullptr;
}

CVarnelView* MainFrameWindow::ActiveView() const {
    CChildFrame* child = ActiveChild();
    return child != nullptr ? &child->GetView() : nullptr;
}

std::vector<CChildFrame*> MainFrameWindow::ChildFrames() const {
    std::vector<CChildFrame*> children;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        // A closed window is hidden at once and deleted a moment later.
        if (auto* child = qobject_cast<CChildFrame*>(window); child != nullptr && !child->isHidden()) {
            children.push_back(child);
        }
    }
    return children;
}

CChildFrame* MainFrameWindow::AddChildFrame(std::unique_ptr<CVarnelDoc> doc, bool maximized) {
    auto* child = new CChildFrame(std::move(doc), *documents_);
    child->GetView().SetComposeServices(&application_.GetComposeServices());
    child->GetView().SetDialogs(viewDialogs_.get());
    mdiArea_->addSubWindow(child);
    if (maximized) {
        child->showMaximized();
    } else {
        child->show();
    }
    mdiArea_->setActiveSubWindow(child);
    OnSubWindowActivated(child);
    return child;
}

void MainFrameWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        TakeInStyleCatalogue();
    }
}

void MainFrameWindow::OnSubWindowActivated(QMdiSubWindow* window) {
    if (auto* child = qobject_cast<CChildFrame*>(window)) {
        // The window goes to the front of the history, which keeps no deleted windows.
        std::erase_if(activated_,
                      [child](const QPointer<QWidget>& entry) { return entry == nullptr || entry == child; });
        activated_.insert(activated_.begin(), child);
        // The boxes follow the score whose tab is in front.
        FillStilCombo(false);
        frame_.SetZoomText(child->GetView().GetZoom());
    }
    UpdateCommandStates();
}

// ---- MainFrameHost ----

FrameScoreView* MainFrameWindow::GetActiveScoreView() {
    return ActiveChild();
}

void MainFrameWindow::RepaintAllScoreViews() {
    for (CChildFrame* child : ChildFrames()) {
        child->GetView().Invalidate();
    }
}

void MainFrameWindow::ReturnFocus() {
    if (CVarnelView* view = ActiveView()) {
        view->setFocus();
    } else {
        setFocus();
    }
}

void MainFrameWindow::ShowZoomText(const std::string& text) {
    if (QComboBox* box = ZoomBox()) {
        box->setEditText(QString::fromStdString(text));
    }
}

void MainFrameWindow::RemoveMenus() {
    menusRemoved_ = true;
    // The empty bar keeps its height, so that the score does not move while it plays.
    menuBar()->setMinimumHeight(menuBar()->height());
    menuBar()->clear();
}

void MainFrameWindow::RestoreMenus() {
    menusRemoved_ = false;
    ShowMenusFor(!ChildFrames().empty());
    menuBar()->setMinimumHeight(0);
}

void MainFrameWindow::FlashText(const std::string& text) {
    flash_->Flash(QString::fromStdString(text));
}

// ---- the piano's target ----

int MainFrameWindow::EnterMidiNote(int pitch, int modifier) {
    return frame_.EnterMidiNote(pitch, modifier);
}

void MainFrameWindow::EnterRest(int modifier) {
    frame_.EnterRest(modifier);
}

void MainFrameWindow::ForwardKey(QKeyEvent* event) {
    if (CVarnelView* view = ActiveView()) {
        QCoreApplication::sendEvent(view, event);
    }
    activateWindow();
}

// ---- closing ----

bool MainFrameWindow::AcceptClose() {
    if (FrameDocument* playing = frame_.GetPlayingDocument()) {
        // A close while a score plays only stops it; the next close goes on.
        playing->RequestStopPlay();
        return false;
    }
    WriteMainWindowGeometry(application_.App(), CurrentGeometry(), frame_.GetDialogPositions());
    SaveBars();
    if (application_.App().GetTrainingMark() != 0 &&
        ShowMessageBoxId(kLeaveWhileTrainingId, kMbYesNo | kMbIconQuestion, 0) != kIdYes) {
        return false;
    }
    if (!documents_->SaveAllModified()) {
        return false;
    }
    // Only now: a cancelled save question keeps the program running with its MIDI input.
    frame_.CloseMidiInput();
    documents_->CloseAllWithoutAsking();
    return true;
}

void MainFrameWindow::closeEvent(QCloseEvent* event) {
    if (closing_ || !AcceptClose()) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
    emit closed();
}

// ---- dropped files ----

void MainFrameWindow::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void MainFrameWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalFiles(event->mimeData()).empty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void MainFrameWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = LocalFiles(event->mimeData());
    if (files.empty()) {
        event->ignore();
        return;
    }
    // Opening refuses while a score plays; the drop itself still succeeds.
    for (const std::string& file : files) {
        documents_->OpenDocumentFile(file);
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
