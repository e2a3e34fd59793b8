// A system's start: what is drawn before its first column, and where that column begins.
#include "view/layout/SystemStart.h"

#include "document/CVarnelDoc.h"
#include "model/xml/TextEncoding.h"
#include "view/layout/BarRests.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/MusicGlyphs.h"
#include "view/layout/SymbolRoom.h"
#include "view/layout/SystemBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

/// A longer title is split into two lines.
constexpr std::size_t kTitleLineLength = 40;
/// A title is cut to this many characters before it is split.
constexpr std::size_t kTitleMaxLength = 80;

constexpr double kTitleX = 29.0;
constexpr double kTitleY = 15.0;
constexpr double kTitleSecondLineY = 35.0;
/// The text above a system: bar number and label.
constexpr int kBarNumberX = 49;
constexpr int kFirstLabelX = 31;
constexpr int kAboveSystemY = -34;
constexpr int kStaffLeft = 26;
constexpr int kStaffRight = 496;
constexpr int kStaffLineDistance = 6;
constexpr int kStaffHeight = 4 * kStaffLineDistance;
constexpr int kKeySignatureX = 52;
constexpr int kKeyAccidentalWidth = 8;
/// The room of a time signature: its signs stand in the middle of 9 units, and the first note keeps
/// the same distance from them as from the key signature on the other systems (about two spaces).
constexpr int kTimeSignatureWidth = 9;
constexpr int kTimeSignatureGap = 6;

/// The steps t of the key signature's n-th accidental (y = staff top + 3t - 37), by sharps or flats
/// and upper or lower staff.
constexpr int kKeySteps[2][2][7] = {
    {{2, 5, 1, 4, 7, 3, 6}, {4, 7, 3, 6, 9, 5, 8}},   // sharps
    {{6, 3, 7, 4, 8, 5, 9}, {8, 5, 9, 6, 10, 7, 11}}, // flats
};

/// The byte offset of every character of a UTF-8 text; a byte that begins no well-formed sequence
/// counts as a character of its own.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        starts.push_back(pos);
        if (!DecodeUtf8(text, pos)) {
            ++pos;
        }
    }
    return starts;
}

void DrawTitle(DrawContext& ctx) {
    const TitleLines lines = SplitTitle(ctx.document.GetScoreTitle());
    if (lines.first.empty() && lines.second.empty()) {
        return;
    }
    const double y = ctx.pageRowY + kTitleY;
    ctx.canvas.DrawText(TextFontId::kTitle, lines.first, {kTitleX, y}, TextAlign::kLeft, drawing::kBlack);
    if (lines.split) {
        ctx.canvas.DrawText(TextFontId::kTitle, lines.second, {kTitleX, ctx.pageRowY + kTitleSecondLineY},
                            TextAlign::kLeft, drawing::kBlack);
    }
}

void DrawPageFrameAndNumber(DrawContext& ctx) {
    if (!ctx.printing) {
        ctx.canvas.DrawRect({ctx.pageX + 5.0, ctx.pageRowY + 5.0, 515.0, ctx.pageHeight - 10.0},
                            drawing::kPageFramePen);
    }
    ctx.canvas.DrawText(TextFontId::kMain, PageNumberText(ctx.systemIndex / 2 + 1),
                        {ctx.pageX + 495.0, ctx.pageRowY + 15.0}, TextAlign::kLeft, drawing::kBlack);
}

/// Bar number and label above the system; on the first system the label alone.
void DrawTextAboveSystem(DrawContext& ctx, const std::string& label) {
    const double y = ctx.systemY + kAboveSystemY;
    if (ctx.systemIndex == 0) {
        if (!label.empty()) {
            ctx.canvas.DrawText(TextFontId::kLabel, label, {static_cast<double>(kFirstLabelX), y},
                                TextAlign::kLeft, drawing::kBlack);
        }
        return;
    }
    std::string text = std::to_string(ctx.barNumber);
    if (!label.empty()) {
        text += "  " + label;
    }
    ctx.canvas.DrawText(TextFontId::kLabel, text, {static_cast<double>(ctx.pageX + kBarNumberX), y},
                        TextAlign::kLeft, drawing::kBlack);
}

/// Both staves, the line that joins them at their left end, the brace and the clefs. With a system
/// buffer the staff lines are put in when the system is complete, under everything drawn on them.
void DrawStaves(DrawContext& ctx) {
    const double left = ctx.pageX + kStaffLeft;
    const int lowerTop = ctx.systemY + ctx.staffDistance;
    ctx.staffEnd = ctx.pageX + kStaffRight;
    if (ctx.systemBuffer != nullptr) {
        ctx.staffLinesAt = ctx.systemBuffer->Size();
    } else {
        DrawStaffLines(ctx.canvas, left, ctx.staffEnd, ctx.systemY, lowerTop);
    }
    ctx.canvas.DrawLine({left, static_cast<double>(ctx.systemY)},
                        {left, static_cast<double>(lowerTop + kStaffHeight)}, drawing::kThinPen);
    ctx.canvas.DrawImage(CanvasImage::kBrace,
                         {ctx.pageX + 16.0, static_cast<double>(ctx.systemY), 8.0,
                          static_cast<double>(ctx.staffDistance + kStaffHeight)},
                         {0.0, 0.0, 15.0, 273.0});
    ctx.canvas.DrawGlyph(MusicFontId::kLarge, glyph::kTrebleClef, {ctx.pageX + 29.0, ctx.systemY - 12.6},
                         drawing::kBlack);
    ctx.canvas.DrawGlyph(MusicFontId::kLarge, glyph::kBassClef, {ctx.pageX + 29.0, lowerTop - 25.5},
                         drawing::kBlack);
}

/// The key's sharps or flats on both staves; x advances by 8 for each.
void PlaceKeySignature(DrawContext& ctx) {
    const int accidentals = ctx.document.GetKeyAccidentals();
    const int count = std::min(std::abs(accidentals), 7);
    const bool flats = accidentals < 0;
    const int code = flats ? glyph::kFlat : glyph::kSharp;
    for (int n = 0; n < count; ++n) {
        if (ctx.drawSystem) {
            for (int staff = 0; staff < 2; ++staff) {
                const int top = ctx.systemY + staff * ctx.staffDistance;
                const int t = kKeySteps[flats ? 1 : 0][staff][n];
                ctx.canvas.DrawGlyph(MusicFontId::kLarge, code,
                                     {static_cast<double>(ctx.x), static_cast<double>(top + 3 * t - 37)},
                                     drawing::kBlack);
            }
        }
        ctx.x += kKeyAccidentalWidth;
    }
}

/// A number of the time signature with its last digit at x: 10 to 19 as "1" 4 units left of the
/// last digit; any other number of several digits (20 and above, or a negative one other than the
/// two signs) as the digits of its absolute value, each 8 units left of the next.
void DrawTimeNumber(DrawContext& ctx, int number, double y) {
    const std::string digits = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
    const int spacing = number >= 10 && number <= 19 ? 4 : 8;
    const int count = static_cast<int>(digits.size());
    for (int k = 0; k < count; ++k) {
        const double x = ctx.x - spacing * (count - 1 - k);
        ctx.canvas.DrawGlyph(MusicFontId::kLarge, digits[static_cast<std::size_t>(k)], {x, y},
                             drawing::kBlack);
    }
}

/// The time signature of system 0 on both staves, and the room it takes.
void PlaceTimeSignature(DrawContext& ctx) {
    int numerator = 0;
    int denominator = 0;
    ctx.document.GetTaktart(numerator, denominator);
    if (numerator == 0) {
        return;
    }
    ctx.x += 1;
    const bool sign = numerator == -1 || numerator == -2;
    if (!sign && (numerator > 9 || denominator > 9)) {
        ctx.x += 4;
    }
    if (ctx.drawSystem) {
        for (int staff = 0; staff < 2; ++staff) {
            const int top = ctx.systemY + staff * ctx.staffDistance;
            if (sign) {
                ctx.canvas.DrawGlyph(MusicFontId::kLarge,
                                     numerator == -1 ? glyph::kCommonTime : glyph::kAllaBreve,
                                     {static_cast<double>(ctx.x), top + 12 - 30.5}, drawing::kBlack);
            } else {
                DrawTimeNumber(ctx, numerator, top - 25.0);
                DrawTimeNumber(ctx, denominator, top + 12 - 24.5);
            }
        }
    }
    ctx.x += kTimeSignatureWidth + kTimeSignatureGap;
}

} // namespace

void DrawStaffLines(Canvas& canvas, double left, double right, int upperTop, int lowerTop) {
    for (const int top : {upperTop, lowerTop}) {
        for (int i = 0; i < 5; ++i) {
            const double y = top + kStaffLineDistance * i;
            canvas.DrawLine({left, y}, {right, y}, drawing::kThinPen);
        }
    }
}

void FinishSystemDrawing(DrawContext& ctx) {
    // A bar that goes on on the next system centres its rests in the part on this one.
    DrawHeldBarRests(ctx, std::min<double>(ctx.x, ctx.pageX + kStaffRight));
    if (ctx.systemBuffer == nullptr) {
        return;
    }
    if (ctx.drawSystem) {
        const double left = ctx.pageX + kStaffLeft;
        const double right = ctx.staffEnd;
        const int upper = ctx.systemY;
        const int lower = ctx.systemY + ctx.staffDistance;
        ctx.systemBuffer->Insert(ctx.staffLinesAt, [left, right, upper, lower](Canvas& canvas) {
            DrawStaffLines(canvas, left, right, upper, lower);
        });
    }
    ctx.systemBuffer->Flush();
}

TitleLines SplitTitle(std::string_view title) {
    const std::vector<std::size_t> starts = CharacterStarts(title);
    if (starts.size() <= kTitleLineLength) {
        return {std::string(title), std::string(), false};
    }
    const std::size_t len = std::min(starts.size(), kTitleMaxLength);
    const std::size_t end = len < starts.size() ? starts[len] : title.size();
    const auto isBlank = [&](std::size_t c) { return title[starts[c]] == ' '; };
    const std::size_t mid = len / 2;
    for (std::size_t i = 0; i < len / 4; ++i) {
        for (const std::size_t c : {mid + i, mid - i}) {
            if (c < len && isBlank(c)) {
                return {std::string(title.substr(0, starts[c])),
                        std::string(title.substr(starts[c] + 1, end - starts[c] - 1)), true};
            }
        }
    }
    return {std::string(title.substr(0, starts[mid])),
            std::string(title.substr(starts[mid], end - starts[mid])), true};
}

std::string PageNumberText(int page) {
    return page < 10 ? " " + std::to_string(page) : std::to_string(page);
}

void DrawSystemStart(DrawContext& ctx, const std::string& label) {
    ctx.systemY = ctx.pageRowY + (ctx.systemIndex % 2) * (ctx.systemDistance + ctx.staffDistance) + 110;
    ctx.staffTop = ctx.systemY;
    if (ctx.drawSystem) {
        if (ctx.systemIndex == 0) {
            DrawTitle(ctx);
        }
        if (ctx.systemIndex % 2 == 0) {
            DrawPageFrameAndNumber(ctx);
        }
        DrawTextAboveSystem(ctx, label);
        DrawStaves(ctx);
    }
    ClearSymbolRows(ctx);
    ctx.x = ctx.pageX + kKeySignatureX;
    PlaceKeySignature(ctx);
    if (ctx.systemIndex == 0) {
        PlaceTimeSignature(ctx);
    }
    ctx.x += 11;
    ctx.systemStartX = ctx.x;
    // A bar that begins the system is centred after the signs, as if a bar line stood 13 before it.
    ctx.barStartX = ctx.x - 13.0;
}
