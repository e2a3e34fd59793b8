// The main window's menus, toolbars with their zoom and style boxes, and the piano pane.
#include "exchange/ui/CPianoDockBar.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/CommandIds.h"
#include "model/app/StringTable.h"
#include "model/ui/EditableComboBox.h"
#include "platform/KeyStore.h"
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/ApplicationCommands.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/MainFrameWindow.h"
#include "view/ui/CVarnelView.h"

#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <algorithm>
#include <charconv>
#include <functional>
#include <string>

namespace {

constexpr int kControlCaptionId = 32969;
constexpr int kNotesCaptionId = 32970;
constexpr int kPianoCaptionId = 33131;
/// Buttons as the toolbar layouts were drawn for: 16 pixels (the pictures scale to the screen).
constexpr int kButtonSize = 16;
constexpr int kZoomBoxWidth = 100;
constexpr int kStyleBoxWidth = 200;
/// The pane's first height: its rectangle (10, 10)-(400, 150).
constexpr int kPianoPaneHeight = 140;
constexpr const char* kCommandProperty = "varnelCommand";
/// Where the bars' state is kept: beside the recent-file list, below the application's key.
constexpr const char* kWorkspaceKey = "Software\\brevant-software\\varnel ostrel\\varnel\\Workspace";
constexpr const char* kBarsValue = "Bars";
/// The version of the bars' layout; a state saved with another is not restored.
constexpr int kBarsVersion = 1;

/// A toolbar box that tells when its list closes, chosen or not, so that the focus can go back.
class FrameComboBox final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onPopupHidden;

    void hidePopup() override {
        QComboBox::hidePopup();
        if (onPopupHidden) {
            onPopupHidden();
        }
    }
};

QString CaptionOf(int stringId) {
    const std::string text = LoadStringText(stringId);
    return QString::fromStdString(text.substr(0, text.find('\n')));
}

std::string HiddenButtonsValue(int barId) {
    return "Hidden buttons " + std::to_string(barId);
}

/// The numbers of a list "a,b,c"; what is not a number is left out.
std::vector<int> NumbersOf(const std::string& list) {
    std::vector<int> numbers;
    const char* at = list.data();
    const char* end = list.data() + list.size();
    while (at < end) {
        const char* comma = std::find(at, end, ',');
        int number = 0;
        if (const auto [stop, error] = std::from_chars(at, comma, number);
            error == std::errc() && stop == comma) {
            numbers.push_back(number);
        }
        at = comma == end ? end : comma + 1;
    }
    return numbers;
}

QString DisplayPath(const std::string& path) {
    return QString::fromStdString(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// ---- menus ----

void MainFrameWindow::CreateMenus() {
    // A menu's entries are made each time it opens (they follow the recent files and the commands'
    // states), so none are made before: the commands' keys work through the window's own actions.
    const auto make = [this](std::span<const MenuDefinition> definitions, std::vector<QMenu*>& menus) {
        for (const MenuDefinition& definition : definitions) {
            auto* menu = new QMenu(QString::fromUtf8(definition.title), this);
            menu->installEventFilter(this);
            menu->setToolTipsVisible(false);
            connect(menu, &QMenu::aboutToShow, this, [this, menu, &definition] {
                BuildMenu(*menu, definition);
                router_->UpdateMenu(*menu);
            });
            menus.push_back(definition.items.empty() ? nullptr : menu);
        }
    };
    make(NoScoreMenus(), noScoreMenus_);
    make(ScoreMenus(), scoreMenus_);
    // Commands that only a key reaches (no menu item, no button) need their action all the same.
    for (const CommandInfo& command : CommandTable()) {
        if (command.key[0] != '\0') {
            router_->Action(command.id);
        }
    }
}

void MainFrameWindow::BuildMenu(QMenu& menu, const MenuDefinition& definition) {
    menu.clear();
    for (const MenuItem& item : definition.items) {
        if (item.id == 0) {
            menu.addSeparator();
        } else if (item.id == kRecentFilesPlace) {
            FillRecentFiles(menu);
        } else if (item.id == kWindowListPlace) {
            FillWindowList(menu);
        } else {
            menu.addAction(item.caption != nullptr ? router_->MenuAction(item.id, item.caption)
                                                   : router_->Action(item.id));
        }
    }
}

void MainFrameWindow::FillRecentFiles(QMenu& menu) {
    // At most four, each opened through its command.
    const std::vector<std::string> paths = application_.App().GetRecentFileList().GetPaths();
    const std::size_t count = std::min<std::size_t>(paths.size(), cmd::kRecentFile4 - cmd::kRecentFile1 + 1);
    for (std::size_t i = 0; i < count; ++i) {
        QAction* action = router_->Action(cmd::kRecentFile1 + static_cast<int>(i));
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(DisplayPath(paths[i])));
        menu.addAction(action);
    }
    if (count > 0) {
        menu.addSeparator();
    }
}

void MainFrameWindow::FillWindowList(QMenu& menu) {
    // The score windows, the active one checked.
    int number = 0;
    for (CChildFrame* child : ChildFrames()) {
        QAction* action = menu.addAction(QStringLiteral("&%1 %2").arg(++number).arg(child->windowTitle()));
        action->setCheckable(true);
        action->setChecked(child == ActiveChild());
        connect(action, &QAction::triggered, this, [this, child] { mdiArea_->setActiveSubWindow(child); });
    }
}

void MainFrameWindow::ShowMenusFor(bool scoreOpen) {
    if (menusRemoved_ || (scoreOpen == scoreMenusShown_ && !menuBar()->actions().isEmpty())) {
        return;
    }
    scoreMenusShown_ = scoreOpen;
    menuBar()->clear();
    for (QMenu* menu : scoreOpen ? scoreMenus_ : noScoreMenus_) {
        if (menu != nullptr) {
            menuBar()->addMenu(menu);
        }
    }
}

std::vector<QMenu*> MainFrameWindow::MenuBarMenus() const {
    std::vector<QMenu*> menus;
    for (QAction* action : menuBar()->actions()) {
        if (action->menu() != nullptr) {
            menus.push_back(action->menu());
        }
    }
    return menus;
}

QMenu* MainFrameWindow::createPopupMenu() {
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu != nullptr) {
        menu->addSeparator();
        menu->addAction(router_->Action(cmd::kCustomize));
    }
    return menu;
}

bool MainFrameWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu != nullptr && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        // F1 on a highlighted menu command: the help of that command.
        const int id = CommandRouter::CommandOf(menu->activeAction());
        if (id > 0) {
            menu->close();
            ShowCommandHelp(id);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- toolbars ----

void MainFrameWindow::CreateBars() {
    if (!toolbars_.empty()) {
        return;
    }
    CreateToolbars();
    CreatePianoPane();
    RestoreBars();
    // The buttons' actions made just now take the states of the commands.
    UpdateCommandStates();
}

void MainFrameWindow::CreateToolbars() {
    const struct {
        int barId;
        int captionId;
        const char* name;
    } kBars[] = {{kControlToolbarId, kControlCaptionId, "Control"},
                 {kNotesToolbarId, kNotesCaptionId, "Notes"}};
    for (const auto& bar : kBars) {
        auto* toolbar = new QToolBar(CaptionOf(bar.captionId), this);
        toolbar->setObjectName(QString::fromUtf8(bar.name));
        toolbar->setProperty("barId", bar.barId);
        toolbar->setAllowedAreas(Qt::AllToolBarAreas);
        toolbar->setMovable(true);
        toolbar->setIconSize(QSize(kButtonSize, kButtonSize));
        if (bar.barId == kNotesToolbarId) {
            addToolBarBreak(Qt::TopToolBarArea);
        }
        addToolBar(Qt::TopToolBarArea, toolbar);
        toolbars_[bar.barId] = toolbar;
        OnToolbarReset(bar.barId);
    }
}

QToolBar* MainFrameWindow::ToolBar(int barId) const {
    const auto found = toolbars_.find(barId);
    return found != toolbars_.end() ? found->second : nullptr;
}

void MainFrameWindow::OnToolbarReset(int barId) {
    if (barId == kControlToolbarId) {
        toolbarLayouts_[barId] = ResetControlToolbar(ControlToolbarLayout());
    } else if (barId == kNotesToolbarId) {
        const std::span<const int> layout = NotesToolbarLayout();
        toolbarLayouts_[barId].assign(layout.begin(), layout.end());
    } else {
        return;
    }
    hiddenButtons_[barId].clear();
    BuildToolbar(barId);
}

void MainFrameWindow::BuildToolbar(int barId) {
    QToolBar* toolbar = ToolBar(barId);
    if (toolbar == nullptr) {
        return;
    }
    // The boxes live only inside the toolbar and are made afresh with it.
    std::vector<QAction*> boxes;
    for (QAction* action : toolbar->actions()) {
        if (qobject_cast<QWidgetAction*>(action) != nullptr) {
            boxes.push_back(action);
        }
    }
    toolbar->clear();
    for (QAction* box : boxes) {
        delete box;
    }
    const std::set<int>& hidden = hiddenButtons_[barId];
    bool madeBoxes = false;
    for (const int id : toolbarLayouts_[barId]) {
        if (id == 0) {
            toolbar->addSeparator();
        } else if (hidden.contains(id)) {
            continue;
        } else if (id == cmd::kZoomBox || id == cmd::kStyleBox) {
            auto* box = new QWidgetAction(toolbar);
            box->setProperty(kCommandProperty, id);
            box->setDefaultWidget(id == cmd::kZoomBox ? MakeZoomBox() : MakeStyleBox());
            toolbar->addAction(box);
            madeBoxes = true;
        } else {
            toolbar->addAction(router_->Action(id));
        }
    }
    if (madeBoxes) {
        ShowActiveScoreInBoxes();
    }
}

void MainFrameWindow::ShowActiveScoreInBoxes() {
    // Whatever rebuilt the bar (a button hidden or shown, a reset, the state of the last exit), the
    // new boxes hold the catalogue's styles and show the active score's zoom and style, as the old
    // ones did.
    FillStilCombo(true);
    if (const CVarnelView* view = ActiveView()) {
        frame_.SetZoomText(view->GetZoom());
    }
}

QComboBox* MainFrameWindow::MakeZoomBox() {
    auto* box = new FrameComboBox;
    box->setObjectName(QStringLiteral("ZoomBox"));
    MakeEditable(*box);
    box->setFixedWidth(kZoomBoxWidth);
    for (const int zoom : {300, 200, 150, 100, 75, 50}) {
        box->addItem(QStringLiteral("%1%").arg(zoom), zoom);
    }
    box->setCurrentIndex(3);
    if (const CommandInfo* command = FindCommand(cmd::kZoomBox)) {
        box->setToolTip(QString::fromStdString(TooltipOf(*command)));
        box->setStatusTip(QString::fromStdString(HintOf(*command)));
    }
    connect(box, &QComboBox::activated, this, [this] { OnZoomFaktor(); });
    connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] { OnZoomFaktor(); });
    box->onPopupHidden = [this] { QTimer::singleShot(0, this, [this] { ReturnFocus(); }); };
    zoomBox_ = box;
    return box;
}

QComboBox* MainFrameWindow::MakeStyleBox() {
    auto* box = new FrameComboBox;
    box->setObjectName(QStringLiteral("StyleBox"));
    box->setFixedWidth(kStyleBoxWidth);
    if (const CommandInfo* command = FindCommand(cmd::kStyleBox)) {
        box->setToolTip(QString::fromStdString(TooltipOf(*command)));
        box->setStatusTip(QString::fromStdString(HintOf(*command)));
    }
    connect(box, &QComboBox::activated, this, [this](int index) { OnStilCombo(index); });
    box->onPopupHidden = [this] { QTimer::singleShot(0, this, [this] { ReturnFocus(); }); };
    styleBox_ = box;
    return box;
}

QComboBox* MainFrameWindow::ZoomBox() const {
    return zoomBox_.data();
}

QComboBox* MainFrameWindow::StyleBox() const {
    return styleBox_.data();
}

std::vector<int> MainFrameWindow::ToolbarLayout(int barId) const {
    const auto found = toolbarLayouts_.find(barId);
    return found != toolbarLayouts_.end() ? found->second : std::vector<int>{};
}

std::vector<int> MainFrameWindow::ToolbarButtons(int barId) const {
    std::vector<int> buttons;
    if (QToolBar* toolbar = ToolBar(barId)) {
        for (QAction* action : toolbar->actions()) {
            buttons.push_back(action->isSeparator() ? 0 : action->property(kCommandProperty).toInt());
        }
    }
    return buttons;
}

void MainFrameWindow::SetButtonShown(int barId, int id, bool shown) {
    if (ToolBar(barId) == nullptr) {
        return;
    }
    if (shown) {
        hiddenButtons_[barId].erase(id);
    } else {
        hiddenButtons_[barId].insert(id);
    }
    BuildToolbar(barId);
}

bool MainFrameWindow::IsButtonShown(int barId, int id) const {
    const auto found = hiddenButtons_.find(barId);
    return found == hiddenButtons_.end() || !found->second.contains(id);
}

// ---- the piano pane ----

void MainFrameWindow::CreatePianoPane() {
    pianoPane_ = new CPianoDockBar(*this, this);
    pianoPane_->setWindowTitle(CaptionOf(kPianoCaptionId));
    pianoPane_->setProperty("paneId", kPianoPaneId);
    pianoPane_->setAllowedAreas(Qt::TopDockWidgetArea);
    pianoPane_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                            QDockWidget::DockWidgetClosable);
    // Showing the pane never takes the focus from the score.
    pianoPane_->setFocusPolicy(Qt::NoFocus);
    pianoPane_->widget()->setMinimumHeight(kPianoPaneHeight);
    addDockWidget(Qt::TopDockWidgetArea, pianoPane_);
}

// ---- the bars' state between runs ----

void MainFrameWindow::RestoreBars() {
    platform::KeyStore* store = application_.GetRegistry();
    if (store == nullptr) {
        return;
    }
    for (const auto& [barId, toolbar] : toolbars_) {
        const std::optional<std::string> hidden = store->GetValue(kWorkspaceKey, HiddenButtonsValue(barId));
        if (!hidden) {
            continue;
        }
        // Only buttons the toolbar has can be hidden; a stored number that names none is ignored.
        const std::vector<int>& layout = toolbarLayouts_[barId];
        for (const int id : NumbersOf(*hidden)) {
            if (id != 0 && std::find(layout.begin(), layout.end(), id) != layout.end()) {
                hiddenButtons_[barId].insert(id);
            }
        }
        // The bars were built with every button shown: only a bar with a hidden one is built again.
        if (hiddenButtons_[barId].empty()) {
            continue;
        }
        BuildToolbar(barId);
    }
    if (const std::optional<std::string> bars = store->GetValue(kWorkspaceKey, kBarsValue)) {
        // Qt checks the bytes: a state that is not one leaves the bars as they are.
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*bars)), kBarsVersion);
    }
}

void MainFrameWindow::SaveBars() {
    platform::KeyStore* store = application_.GetRegistry();
    if (store == nullptr || toolbars_.empty()) {
        return;
    }
    store->SetValue(kWorkspaceKey, kBarsValue, saveState(kBarsVersion).toBase64().toStdString());
    for (const auto& [barId, toolbar] : toolbars_) {
        std::string hidden;
        for (const int id : hiddenButtons_[barId]) {
            hidden += (hidden.empty() ? "" : ",") + std::to_string(id);
        }
        store->SetValue(kWorkspaceKey, HiddenButtonsValue(barId), hidden);
    }
}
