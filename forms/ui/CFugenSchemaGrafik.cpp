// The fugue schema window: placement, the template it shows, the play cursor, clicks and closing.
#include "forms/ui/CFugenSchemaGrafik.h"

#include "forms/fugue/Formschema.h"
#include "forms/ui/CFugenSchemaScrollWnd.h"
#include "model/ui/ScreenPlacement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

// Ties a chart and its scrolling view to an owner who is told of block clicks and of closing.
// Changes to the chart are followed by a new measurement of the scroll sizes and a repaint, and
// clicks come back from the view in content coordinates for the chart to resolve. For the score, a
// block click passes on the row's voice and the start time, turned from sixteenths into 1/48 units
// by a factor of 3, so 16 becomes 48.
void ScoreSchemaOwner::OnSchemaBlockClicked(int node, int rowVoice, int start16) {
    (void)node;
    if (rowVoice < 0 || rowVoice >= SchemaChart::kVoices) {
        return;
    }
    if (setCurrentVoice_) {
        setCurrentVoice_(rowVoice);
    }
    if (jumpToTime_) {
        jumpToTime_(start16 * 3);
    }
}

CFugenSchemaGrafik::CFugenSchemaGrafik(QWidget* ownerWindow, SchemaGraphicOwner* owner,
                                       std::unique_ptr<Formschema> schema)
    : QWidget(ownerWindow, Qt::Tool), owner_(owner) {
    setObjectName(QString::number(kDialogId));
    scrollView_ = new CFugenSchemaScrollWnd(chart_, *this);
    resize(500, 500);
    // A hidden widget receives its resize event only when shown, so the view is given its place
    // here, before the chart is measured.
    scrollView_->setGeometry(0, 0, width(), height() - kBottomMargin);
    SetFormschema(std::move(schema), 0);
}

CFugenSchemaGrafik::~CFugenSchemaGrafik() = default;

void CFugenSchemaGrafik::PlaceWindow(const QRect& owner) {
    const QScreen* screen = QGuiApplication::screenAt(owner.center());
    // No screen contains the centre when the owner lies outside all of them.
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // QRect::right() is the last pixel inside, so 1 is added for an exclusive edge: 1919 becomes
    // 1920. Without a screen, a very large width stands for no limit.
    const int screenWidth = screen != nullptr ? screen->geometry().right() + 1 : 1 << 20;
    const SchemaRect place = PlaceSchemaWindow(
        SchemaRect{owner.left(), owner.top(), owner.right() + 1, owner.bottom() + 1}, screenWidth);
    move(place.left, place.top);
    resize(place.Width(), place.Height());
    KeepInsideScreen(*this);
}

void CFugenSchemaGrafik::SetFormschema(std::unique_ptr<Formschema> schema, int highlightedNode, int barLength,
                                       const int* voiceMapping, const std::vector<int>& rowVoices) {
    chart_.SetFormschema(std::move(schema), highlightedNode, barLength, voiceMapping, rowVoices);
    setWindowTitle(QString::fromStdString(chart_.GetTitle()));
    // Comes after the chart has its new template, since the sizes are found by drawing it.
    scrollView_->UpdateScrollSizes();
    scrollView_->viewport()->update();
}

void CFugenSchemaGrafik::ToggleSectionBands() {
    chart_.ToggleSectionBands();
    scrollView_->UpdateScrollSizes();
    scrollView_->viewport()->update();
}

void CFugenSchemaGrafik::SetPlayPosition(int time48) {
    const std::optional<SchemaRect> cursor = chart_.GetCursorRect(time48);
    if (!cursor.has_value()) {
        scrollView_->SetCursor(std::nullopt);
        return;
    }
    // The old cursor goes first, so that a scroll does not carry it along.
    scrollView_->SetCursor(std::nullopt);
    // A scroll moves the whole chart, so the entire viewport is redrawn and not just the cursor's
    // rectangle.
    if (scrollView_->ScrollToCursor(cursor->left, cursor->top)) {
        scrollView_->viewport()->update();
    }
    scrollView_->SetCursor(cursor);
}

void CFugenSchemaGrafik::Close() {
    // QWidget::close() sends a close event, so closeEvent tells the owner on this path too.
    close();
}

void CFugenSchemaGrafik::OnContentClick(int x, int y) {
    const SchemaClick click = chart_.HitTest(x, y);
    if (click.kind == SchemaClick::kModeButton) {
        ToggleSectionBands();
    } else if (click.kind == SchemaClick::kBlock && owner_ != nullptr) {
        // click.block is read only for a block hit.
        owner_->OnSchemaBlockClicked(click.block->node, click.rowVoice, click.block->start);
    }
}

void CFugenSchemaGrafik::closeEvent(QCloseEvent* event) {
    event->accept();
    if (owner_ != nullptr) {
        owner_->OnSchemaGraphicClosed();
    }
}

void CFugenSchemaGrafik::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bound keeps the height from going negative: a window 6 high would give -4.
    scrollView_->setGeometry(0, 0, width(), std::max(0, height() - kBottomMargin));
}
