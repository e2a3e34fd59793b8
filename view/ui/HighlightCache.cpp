// The saved-highlight cache of the score view.
#include "view/ui/HighlightCache.h"

#include <QPainter>
#include <cmath>

namespace {

/// A rectangle of logical pixels in the device pixels of an image.
QRect ToDevicePixels(const QRect& rect, qreal ratio) {
    // Position and size are scaled and rounded each on its own, halves away from zero: at ratio
    // 1.25, x 3 becomes 4 and width 10 becomes 13.
    return {static_cast<int>(std::lround(rect.x() * ratio)), static_cast<int>(std::lround(rect.y() * ratio)),
            static_cast<int>(std::lround(rect.width() * ratio)),
            static_cast<int>(std::lround(rect.height() * ratio))};
}

} // namespace

void HighlightCache::Save(const QImage& surface, QPoint surfaceOrigin, const QRect& rect, QPoint scroll) {
    // Window coordinates minus the scroll give client ones, minus the origin those of the image: x
    // 500 scrolled by 300 on an image at 20 gives 180.
    const QRect onSurface = rect.translated(-scroll - surfaceOrigin);
    QImage pixels = surface.copy(ToDevicePixels(onSurface, surface.devicePixelRatio()));
    pixels.setDevicePixelRatio(surface.devicePixelRatio());
    pieces_.push_back({std::move(pixels), rect});
}

void HighlightCache::Restore(QImage& surface, QPoint surfaceOrigin, QPoint scroll) {
    if (!pieces_.empty() && !surface.isNull()) {
        QPainter painter(&surface);
        // Source replaces the highlighted pixels, alpha included, instead of blending over them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const Piece& piece : pieces_) {
            painter.drawImage(piece.rect.topLeft() - scroll - surfaceOrigin, piece.pixels);
        }
    }
    // Also reached with a null surface, whose pieces are then dropped undrawn.
    Clear();
}

void HighlightCache::Clear() {
    pieces_.clear();
}
