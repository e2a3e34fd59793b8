// A scrolling view that paints through an off-screen picture of the visible area and a margin.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

/// A scroll area whose contents are drawn by OnDraw into a kept picture (the cache) that covers the
/// visible area and 100 pixels around it where the contents extend, and copied to the window in one
/// piece; the background is never erased separately. Coordinates are window coordinates: pixels of
/// the whole contents, the scroll position included.
///
/// The cache is redrawn when it is stale (InvalidateCache, RedrawCache) or no longer fits the scroll
/// position and client size; other paints (the caret's blinking, an exposed window) copy the kept
/// picture again. The picture has the device-pixel ratio of the screen, so it stays sharp on dense
/// screens, and it is kept until the next redraw so that parts of it can be saved and put back.
class CCachedScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    /// The margin of the cache around the visible area, in window pixels.
    static constexpr int kCacheMargin = 100;

    explicit CCachedScrollView(QWidget* parent = nullptr);

    QPoint GetScrollPosition() const;
    /// Scrolls to the position, kept inside the scroll range.
    void ScrollToPosition(QPoint position);
    /// The size of the whole contents in window pixels; the scroll range follows from it.
    QSize GetTotalSize() const { return totalSize_; }
    void SetScrollSizes(QSize total);
    QSize GetClientSize() const;

    /// The cache rectangle for the present scroll position and client size: the visible area and the
    /// margin around it, inside (0, 0) and the larger of the contents and the client area.
    QRect CacheRectangle() const;
    /// The picture of the last redraw and the window rectangle it covers (empty before the first).
    const QImage& GetCacheImage() const { return cache_; }
    QImage& GetCacheImage() { return cache_; }
    QRect GetCachedRect() const { return cachedRect_; }
    /// Where the cache's top-left corner stands in client coordinates.
    QPoint GetCacheClientOrigin() const { return cachedRect_.topLeft() - GetScrollPosition(); }

    /// The cache is stale; the next paint redraws it.
    void InvalidateCache();
    /// Redraws the cache now (painting or not) and has the window show it.
    void RedrawCache();

protected:
    /// Draws the contents; the painter's origin is the window's (0, 0). The view's own drawing; here
    /// it does nothing.
    virtual void OnDraw(QPainter& painter);
    /// Draws over the copied cache, in client coordinates (the caret).
    virtual void PaintOverCache(QPainter& painter);
    /// True while a paint event is being handled.
    bool IsPainting() const { return painting_; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();

    QSize totalSize_;
    QImage cache_;
    QRect cachedRect_;
    bool cacheStale_ = true;
    bool painting_ = false;
};
