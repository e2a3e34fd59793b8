// Drawing calls written as text lines.
#include "view/layout/RecordingCanvas.h"

#include <charconv>
#include <cmath>

namespace {

// Turns drawing calls into lines of text appended to text_, so that output can be compared as a
// string. A drawing method writes its keyword first, then its values in a fixed order, then a
// newline, and that order is the line format. Number and Colour put a space before what they
// write, so the keywords ahead of them end without one. The text only grows, and its lines stand
// in the order of the calls.
const char* FontName(TextFontId font) {
    switch (font) {
    case TextFontId::kTitle:
        return "title";
    case TextFontId::kMain:
        return "main";
    case TextFontId::kSmall:
        return "small";
    case TextFontId::kLabel:
        return "label";
    case TextFontId::kVolta:
        return "volta";
    }
    return "?";
}

} // namespace

void RecordingCanvas::Number(double value) {
    // Rounded first, so that a value just below zero does not print as "-0.00".
    double rounded = std::round(value * 100.0) / 100.0;
    // Negative zero compares equal to 0.0, so -0.004, which rounds to -0.0, is replaced by plain
    // zero here. NaN and infinities are written as 0.00 too.
    if (rounded == 0.0 || !std::isfinite(rounded)) {
        rounded = 0.0;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 2);
    text_ += ' ';
    // to_chars writes no terminating null, so the end of the digits has to come from result.ptr.
    text_.append(buffer, result.ptr);
}

void RecordingCanvas::Colour(Argb colour) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text_ += " #";
    // Goes from the highest four bits to the lowest and keeps leading zeros, so there are always
    // eight digits: 0x28000080 gives #28000080.
    for (int shift = 28; shift >= 0; shift -= 4) {
        text_ += kHex[(colour >> static_cast<unsigned>(shift)) & 0xFu];
    }
}

void RecordingCanvas::BeginSystem(int index) {
    text_ += "system " + std::to_string(index) + "\n";
}

void RecordingCanvas::DrawLine(CanvasPoint from, CanvasPoint to, const CanvasPen& pen) {
    text_ += "line";
    Number(from.x);
    Number(from.y);
    Number(to.x);
    Number(to.y);
    Number(pen.width);
    Colour(pen.colour);
    text_ += '\n';
}

void RecordingCanvas::FillRect(const CanvasRect& rect, Argb colour) {
    text_ += "fill";
    Number(rect.x);
    Number(rect.y);
    Number(rect.width);
    Number(rect.height);
    Colour(colour);
    text_ += '\n';
}

void RecordingCanvas::DrawRect(const CanvasRect& rect, const CanvasPen& pen) {
    text_ += "rect";
    Number(rect.x);
    Number(rect.y);
    Number(rect.width);
    Number(rect.height);
    Number(pen.width);
    Colour(pen.colour);
    text_ += '\n';
}

void RecordingCanvas::FillCircle(CanvasPoint topLeft, double diameter, Argb colour) {
    text_ += "circle";
    Number(topLeft.x);
    Number(topLeft.y);
    Number(diameter);
    Colour(colour);
    text_ += '\n';
}

void RecordingCanvas::DrawGlyph(MusicFontId font, int code, CanvasPoint at, Argb colour) {
    // The keyword ends with a space because to_string, unlike Number, adds none before the code.
    text_ += font == MusicFontId::kLarge ? "glyph large " : "glyph small ";
    text_ += std::to_string(code);
    Number(at.x);
    Number(at.y);
    Colour(colour);
    text_ += '\n';
}

void RecordingCanvas::DrawText(TextFontId font, std::string_view text, CanvasPoint at, TextAlign align,
                               Argb colour) {
    text_ += align == TextAlign::kLeft ? "text left " : "text right ";
    text_ += FontName(font);
    Number(at.x);
    Number(at.y);
    Colour(colour);
    text_ += " \"";
    for (const char c : text) {
        // Escaping these two keeps a quote inside the text distinct from the one that closes it.
        if (c == '"' || c == '\\') {
            text_ += '\\';
        }
        text_ += c;
    }
    text_ += "\"\n";
}

void RecordingCanvas::DrawImage(CanvasImage image, const CanvasRect& target, const CanvasRect& source) {
    text_ += image == CanvasImage::kBrace ? "image brace" : "image ?";
    Number(target.x);
    Number(target.y);
    Number(target.width);
    Number(target.height);
    text_ += " from";
    Number(source.x);
    Number(source.y);
    Number(source.width);
    Number(source.height);
    text_ += '\n';
}

void RecordingCanvas::TileBackground(const DeviceRect& area) {
    // These values bypass Number, so they get no decimals and need their spaces written out.
    text_ += "tile " + std::to_string(area.x) + " " + std::to_string(area.y) + " " +
             std::to_string(area.width) + " " + std::to_string(area.height) + "\n";
}

void RecordingCanvas::Save() {
    text_ += "save\n";
}

void RecordingCanvas::Restore() {
    text_ += "restore\n";
}
