// The shapes of the bar-line types.
#pragma once

struct DrawContext;

/// Draws a bar line of `type` at x `c` over both staves of the current system: thin and thick lines
/// from the system's top line to the lower staff's bottom line, and repeat dots in the two middle
/// spaces of each staff. Types: 0 plain, 1 double, 2 final, 3 repeat begin, 4 repeat end, 5 repeat end
/// and begin; any other type is drawn plain.
void DrawBarLineShape(DrawContext& ctx, int type, int c);

/// How far right of its x a bar line of `type` reaches (its last line, or the right edge of its dots).
double BarLineShapeRight(int type);
