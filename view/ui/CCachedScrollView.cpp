// The cached painting of a scroll area.
#include "view/ui/CCachedScrollView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

/// The background of the picture before anything is drawn on it.
const QColor kCacheBackground(247, 252, 255);

/// Clears a flag on every way out of a scope.
class PaintingScope {
public:
    explicit PaintingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~PaintingScope() { flag_ = false; }
    PaintingScope(const PaintingScope&) = delete;
    PaintingScope& operator=(const PaintingScope&) = delete;

private:
    bool& flag_;
};

} // namespace

CCachedScrollView::CCachedScrollView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The frame around the view draws its border; the client area is all score.
    setFrameShape(QFrame::NoFrame);
    // The cache covers the whole client area: nothing is erased before a paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QPoint CCachedScrollView::GetScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CCachedScrollView::ScrollToPosition(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

QSize CCachedScrollView::GetClientSize() const {
    return viewport()->size();
}

void CCachedScrollView::SetScrollSizes(QSize total) {
    total = total.expandedTo(QSize(0, 0));
    if (total == totalSize_) {
        return;
    }
    totalSize_ = total;
    UpdateScrollBars();
}

void CCachedScrollView::UpdateScrollBars() {
    const QSize client = GetClientSize();
    QScrollBar* bars[2] = {horizontalScrollBar(), verticalScrollBar()};
    const int totals[2] = {totalSize_.width(), totalSize_.height()};
    const int clients[2] = {client.width(), client.height()};
    for (int axis = 0; axis < 2; ++axis) {
        bars[axis]->setRange(0, std::max(0, totals[axis] - clients[axis]));
        bars[axis]->setPageStep(std::max(1, clients[axis]));
        // The line step of a scroll view whose sizes were given without steps: a hundredth of the total.
        bars[axis]->setSingleStep(std::max(1, totals[axis] / 100));
    }
}

QRect CCachedScrollView::CacheRectangle() const {
    const QPoint scroll = GetScrollPosition();
    const QSize client = GetClientSize();
    const int left = std::max(0, scroll.x() - kCacheMargin);
    const int top = std::max(0, scroll.y() - kCacheMargin);
    const int right =
        std::min(std::max(totalSize_.width(), client.width()), scroll.x() + client.width() + kCacheMargin);
    const int bottom =
        std::min(std::max(totalSize_.height(), client.height()), scroll.y() + client.height() + kCacheMargin);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void CCachedScrollView::InvalidateCache() {
    cacheStale_ = true;
    viewport()->update();
}

void CCachedScrollView::RedrawCache() {
    const QRect rect = CacheRectangle();
    cachedRect_ = rect;
    cacheStale_ = false;
    if (rect.isEmpty()) {
        cache_ = QImage();
    } else {
        const qreal ratio = viewport()->devicePixelRatioF();
        cache_ = QImage(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        cache_.setDevicePixelRatio(ratio);
        cache_.fill(kCacheBackground);
        QPainter painter(&cache_);
        painter.translate(-rect.left(), -rect.top());
        OnDraw(painter);
    }
    if (!painting_) {
        viewport()->update();
    }
}

void CCachedScrollView::OnDraw(QPainter&) {}

void CCachedScrollView::PaintOverCache(QPainter&) {}

void CCachedScrollView::paintEvent(QPaintEvent* event) {
    const PaintingScope scope(painting_);
    if (cacheStale_ || cachedRect_ != CacheRectangle()) {
        RedrawCache();
    }
    QPainter painter(viewport());
    painter.setClipRegion(event->region());
    if (!cache_.isNull()) {
        painter.drawImage(GetCacheClientOrigin(), cache_);
    }
    PaintOverCache(painter);
}

void CCachedScrollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CCachedScrollView::scrollContentsBy(int, int) {
    // The cache no longer fits the visible area: the next paint redraws it.
    viewport()->update();
}
