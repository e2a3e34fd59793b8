// The program's main window: score windows as tabs, menus, the two toolbars, the status bar, the piano
// pane, dropped files, and the closing that asks before anything is lost.
#pragma once

#include "exchange/ui/CPianoWnd.h"
#include "model/app/CommandTarget.h"
#include "model/app/MainFrameHost.h"
#include "shell/frame/CommandTable.h"
#include "shell/frame/WindowPlacement.h"

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class ApplicationCommands;
class CEinspielen;
class CChildFrame;
class CMainFrame_t;
class CVarnelDoc;
class CVarnelView;
class CommandRouter;
class EntryCursors;
class FileDialogs;
class FlashTextOverlay;
class MidiInputReceiver;
class QComboBox;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class ScoreViewDialogs;
class VarnelApplication;

/// The main window (the main frame's window). It observes the application's core main frame, is its
/// MainFrameHost and routes commands along active view, its document (the child frame), this window,
/// the core main frame and the application (ApplicationCommands, which keeps the documents). It is the
/// on-screen piano's target and owns the rhythmic playing-in window. Emits closed() once its close has
/// been accepted; the program then ends.
///
/// Operations by file: construction, placement, the host services, closing and dropped files
/// (MainFrameWindow.cpp); menus, toolbars, boxes and the piano pane (MainFrameBars.cpp); the window's
/// commands (MainFrameCommands.cpp).
class MainFrameWindow final : public QMainWindow,
                              public MainFrameHost,
                              public CommandTarget,
                              public PianoTarget {
    Q_OBJECT
public:
    /// A print-size dialog: the current size in, the chosen one out (none: cancelled). The program's is
    /// CDruckbild; tests put in their own.
    using PrintSizeDialog = std::function<std::optional<int>(QWidget* parent, int percent)>;

    MainFrameWindow(VarnelApplication& application, FileDialogs& dialogs);
    ~MainFrameWindow() override;
    MainFrameWindow(const MainFrameWindow&) = delete;
    MainFrameWindow& operator=(const MainFrameWindow&) = delete;

    /// Places the window from [Geometry] inside `area` (the screen without its panels) and shows it
    /// (maximised for "Show" 3). The stored rectangle is the frame's, title bar included, counted
    /// from the area's top left corner, so that the whole window lies inside the area. The toolbars,
    /// the piano pane and the MIDI input come with the showing.
    void ShowPlaced(const QRect& area);

    VarnelApplication& Application() const { return application_; }
    CMainFrame_t& Frame() const { return frame_; }
    ApplicationCommands& Documents() const { return *documents_; }
    CommandRouter& Router() const { return *router_; }
    QMdiArea& MdiArea() const { return *mdiArea_; }

    // ---- score windows ----
    /// The active score window: the one activated last that is still open (it stays active while
    /// another window, a box or dialog, has the focus); null when none is open. Safe to ask at any
    /// event, also while the area removes a closed window.
    CChildFrame* ActiveChild() const;
    CVarnelView* ActiveView() const;
    /// The score windows in the order they were opened.
    std::vector<CChildFrame*> ChildFrames() const;
    /// Makes a window for the document and shows it, maximised or in its normal size.
    CChildFrame* AddChildFrame(std::unique_ptr<CVarnelDoc> doc, bool maximized);

    // ---- bars (MainFrameBars.cpp) ----
    QToolBar* ToolBar(int barId) const;
    /// The pane of the on-screen piano.
    QDockWidget* PianoPane() const { return pianoPane_; }
    /// The rhythmic playing-in window's owner (the score view's command opens it).
    CEinspielen& Einspielen() const { return *einspielen_; }
    QComboBox* ZoomBox() const;
    QComboBox* StyleBox() const;
    /// The buttons a toolbar can show, shown or not (0 separators; the boxes by their numbers).
    std::vector<int> ToolbarLayout(int barId) const;
    /// The commands of a toolbar as it shows them (0 separators; the boxes by their numbers).
    std::vector<int> ToolbarButtons(int barId) const;
    /// The toolbar built afresh from its layout (the "Control" toolbar without the canon, fugue and
    /// voice-leading buttons, with new boxes); every button shown again.
    void OnToolbarReset(int barId);
    /// Shows or hides one button of a toolbar.
    void SetButtonShown(int barId, int id, bool shown);
    bool IsButtonShown(int barId, int id) const;
    /// The menus of the menu bar as it is now (empty while the menus are removed).
    std::vector<QMenu*> MenuBarMenus() const;

    // ---- commands (MainFrameCommands.cpp) ----
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;
    /// The zoom box's text to a zoom for the active view, and written back.
    void OnZoomFaktor();
    /// The style box's choice: the style's composing options become the active document's. The style
    /// list is taken in first; a style another running copy removed meanwhile is answered as a style that
    /// is not in the list: a message, and the default style's options become the document's.
    void OnStilCombo(int index);
    /// Takes in the style list when another running copy of the program changed its file since this copy
    /// last read or wrote it, and fills the style box again when the list changed.
    void TakeInStyleCatalogue();
    /// Applies the command states to the toolbars and the window's titles.
    void UpdateCommandStates();
    void SetPrintSizeDialog(PrintSizeDialog dialog) { printSizeDialog_ = std::move(dialog); }

    // ---- MainFrameHost ----
    FrameScoreView* GetActiveScoreView() override;
    void RepaintAllScoreViews() override;
    void ReturnFocus() override;
    void ShowZoomText(const std::string& text) override;
    void FillStilCombo(bool refill) override;
    void RemoveMenus() override;
    void RestoreMenus() override;
    void FlashText(const std::string& text) override;
    FlashTextOverlay& FlashOverlay() const { return *flash_; }

    // ---- PianoTarget: the main frame enters the piano's notes and rests at the cursor ----
    int EnterMidiNote(int pitch, int modifier) override;
    void EnterRest(int modifier) override;
    /// The piano's keys go to the active score view, and the main window becomes active again.
    void ForwardKey(QKeyEvent* event) override;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    /// The window coming forward takes in what another running copy changed in the style list.
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    // MainFrameBars.cpp
    void CreateMenus();
    void BuildMenu(QMenu& menu, const MenuDefinition& definition);
    void FillRecentFiles(QMenu& menu);
    void FillWindowList(QMenu& menu);
    void ShowMenusFor(bool scoreOpen);
    /// The toolbars and the piano pane, once: the window shows without waiting for them.
    void CreateBars();
    void CreateToolbars();
    /// The toolbar made afresh from its layout without its hidden buttons; new boxes are filled and
    /// show the active score.
    void BuildToolbar(int barId);
    /// The style box filled from the catalogue, both boxes showing the active score's zoom and style.
    void ShowActiveScoreInBoxes();
    QComboBox* MakeZoomBox();
    QComboBox* MakeStyleBox();
    void CreatePianoPane();
    /// The bars as the user left them at the last exit (shown or not, where they stand, the buttons
    /// hidden), from the application's key store; kept there when the close is accepted.
    void RestoreBars();
    void SaveBars();
    // MainFrameWindow.cpp
    void OnSubWindowActivated(QMdiSubWindow* window);
    MainWindowGeometry CurrentGeometry() const;
    /// The frame around the inside as the window system reports it (none before it framed the window).
    QMargins FrameMargins() const;
    /// Once the frame is known after ShowPlaced: the inside is sized so that the frame fills the
    /// placed rectangle.
    void FitFrame();
    bool AcceptClose();
    // MainFrameCommands.cpp
    void OnHelp();
    /// The help of a menu command.
    void ShowCommandHelp(int id);
    void ShowWindowsDialog();
    void ShowCustomizeDialog();
    void OnPrintSize();
    // Note input: the MIDI keyboard's receiver and the note-input options (MainFrameCommands.cpp).
    void OnHoerenInput();

    VarnelApplication& application_;
    CMainFrame_t& frame_;
    std::unique_ptr<ApplicationCommands> documents_;
    CommandRouter* router_ = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QDockWidget* pianoPane_ = nullptr;
    FlashTextOverlay* flash_ = nullptr;
    std::unique_ptr<EntryCursors> cursors_;
    std::unique_ptr<CEinspielen> einspielen_;
    std::unique_ptr<ScoreViewDialogs> viewDialogs_;
    MidiInputReceiver* midiInput_ = nullptr;
    std::vector<QMenu*> noScoreMenus_;
    std::vector<QMenu*> scoreMenus_;
    bool scoreMenusShown_ = false;
    bool menusRemoved_ = false;
    std::map<int, QToolBar*> toolbars_;
    std::map<int, std::vector<int>> toolbarLayouts_;
    std::map<int, std::set<int>> hiddenButtons_;
    QPointer<QComboBox> zoomBox_;
    QPointer<QComboBox> styleBox_;
    PrintSizeDialog printSizeDialog_;
    /// The score windows from the one activated last on, for ActiveChild. Held as widgets: a score
    /// window being deleted is one no more, and a deleted one is null.
    std::vector<QPointer<QWidget>> activated_;
    bool closing_ = false;
    QRect area_;        ///< the screen area the window was placed in
    QRect placedFrame_; ///< the frame's rectangle as placed
    bool fitFramePending_ = false;
};
