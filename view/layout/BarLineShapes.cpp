// Bar-line shapes by type: thin and thick lines and repeat dots, placed relative to the bar line's x.
#include "view/layout/BarLineShapes.h"

#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"

#include <algorithm>
#include <span>

namespace {

// Each bar-line type is a table of parts with offsets from the bar line's x, and both drawing and
// measuring walk the table that ShapeOf picks. A change to a table therefore moves the drawn shape
// and its reported right edge together.
enum class Part { kThin, kThick, kDots };

struct ShapePart {
    Part part;
    int dx; ///< relative to the bar line's x; dots by the left of their box
};

constexpr ShapePart kPlain[] = {{Part::kThin, 0}};
constexpr ShapePart kDouble[] = {{Part::kThin, -1}, {Part::kThin, 1}};
constexpr ShapePart kFinal[] = {{Part::kThin, -2}, {Part::kThick, 1}};
constexpr ShapePart kRepeatBegin[] = {{Part::kThick, -4}, {Part::kThin, -1}, {Part::kDots, 1}};
constexpr ShapePart kRepeatEnd[] = {{Part::kDots, -4}, {Part::kThin, 1}, {Part::kThick, 4}};
constexpr ShapePart kRepeatEndBegin[] = {
    {Part::kDots, -8}, {Part::kThin, -3}, {Part::kThick, 0}, {Part::kThin, 3}, {Part::kDots, 5}};

// The span points into the constant tables above, so it stays valid after the return.
std::span<const ShapePart> ShapeOf(int type) {
    switch (type) {
    case 1:
        return kDouble;
    case 2:
        return kFinal;
    case 3:
        return kRepeatBegin;
    case 4:
        return kRepeatEnd;
    case 5:
        return kRepeatEndBegin;
    default:
        return kPlain;
    }
}

} // namespace

void DrawBarLineShape(DrawContext& ctx, int type, int c) {
    const double top = ctx.systemY;
    // The 24 reaches from the lower staff's top line to its bottom line: with systemY 100 and
    // staffDistance 80 the lines run from 100 to 204, and the dots stand at 107, 114, 187 and 194.
    const double bottom = ctx.systemY + ctx.staffDistance + 24.0;
    for (const ShapePart& part : ShapeOf(type)) {
        const double x = c + part.dx;
        if (part.part == Part::kDots) {
            for (const int staff : {0, ctx.staffDistance}) {
                for (const int dy : {7, 14}) {
                    ctx.canvas.FillCircle({x, top + staff + dy}, 3.0, drawing::kBlack);
                }
            }
        } else {
            ctx.canvas.DrawLine({x, top}, {x, bottom},
                                part.part == Part::kThick ? drawing::kThickPen : drawing::kThinPen);
        }
    }
}

double BarLineShapeRight(int type) {
    double right = 0.0;
    for (const ShapePart& part : ShapeOf(type)) {
        // Dots are placed by their left edge, so their width of 3 is added: type 5 reaches 5 + 3 =
        // 8, type 4 only its thick line at 4. Pen widths are not counted.
        right = std::max(right, part.dx + (part.part == Part::kDots ? 3.0 : 0.0));
    }
    return right;
}
