// A paper tile drawn in code.
#include "model/ui/PageBackground.h"

#include <QColor>
#include <cstdint>

namespace {

constexpr int kTileSize = 100;

/// A fixed pseudo-random value 0-255 per pixel, so the grain is the same on every run.
int Grain(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h & 0xFFu);
}

} // namespace

QImage PageBackgroundTile() {
    static const QImage tile = [] {
        QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
        for (int y = 0; y < kTileSize; ++y) {
            for (int x = 0; x < kTileSize; ++x) {
                // Warm paper, each pixel up to 2 shades darker or lighter: seamless, since no pixel
                // depends on its neighbours.
                const int shade = (Grain(x, y) - 128) / 52;
                image.setPixel(x, y, qRgb(244 + shade, 241 + shade, 232 + shade));
            }
        }
        return image;
    }();
    return tile;
}
