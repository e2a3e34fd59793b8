// The score view: construction, the first update, the drawing entry, zoom and what the document asks.
#include "view/ui/CVarnelView.h"

#include "document/CVarnelDoc.h"
#include "document/SettingsChange.h"
#include "forms/graphic/FugueSchemaDisplay.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/StringTable.h"
#include "model/ui/QtCanvas.h"
#include "view/layout/DrawScore.h"
#include "view/layout/LayoutMessages.h"
#include "view/layout/NullCanvas.h"
#include "view/ui/NotePreviewer.h"
#include "view/ui/PlaybackRelay.h"
#include "view/ui/ScrollLockIndicator.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

// The constructor alone leaves a view without context menus and with a provisional scroll size, so
// code that constructs one directly must call OnInitialUpdate itself.
CVarnelView* CVarnelView::Create(CVarnelDoc& doc, QWidget* parent) {
    auto* view = new CVarnelView(doc, parent);
    view->OnInitialUpdate();
    return view;
}

// Registering with the document comes last, when the frame and the modal seam are set, because
// from then on the document may call back into the view.
CVarnelView::CVarnelView(CVarnelDoc& doc, QWidget* parent)
    : CCachedScrollView(parent), doc_(doc), frame_(nullptr), scrollLock_(&SystemScrollLock()),
      caret_([this](const QRect& area) { viewport()->update(area); }) {
    const CVarnelApp* app = GetVarnelApp();
    frame_ = app != nullptr ? app->GetMainFrame() : nullptr;
    if (frame_ == nullptr) {
        // Without an application or main frame the view owns a frame of its own, so frame_ is
        // never null afterwards; MakeLayoutSettings dereferences it unchecked.
        ownFrame_ = std::make_unique<CMainFrame_t>();
        frame_ = ownFrame_.get();
    }
    SetScrollSizes(QSize(100, 100));
    SetModalSeam(nullptr);
    doc_.AddView(this);
}

// Playback and previews end first, while the document and the members they report to still exist.
// The view leaves the document's list last.
CVarnelView::~CVarnelView() {
    EndPlaybackAndPreviews();
    CloseFugenSchemaGrafik();
    doc_.RemoveView(this);
}

void CVarnelView::OnInitialUpdate() {
    // Tips show also while the window is inactive.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    viewport()->setAttribute(Qt::WA_AlwaysShowToolTips);
    BuildContextMenus();
    markedSymbol_ = -1;
    SetScrollSizes(QSize(ToWindow(doc_.GetPageWidth()), ToWindow(doc_.GetPageHeight())));
    input_.contextMenuOpen = false;
    caretPlacementFlag_ = false;
    ResetSelection();
    input_.dragStart = DragPoint{};
    InitInputHandling();
    // The maximise asked here is the view's own: the view already fills its frame, so the frame keeps
    // the look the main frame gave it (maximised like the active window, or the first one).
}

// Each row gives the menu's array index, the command id and the string-table number of its text.
// The id travels as the action's data, from which the chosen command can be read.
void CVarnelView::BuildContextMenus() {
    struct Entry {
        int menu;
        int id;
        int text;
    };
    static constexpr Entry kEntries[] = {
        {0, kIdChordDescription, 32806},
        {0, kIdChordDescriptionInsert, 32807},
        {0, kIdChordDescriptionDelete, 32808},
        {0, kIdEvaluate, 32809},
        {0, kIdCadenceInfo, 32885},
        {1, kIdVoiceLeadingInfo, 33235},
    };
    for (QMenu*& menu : contextMenus_) {
        // On the first call the pointers are null and the delete does nothing; on a later one the
        // old menu goes, so entries are not doubled.
        delete menu;
        menu = new QMenu(this);
    }
    for (const Entry& entry : kEntries) {
        QAction* action = contextMenus_[entry.menu]->addAction(QString::fromUtf8(LoadStringText(entry.text)));
        action->setData(entry.id);
    }
}

QMenu* CVarnelView::GetContextMenu(int which) const {
    // Callers count the menus from 1, the array from 0; any other number gives null.
    return which == 1 || which == 2 ? contextMenus_[which - 1] : nullptr;
}

KompPar& CVarnelView::GetKompPar() {
    return doc_.GetKompPar();
}

VarPar& CVarnelView::GetVarPar() {
    return doc_.GetVarPar();
}

void CVarnelView::SetKompPar(const KompPar& par) {
    // Must be constructed before the options are replaced, since Mark can only tell a change by
    // what the score had before.
    const SettingsChange settings(doc_);
    doc_.SetKompPar(par);
    settings.Mark();
}

void CVarnelView::SetScrollLockIndicator(const ScrollLockIndicator* indicator) {
    scrollLock_ = indicator != nullptr ? indicator : &SystemScrollLock();
}

// ---- zoom and coordinates ----

QSize CVarnelView::CaretSizeAt(int zoom) {
    // At zoom 150 this gives 3 by 48; at the smallest zoom, 30, it gives 1 by 10, so the caret
    // never loses its width.
    return {(zoom * 2 + 50) / 100, (zoom * 32 + 50) / 100};
}

void CVarnelView::SetZoom(int zoom) {
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The caret gets its size only when created, so a present one is destroyed and made again.
    if (caret_.IsPresent()) {
        caret_.Hide();
        caret_.Destroy();
        caret_.Create(CaretSizeAt(zoom_));
        caret_.Show();
    }
    UpdateToolTips();
}

// Rounds to the nearest pixel for values from 0 up: 10 at zoom 125 is 1300 / 100 = 13. The product
// is 64-bit so that large positions don't overflow. CMyToolTip converts with the same formula;
// change both together or tips drift from their elements.
int CVarnelView::ToWindow(int document) const {
    return static_cast<int>((static_cast<long long>(document) * zoom_ + 50) / 100);
}

// Half the divisor is added for rounding: 13 at zoom 125 is (1300 + 62) / 125 = 10, the value
// ToWindow started from.
int CVarnelView::ToDocument(int window) const {
    return static_cast<int>((static_cast<long long>(window) * 100 + zoom_ / 2) / zoom_);
}

int CVarnelView::PageHeight() const {
    return doc_.GetSystemDistance() + 2 * doc_.GetStaffDistance() + 240;
}

// ---- the drawing entry and the passes ----

LayoutSettings CVarnelView::MakeLayoutSettings() const {
    LayoutSettings settings;
    settings.hasWindow = true;
    const QPoint scroll = GetScrollPosition();
    const QSize client = GetClientSize();
    // The visible part is handed over in document units: at zoom 200, a scroll position of 600 and
    // a client width of 800 become 300 and 400.
    settings.visibleX = ToDocument(scroll.x());
    settings.visibleY = ToDocument(scroll.y());
    settings.visibleWidth = ToDocument(client.width());
    settings.visibleHeight = ToDocument(client.height());
    settings.zoom = zoom_;
    settings.selectionMask = marking_.mask;
    settings.selectionStartSystem = marking_.startSystem;
    settings.selectionStartX = marking_.startX;
    settings.selectionEndSystem = marking_.endSystem;
    settings.selectionEndX = marking_.endX;
    settings.markedSymbol = markedSymbol_;
    settings.placeholdersVisible = frame_->ArePlaceholdersShown();
    settings.background = frame_->IsBackgroundShown();
    settings.parallelsLevel = frame_->GetParallelsLevel();
    return settings;
}

void CVarnelView::OnDraw(QPainter& painter) {
    // The painter does the scaling, so the layout pass draws in plain document units at every
    // zoom.
    painter.scale(zoom_ / 100.0, zoom_ / 100.0);
    QtCanvas canvas(painter);
    // The view passes itself as the tooltip sink; the pass registers annotations through
    // AddNoteTool and AddSymbolTool while it draws.
    AfterPass(DrawScore(doc_, canvas, MakeLayoutSettings(), this));
}

// Shared ending of painted passes (OnDraw) and passes on the null canvas (UpdateNow), so both
// leave the same state behind.
void CVarnelView::AfterPass(const LayoutResult& result) {
    ++passCount_;
    drawn_ = true;
    lastSystem_ = result.lastSystem;
    lastFilledSystem_ = result.lastColumnSystem;
    const QSize total(ToWindow(result.pageWidth), ToWindow(result.pageHeight));
    if (total != GetTotalSize()) {
        if (IsPainting()) {
            // Changing the scroll range inside a paint would paint again from within it.
            QMetaObject::invokeMethod(
                this, [this, total] { SetScrollSizes(total); }, Qt::QueuedConnection);
        } else {
            SetScrollSizes(total);
        }
    }
    // The queued call captures the result by value, because the reference is no longer valid when
    // it runs. With the view as context object, Qt drops the call if the view is destroyed first.
    if (result.musicFontMessageDue || result.pageLimitMessageDue) {
        // A message box is modal: it is shown after the paint, never inside it.
        QMetaObject::invokeMethod(
            this, [result] { ShowDueLayoutMessages(result); }, Qt::QueuedConnection);
    }
    PutCaretAtCursor();
}

bool CVarnelView::IsShowingScore() const {
    // Qt still reports a minimised window's widgets as visible, hence the separate test.
    return isVisible() && !window()->isMinimized() && !GetClientSize().isEmpty();
}

void CVarnelView::UpdateNow() {
    if (IsShowingScore()) {
        RedrawCache();
        return;
    }
    // No paint comes while the view is hidden or minimised, but the caret and the commands read the
    // records at once.
    NullCanvas canvas;
    AfterPass(DrawScore(doc_, canvas, MakeLayoutSettings(), this));
}

// Overlays and caret are painted over the kept picture, so moving them needs no layout pass; the
// caret comes last and stays on top.
void CVarnelView::PaintOverCache(QPainter& painter) {
    PaintInputOverlays(painter);
    caret_.Paint(painter);
}

void CVarnelView::scrollContentsBy(int dx, int dy) {
    // The base class goes first: the caret and the tool rectangles are in client coordinates and
    // must be computed from the new scroll position.
    CCachedScrollView::scrollContentsBy(dx, dy);
    PutCaretAtCursor();
    UpdateToolTips();
}

void CVarnelView::showEvent(QShowEvent* event) {
    CCachedScrollView::showEvent(event);
    // Tooltips of an inactive window are shown only when its top-level window allows it.
    window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

// ---- what the document asks ----

void CVarnelView::OnDocumentUpdate() {
    UpdateNow();
}

void CVarnelView::Invalidate() {
    InvalidateCache();
}

void CVarnelView::CloseFugenSchemaGrafik() {
    // fugenSchema_ is a QPointer and turns null when the window is destroyed elsewhere. The
    // display is a plain pointer, so it is used only while the window exists.
    if (fugenSchema_ != nullptr) {
        if (fugueSchemaDisplay_ != nullptr) {
            fugueSchemaDisplay_->Close();
        } else {
            fugenSchema_->close();
        }
        // Closing may already have deleted the window; data() is then null and the delete does
        // nothing.
        delete fugenSchema_.data();
    }
    fugenSchema_ = nullptr;
    fugueSchemaDisplay_ = nullptr;
}

void CVarnelView::SetFugenSchemaGrafik(QWidget* window, FugueSchemaDisplay* display) {
    // Passing the window already held keeps it open and only exchanges the display.
    if (window != fugenSchema_) {
        CloseFugenSchemaGrafik();
        fugenSchema_ = window;
    }
    fugueSchemaDisplay_ = window != nullptr ? display : nullptr;
}

// Note and symbol tools have separate lists, so the same id can stand in both and the kind decides
// which one goes.
void CVarnelView::DelTool(TooltipKind kind, int toolId) {
    (kind == TooltipKind::kNote ? noteTip_ : symbolTip_).DelTool(toolId);
}

// ---- tooltips ----

void CVarnelView::AddNoteTool(int id, const ToolRect& rect, const std::string& text) {
    // Passes may register the same id again and again; AddTool replaces the listed entry, so the
    // list doesn't grow.
    noteTip_.AddTool(this, text, rect, id);
}

void CVarnelView::AddSymbolTool(int id, const ToolRect& rect, const std::string& text) {
    symbolTip_.AddTool(this, text, rect, id);
}

bool CVarnelView::ShowToolTipAt(QPoint client, QPoint global) {
    for (const CMyToolTip* tip : {&noteTip_, &symbolTip_}) {
        const ToolRecord* tool = tip->FindTool(client);
        // A tool with empty text counts as none, and the search moves on to the symbol list.
        if (tool == nullptr || tool->text.empty()) {
            continue;
        }
        const ToolRect& r = tool->windowRect;
        // Qt hides the tip once the pointer leaves this rectangle. A QRect built from two corner
        // points includes both, which matches the inclusive edges of FindTool.
        QToolTip::showText(global, CMyToolTip::TipText(tool->text), viewport(),
                           QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)), tip->GetAutoPopTime());
        return true;
    }
    return false;
}

bool CVarnelView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!ShowToolTipAt(help->pos(), help->globalPos())) {
            // A tip still showing from another element is taken down when the pointer rests where
            // no tool lies.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // The context menus open on the right button's release (Qt's context-menu event comes with the
    // press on X11).
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The release is consumed here, so it does not reach the base class's mouse handling.
        OnRButtonUp(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    if (event->type() == QEvent::Leave) {
        // Only clears the hover mark; the event still goes on to the base class below.
        OnMouseLeave();
    }
    return CCachedScrollView::viewportEvent(event);
}
