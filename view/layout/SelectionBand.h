// The translucent band that shows the view's marking over the systems it covers.
#pragma once

class CVarnelDoc;
struct DrawContext;

/// Top and bottom of the band relative to a system's y.
struct SelectionBand {
    int top = -1;
    int bottom = -1;
    bool operator==(const SelectionBand&) const = default;
};

/// The band of a marking's rows (bit v for voice v, bit 4 the symbol row): from the highest marked
/// staff part to the lowest, for the masks the marking can have; -1, -1 for any other mask.
SelectionBand GetSelectionBand(const CVarnelDoc& doc, int mask);

/// The current system's part of the marking's band, when the system lies inside the marking and is
/// drawn: from the start x (on the start system) or the first column's x − 2, to the end x (on the
/// end system, at most the system's last x) or the system's last x. The end system's part is drawn
/// once; nothing when printing.
void DrawSelectionBandPart(DrawContext& ctx);
