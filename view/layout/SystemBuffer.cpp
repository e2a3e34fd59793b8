// A system's drawing held back until the system is complete.
#include "view/layout/SystemBuffer.h"

#include <algorithm>
#include <string>
#include <utility>

// A position beyond the end is clamped, so the call is then appended. With five calls held,
// inserting at 2 moves the old calls 2 to 4 to 3 to 5, so a position above 2 taken earlier with
// Size no longer marks the same call.
void SystemBuffer::Insert(std::size_t position, Call call) {
    calls_.insert(calls_.begin() + static_cast<std::ptrdiff_t>(std::min(position, calls_.size())),
                  std::move(call));
}

void SystemBuffer::Flush() {
    // The calls are swapped out before the first one runs, so the buffer is already empty then,
    // and a call that adds to this buffer cannot disturb the loop; what it adds waits for the next
    // flush.
    std::vector<Call> calls;
    calls.swap(calls_);
    for (const Call& call : calls) {
        call(target_);
    }
}

void SystemBuffer::BeginSystem(int index) {
    calls_.emplace_back([index](Canvas& c) { c.BeginSystem(index); });
}

void SystemBuffer::DrawLine(CanvasPoint from, CanvasPoint to, const CanvasPen& pen) {
    // The pen is captured by value, as are the rectangles below: the caller's object may be gone
    // by the time Flush runs the call.
    calls_.emplace_back([from, to, pen](Canvas& c) { c.DrawLine(from, to, pen); });
}

void SystemBuffer::FillRect(const CanvasRect& rect, Argb colour) {
    calls_.emplace_back([rect, colour](Canvas& c) { c.FillRect(rect, colour); });
}

void SystemBuffer::DrawRect(const CanvasRect& rect, const CanvasPen& pen) {
    calls_.emplace_back([rect, pen](Canvas& c) { c.DrawRect(rect, pen); });
}

void SystemBuffer::FillCircle(CanvasPoint topLeft, double diameter, Argb colour) {
    calls_.emplace_back([topLeft, diameter, colour](Canvas& c) { c.FillCircle(topLeft, diameter, colour); });
}

void SystemBuffer::DrawGlyph(MusicFontId font, int code, CanvasPoint at, Argb colour) {
    calls_.emplace_back([font, code, at, colour](Canvas& c) { c.DrawGlyph(font, code, at, colour); });
}

void SystemBuffer::DrawText(TextFontId font, std::string_view text, CanvasPoint at, TextAlign align,
                            Argb colour) {
    // The view does not own its characters, and a caller may pass a temporary such as `name +
    // ":"`, so the call keeps its own string.
    calls_.emplace_back([font, copy = std::string(text), at, align, colour](Canvas& c) {
        c.DrawText(font, copy, at, align, colour);
    });
}

void SystemBuffer::DrawImage(CanvasImage image, const CanvasRect& target, const CanvasRect& source) {
    calls_.emplace_back([image, target, source](Canvas& c) { c.DrawImage(image, target, source); });
}

void SystemBuffer::TileBackground(const DeviceRect& area) {
    calls_.emplace_back([area](Canvas& c) { c.TileBackground(area); });
}

void SystemBuffer::Save() {
    // State changes are queued like drawing, so on the target they enclose the same calls as here.
    calls_.emplace_back([](Canvas& c) { c.Save(); });
}

void SystemBuffer::Restore() {
    calls_.emplace_back([](Canvas& c) { c.Restore(); });
}
