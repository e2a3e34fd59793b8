// The canvas that draws nothing: the layout pass without any output.
#pragma once

#include "model/drawing/Canvas.h"

/// Takes every drawing call and does nothing; the window-less pass runs on it.
class NullCanvas final : public Canvas {
public:
    void BeginSystem(int) override {}
    void DrawLine(CanvasPoint, CanvasPoint, const CanvasPen&) override {}
    void FillRect(const CanvasRect&, Argb) override {}
    void DrawRect(const CanvasRect&, const CanvasPen&) override {}
    void FillCircle(CanvasPoint, double, Argb) override {}
    void DrawGlyph(MusicFontId, int, CanvasPoint, Argb) override {}
    void DrawText(TextFontId, std::string_view, CanvasPoint, TextAlign, Argb) override {}
    void DrawImage(CanvasImage, const CanvasRect&, const CanvasRect&) override {}
    void TileBackground(const DeviceRect&) override {}
    void Save() override {}
    void Restore() override {}
    bool HasMusicFont() const override { return true; }
};
