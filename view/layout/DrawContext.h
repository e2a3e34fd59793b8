// The working state of one layout pass.
#pragma once

#include "model/drawing/Canvas.h"
#include "view/layout/LayoutSettings.h"

#include <array>
#include <cstdint>
#include <vector>

class CVarnelDoc;
class SystemBuffer;
class TextMeasurer;

/// One voice's part of the current column.
struct ColumnEntry {
    static constexpr int kRestLine = 254;
    static constexpr int kNothing = 255;

    int line = kNothing; ///< staff line, kRestLine for a rest, kNothing when no element starts
    int length = 0;
    int colour = 0;
    int accidental = 0; ///< the written accidental of the element (or of the remainder's note)
};

/// The part of a note split at a bar line that is still to be drawn after the bar line.
struct PendingRemainder {
    bool pending = false;
    int line = 0;
    int accidental = 0; ///< the element's written accidental: counts for the column, not drawn
    int length = 0;
    double x = 0.0; ///< where the first part was drawn
    double y = 0.0;
    int colour = 0;
    bool tie = false;     ///< tied on, as the element was
    bool fermata = false; ///< the element's fermata: the note ends in this piece
    bool operator==(const PendingRemainder&) const = default;
};

/// A note as the parallels marks compare it.
struct ParallelsNote {
    int pitch = -1; ///< as the document stores it (relative to the key's tonic); -1 a rest or nothing
    int x = 0;
    int y = 0;
    int system = 0;
    bool valid = false; ///< the voice has had a note or rest
    int line = 0;
    int onset = 0;
};

/// A note of a beam group as the beams and stems reach it.
struct BeamEntry {
    int x = 0;
    int y = 0;
    int count = 1; ///< 2 for a sixteenth (a secondary beam), else 1
    int colour = 0;
    int system = 0; ///< the system the note stands on
};

/// Where an open tie starts.
struct TieStart {
    bool open = false;
    int x = 0;
    int y = 0;
    int system = 0;
};

/// A triplet being drawn: its first element and the extreme y of its elements within their system
/// slot (the highest for stems up, the lowest for stems down).
struct TripletState {
    bool open = false;
    int firstX = 0;
    int firstSystem = 0;
    int firstSlotTop = 0;
    int extreme = 0;
};

/// A rest that fills its bar, drawn when the bar's end is known.
struct HeldBarRest {
    bool held = false;
    int voice = 0;
    int staffTop = 0;
    int colour = 0;
    bool fermata = false;    ///< the rest ends a phrase
    double barStart = 0.0;   ///< the bar line before it, or the start of the system's music
    bool otherNotes = false; ///< the other voice of the staff has notes in the bar
    int otherExtreme = 0;    ///< their highest line (beside an upper voice's rest) or lowest
};

/// A voice's previous note, which a crossing line starts from.
struct PreviousNote {
    bool known = false;
    int x = 0;
    int y = 0;
    int system = 0;
};

/// The state of one pass over one document, created on entry and destroyed on exit. The pass and its
/// steps (system start, columns, bar lines, symbol row) read and write it. Positions are absolute
/// document units; the records written to the document are relative to the page's x.
///
/// Observes the document, canvas, settings, measurer and tooltip sink for the duration of the pass.
struct DrawContext {
    /// Pages are this wide and stand in rows of this many.
    static constexpr int kPageWidth = 529;
    static constexpr int kPagesPerRow = 8;
    /// Systems from this index on are laid out but not drawn (100 pages of two systems).
    static constexpr int kMaxDrawnSystems = 200;

    DrawContext(CVarnelDoc& doc, Canvas& canvas, const LayoutSettings& settings, const TextMeasurer& measurer,
                TooltipSink* tooltips);

    /// Whether output for system `system` is wanted: when printing, the systems of the printed page;
    /// with a window, the systems on the visible pages and the pages around them; without either, and
    /// from the page limit on, none. Everything drawn belongs to one system and is drawn only when
    /// that system is: a mark that joins notes on two systems draws each system's part by that
    /// system, so a printed page holds its own parts and nothing of the pages around it.
    bool DrawsSystem(int system) const;

    CVarnelDoc& document;
    Canvas& canvas;
    const LayoutSettings& settings;
    const TextMeasurer& measurer;
    TooltipSink* tooltips; ///< null: nothing is registered

    // The page grid of the document.
    int staffDistance = 110;
    int systemDistance = 170;
    int pageHeight = 630; ///< H = system distance + 2 × staff distance + 240

    int systemIndex = 0;
    bool printing = false;
    /// The pass may draw or register something (a window, a printer or a tooltip sink). A pass without
    /// any of them only lays out: the signs and marks of the notes are not worked out at all.
    bool producesOutput = false;
    bool drawSystem = false; ///< output for the current system is wanted (DrawsSystem)
    int pageX = 0;
    int pageRowY = 0;
    int systemY = 0;
    int staffTop = 0;
    int x = 0; ///< the running x
    int rightLimit = 0;
    /// x after the system start: where the system's first column stands.
    int systemStartX = 0;

    std::array<int, 4> nextOnset{};
    int currentTime = 0;
    std::array<int, 4> elementIndex{};
    int symbolIndex = 0;
    int symbolRow = 0;
    /// How far right each symbol row of the current system is taken (by symbols and key names).
    std::array<double, 2> symbolRowEnd{};
    int barLineIndex = 0;
    int barNumber = 1;
    int lastCountedBarTime = 0;

    std::array<ColumnEntry, 4> columnEntry{};
    int accidentalClass = 0;
    std::array<PendingRemainder, 4> remainder{};

    std::array<TripletState, 4> triplet{};
    std::array<PreviousNote, 4> previousNote{};
    /// The voice's last note stood across the other voice of its staff.
    std::array<bool, 4> crossing{};
    std::array<ParallelsNote, 4> previousParallelsNote{};
    std::array<ParallelsNote, 4> currentParallelsNote{};
    bool emptyElement = false; ///< a zero-length element that is not a place-holder was met
    /// A symbol was drawn through a conversion that looks up the bass note under the symbol's stored
    /// position, so the pass read positions of an earlier pass (the layouter then keeps nothing of it).
    mutable bool symbolReadLayout = false;
    std::array<std::vector<BeamEntry>, 4> beamGroups;
    std::array<TieStart, 4> ties{};

    std::array<HeldBarRest, 4> barRests{};
    /// Where the current bar begins: its bar line, or the start of the system's music.
    double barStartX = 0.0;

    /// Holds each system's drawing until the system is complete (null: drawn at once, full staves).
    SystemBuffer* systemBuffer = nullptr;
    /// Where in the held drawing the current system's staff lines go, and where they end: at the
    /// staff's end, or at the bar line that closes the score.
    std::size_t staffLinesAt = 0;
    double staffEnd = 0.0;
    /// The bar line that closes the score has been placed: nothing follows it, not even a system.
    bool scoreClosed = false;

    /// The end system's part of the selection band has been drawn.
    bool selectionEndDrawn = false;
    LayoutResult result;
};
