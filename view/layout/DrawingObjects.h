// The pens and colours every layout pass draws with.
#pragma once

#include "model/drawing/Canvas.h"

namespace drawing {

inline constexpr Argb kBlack = 0xFF000000u;
inline constexpr Argb kNavy = 0xFF000080u;
/// The marking's translucent band.
inline constexpr Argb kSelection = 0x28000080u;
/// The symbol the view has marked.
inline constexpr Argb kMarkedSymbol = 0xFF00C080u;

/// Staff lines, stems, ledger lines, bar lines, symbol lines and empty-symbol marks.
inline constexpr CanvasPen kThinPen{kBlack, 1.0};
/// Thick bar lines.
inline constexpr CanvasPen kThickPen{kBlack, 3.0};
inline constexpr CanvasPen kBluePen{0xFF0000FFu, 1.0};
inline constexpr CanvasPen kPageFramePen{0xFF909090u, 1.0};
/// Open parallels.
inline constexpr CanvasPen kRedPen{0xFFFF0000u, 1.0};

/// A note's colour (plain RGB, 0 black) as the opaque colour it is drawn in.
constexpr Argb ElementColour(int rgb) {
    return 0xFF000000u | (static_cast<Argb>(rgb) & 0xFFFFFFu);
}

} // namespace drawing
