// A system's drawing held back until the system is complete, so that what lies under it (the staff
// lines, whose end is known only once the score's last bar line is placed) can go first.
#pragma once

#include "model/drawing/Canvas.h"

#include <cstddef>
#include <functional>
#include <vector>

/// Collects the drawing calls of one system and passes them on to the target canvas in their order
/// when the system is finished. `Insert` puts calls in at a position taken earlier with `Size`.
class SystemBuffer final : public Canvas {
public:
    using Call = std::function<void(Canvas&)>;

    explicit SystemBuffer(Canvas& target) : target_(target) {}

    std::size_t Size() const { return calls_.size(); }
    /// Adds `call` before the call that was at `position` (at the end when `position` is the size).
    void Insert(std::size_t position, Call call);
    /// Draws every call held on the target, in order, and empties the buffer.
    void Flush();

    void BeginSystem(int index) override;
    void DrawLine(CanvasPoint from, CanvasPoint to, const CanvasPen& pen) override;
    void FillRect(const CanvasRect& rect, Argb colour) override;
    void DrawRect(const CanvasRect& rect, const CanvasPen& pen) override;
    void FillCircle(CanvasPoint topLeft, double diameter, Argb colour) override;
    void DrawGlyph(MusicFontId font, int code, CanvasPoint at, Argb colour) override;
    void DrawText(TextFontId font, std::string_view text, CanvasPoint at, TextAlign align,
                  Argb colour) override;
    void DrawImage(CanvasImage image, const CanvasRect& target, const CanvasRect& source) override;
    void TileBackground(const DeviceRect& area) override;
    void Save() override;
    void Restore() override;
    bool HasMusicFont() const override { return target_.HasMusicFont(); }

private:
    Canvas& target_;
    std::vector<Call> calls_;
};
