// Saved pixels under highlighted rectangles of the score window, put back to remove the highlight.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

/// Before the view highlights a region without a full repaint (a marking growing under the pointer),
/// it saves the picture under each rectangle here, and later puts the pieces back. The picture is the
/// view's kept cache (or any image the window shows), given with the client position of its top-left
/// corner. Rectangles are window coordinates (the scroll position included), so a piece goes back to
/// the same place of the score after scrolling. A full repaint makes the pieces stale.
class HighlightCache {
public:
    /// Keeps the rectangle and a copy of the picture's pixels under it.
    void Save(const QImage& surface, QPoint surfaceOrigin, const QRect& rect, QPoint scroll);
    /// Draws every saved piece back at its rectangle less the scroll position, in the order saved,
    /// then empties the cache.
    void Restore(QImage& surface, QPoint surfaceOrigin, QPoint scroll);
    void Clear();

    bool IsEmpty() const { return pieces_.empty(); }
    int GetCount() const { return static_cast<int>(pieces_.size()); }

private:
    struct Piece {
        QImage pixels;
        QRect rect;
    };
    std::vector<Piece> pieces_;
};
