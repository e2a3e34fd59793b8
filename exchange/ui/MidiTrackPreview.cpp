// The staff preview of the MIDI track-selection dialog.
#include "exchange/ui/MidiTrackPreview.h"

#include "exchange/midi/MidiScan.h"
#include "exchange/midi/MidiTrack.h"
#include "model/drawing/Canvas.h"
#include "model/ui/MusicGlyphTable.h"
#include "model/values/KeyTables.h"
#include "view/layout/MusicGlyphs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns the quantized entries of a MIDI scan into small staves, one row per record, in pixel
// coordinates that are scaled to canvas units on output. PreviewPainter's constructor derives the
// sizes and the first onset shown, t0_, from the frame; Draw then paints the staff heads, which
// fix notesStart_, before the notes that start from it. Records entering early are walked
// together, so that equal onsets share a column, while late ones are walked singly from their own
// entry. In both walks TakeChord collects an onset's entries and DrawNote places them, using the
// row's signs and the shared chord_. Times count 32nd notes.
constexpr Argb kBlack = 0xFF000000u;
constexpr Argb kLightGrey = 0xFFC0C0C0u;
constexpr int kVisibleRows = 5;
/// Records entering later than this (in 32nds) are drawn from their own entry.
constexpr std::int64_t kEarlyEntry = 128;
// Letter of each pitch class, C = 0 to B = 6, with black keys spelled as sharps; kFlatSteps spells
// them as flats. Pitch class 1 is letter 0 here (C sharp) but letter 1 there (D flat).
constexpr int kSharpSteps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr int kFlatSteps[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
constexpr bool kBlackKey[12] = {false, true,  false, true,  false, false,
                                true,  false, true,  false, true,  false};
/// Half-space positions below the top line of the key signature's signs, treble and bass.
constexpr int kSharpPositions[2][7] = {{2, 5, 1, 4, 7, 3, 6}, {4, 7, 3, 6, 9, 5, 8}};
constexpr int kFlatPositions[2][7] = {{6, 3, 7, 4, 8, 5, 9}, {8, 5, 9, 6, 10, 7, 11}};
/// The regions a note marks in its chord (6 down to 1), without and with mixed values.
constexpr int kRegions[2][6][2] = {{{25, 37}, {29, 41}, {31, 43}, {33, 45}, {35, 47}, {39, 51}},
                                   {{31, 33}, {35, 47}, {37, 49}, {39, 51}, {41, 53}, {45, 57}}};

// A dotted value is one and a half times a plain one: 12 is a quarter of 8 plus 4.
bool IsDotted(int value) {
    return value == 3 || value == 6 || value == 12 || value == 24 || value == 48;
}

// A dotted value shares the code of its plain one because DrawNote adds the dot itself: 16 and 24
// both give the half note. 8, 12 and unlisted values take the quarter.
int NoteCode(int value) {
    switch (value) {
    case 1:
        return 168;
    case 2:
    case 3:
        return glyph::kSixteenthNote;
    case 4:
    case 6:
        return glyph::kEighthNote;
    case 16:
    case 24:
        return glyph::kHalfNote;
    case 32:
    case 48:
        return glyph::kWholeNote;
    default:
        return glyph::kQuarterNote;
    }
}

int RestCode(int value) {
    switch (value) {
    case 1:
        return 'N';
    case 2:
    case 3:
        return 'M';
    case 4:
    case 6:
        return 'L';
    case 16:
    case 24:
        return 'J';
    case 32:
    case 48:
        return 'I';
    default:
        return 'K';
    }
}

/// One record's progress through its preview entries and the signs in force in its current bar.
struct RowState {
    int record = 0;
    int next = 0;                ///< index of the next entry to draw
    std::int64_t nextOnset = -1; ///< its onset, -1 when none is left
    std::int64_t entry = 0;
    std::array<std::int8_t, 7> signs{}; ///< per letter: 1 sharp, -1 flat, 0 natural
};

/// The chord being drawn in one row.
struct ChordState {
    int count = 0;
    std::array<bool, 7> regions{}; ///< 1-6 used
    bool mixed = false;
    int lastValue = -1;
};

class PreviewPainter {
public:
    PreviewPainter(Canvas& canvas, const MidiScan& scan, const MidiPreviewFrame& frame)
        : canvas_(canvas), scan_(scan), f_(frame), W(frame.width), H(frame.height) {
        S = MidiPreviewStaffSpace(H);
        R = (12 * H + 50) / 100;
        numerator_ = std::max(scan.GetNumerator(), 1);
        denominator_ = std::max(scan.GetDenominator(), 1);
        // Bar length in 32nds: 6/8 gives 6 * 32 / 8 = 24. The floor of 1 keeps the loops that step
        // by B moving.
        B = std::max(numerator_ * 32 / denominator_, 1);
        anacrusis_ = scan.GetAnacrusis();
        firstBarEnd_ = anacrusis_ > 0 ? anacrusis_ : B;
        const int h = frame.horizontal;
        // Positions 0 and 1 start at time 0, 2 at the middle of the first bar, 3 at its end, and
        // each further one a quarter bar later. With B = 32 and no anacrusis, position 5 gives 32
        // + 2 * 32 / 4 = 48.
        t0_ = h <= 1 ? 0
                     : (h == 2 ? firstBarEnd_ / 2 : firstBarEnd_ + static_cast<std::int64_t>(h - 3) * B / 4);
        rightEdge_ = (18 * W + 10) / 21;
    }

    void Draw() {
        // S is 0 for heights below 42, where (H + 75) / 117 rounds down to nothing, so such a
        // frame stays empty.
        if (W <= 0 || H <= 0 || S <= 0) {
            return;
        }
        const int count = scan_.GetTrackCount();
        for (int r = f_.firstRow; r < f_.firstRow + kVisibleRows && r < count; ++r) {
            if (f_.horizontal == 0) {
                DrawColumns(r);
            }
            DrawStaffHead(r);
        }
        // This has to follow the staff heads, which set notesStart_. The value is the same for
        // every row, because both clefs advance x equally and key and time signature are common to
        // all.
        DrawEarlyRecords();
        for (int r = 0; r < count; ++r) {
            if (Entry(r) > kEarlyEntry) {
                DrawLateRecord(r);
            }
        }
    }

private:
    bool IsVisible(int record) const {
        return record >= f_.firstRow && record < f_.firstRow + kVisibleRows && record < scan_.GetTrackCount();
    }
    // The first staff starts at 26% of the height and rows follow every 12%: H = 600 gives tops at
    // 156, 228, 300. Records outside the visible rows get positions too, so callers check
    // IsVisible before drawing.
    int StaffTop(int record) const { return (13 * H + 25) / 50 + (record - f_.firstRow) * R; }
    std::int64_t Entry(int record) const {
        const std::int64_t onset = scan_.GetTrack(record).GetQuantOnset(0);
        return onset < 0 ? 0 : onset;
    }

    // ---- output in pixels ----
    CanvasPoint At(double x, double y) const { return {x * f_.unitsPerPixel, y * f_.unitsPerPixel}; }
    void Line(double x1, double y1, double x2, double y2) {
        canvas_.DrawLine(At(x1, y1), At(x2, y2), CanvasPen{kBlack, f_.unitsPerPixel});
    }
    void Text(const std::string& text, int x, int y) {
        canvas_.DrawText(TextFontId::kVolta, text, At(x, y), TextAlign::kLeft, kBlack);
    }
    /// A glyph whose origin (baseline) lies at (x, y).
    void Glyph(int code, int x, int y) {
        // The canvas takes the top of the glyph's cell, so the rise is subtracted after scaling,
        // in canvas units.
        const CanvasPoint origin = At(x, y);
        canvas_.DrawGlyph(MusicFontId::kSmall, code, {origin.x, origin.y - kSmallGlyphRise}, kBlack);
    }

    void DrawColumns(int record) {
        const MidiTrack& track = scan_.GetTrack(record);
        const int x0 = W / 25;
        const int y = (13 * H + 27) / 55 + (record - f_.firstRow) * R;
        const int y2 = y + H / 26;
        Text(std::to_string(track.GetChunk()), x0, y);
        Text(track.GetName(), x0 + W / 25, y);
        Text(std::to_string(track.GetChannel()), x0 + W / 14, y2);
        Text(std::to_string(Entry(record)), x0 + (5 * W + 11) / 23, y2);
    }

    void DrawStaffHead(int record) {
        const int y = StaffTop(record);
        // At position 0 the staff starts further right to leave room for the text of DrawColumns.
        const int lineStart = f_.horizontal == 0 ? (8 * W + 13) / 25 : W / 25;
        const int lineEnd = (37 * W + 20) / 40;
        for (int k = 0; k < 5; ++k) {
            Line(lineStart, y + k * S, lineEnd, y + k * S);
        }
        int x = lineStart + W / 240;
        const bool bass = scan_.GetTrack(record).IsBassClef();
        if (bass) {
            Glyph(glyph::kBassClef, x, y + S);
        } else {
            // The origin lies on the line the clef names: the G line is the fourth from the top,
            // the F line of the bass clef the second.
            Glyph(glyph::kTrebleClef, x, y + 3 * S);
        }
        x += W / 39;
        // The position tables hold seven signs per clef, so a larger key would index past them.
        const int key = std::clamp(scan_.GetKey(), -7, 7);
        for (int k = 0; k < std::abs(key); ++k) {
            // The music font's signs stand on their own line or space, sharps and flats alike.
            const int p = key > 0 ? kSharpPositions[bass ? 1 : 0][k] : kFlatPositions[bass ? 1 : 0][k];
            Glyph(key > 0 ? glyph::kSharp : glyph::kFlat, x, y + S * p / 2 - S);
            x += W / 90;
        }
        x += W / 400;
        DrawNumber(numerator_, x, y + S);
        DrawNumber(denominator_, x, y + 3 * S);
        notesStart_ = x + W / 20;
        // Late records carry three dots at any bar position, because their notes never start at
        // time 0; the others get two once the view is scrolled past the start.
        if (f_.horizontal > 1 || Entry(record) > kEarlyEntry) {
            DrawContinuation(record, Entry(record) > kEarlyEntry ? 3 : 2);
        }
    }

    void DrawNumber(int number, int x, int y) {
        const std::string digits = std::to_string(number);
        if (digits.size() == 1) {
            Glyph(digits[0], x + W / 200, y);
            return;
        }
        for (std::size_t k = 0; k < digits.size(); ++k) {
            Glyph(digits[k], x + static_cast<int>(k) * 2 * S, y);
        }
    }

    /// The grey block at the start of the notes and the dots under the staff: earlier notes not shown.
    void DrawContinuation(int record, int dots) {
        const int y = StaffTop(record);
        const int x = notesStart_ - W / 40;
        // The block reaches from one pixel above the staff to S + 3 below its bottom line, so the
        // dots are painted after it to stay visible where they overlap.
        const CanvasRect block{At(x, 0).x, At(0, y - 1).y, W / 26 * f_.unitsPerPixel,
                               (5 * S + 4) * f_.unitsPerPixel};
        canvas_.FillRect(block, kLightGrey);
        canvas_.DrawRect(block, CanvasPen{kBlack, f_.unitsPerPixel});
        for (int d = 0; d < dots; ++d) {
            canvas_.FillCircle(At(x + 2 + d * 5, y + 4 * S + 6), 3 * f_.unitsPerPixel, kBlack);
        }
    }

    // Called at each bar change, so that a sign drawn in one bar no longer counts in the next and
    // the key signature applies again.
    void ResetSigns(RowState& row) const { FillKeyAlterations(row.signs.data(), scan_.GetKey()); }

    RowState StartRow(int record) const {
        RowState row;
        row.record = record;
        row.entry = Entry(record);
        row.nextOnset =
            scan_.GetTrack(record).GetQuantCount() > 0 ? scan_.GetTrack(record).GetQuantOnset(0) : -1;
        ResetSigns(row);
        return row;
    }

    /// Draws the entries of one record at onset t (a chord) when asked to, and moves past them.
    void TakeChord(RowState& row, std::int64_t t, int x, bool draw) {
        const MidiTrack& track = scan_.GetTrack(row.record);
        const int count = track.GetQuantCount();
        bool first = true;
        // Entries must be sorted by onset: DrawEarlyRecords only moves forward in time and would
        // never pick up an entry that lies before t. Notes that are passed without drawing leave
        // row.signs alone, so the first drawn note shows its sign even if a hidden one in the same
        // bar already had it.
        while (row.next < count && track.GetQuantOnset(row.next) == t) {
            const int i = row.next++;
            // Key 0 marks a rest, so a note followed only by a rest at the same onset counts as
            // the chord's last note (position 2).
            const bool followed =
                row.next < count && track.GetQuantOnset(row.next) == t && track.GetQuantKey(row.next) != 0;
            const int position = first ? 0 : (followed ? 1 : 2);
            first = false;
            if (draw) {
                DrawNote(row, track.GetQuantKey(i), track.GetQuantLength(i), x, position);
            }
        }
        row.nextOnset = row.next < count ? track.GetQuantOnset(row.next) : -1;
    }

    /// The rests before a record's entry at the start of the piece or of a bar, glyphs W / 30 apart.
    void DrawRestsBefore(RowState& row, std::int64_t t, std::int64_t until, int x) {
        std::int64_t start = t;
        // Fills up to the bar's end or the entry, whichever comes first. With bars of 32 and an
        // entry at 40, the call at 0 fills 32 and the call at 32 fills the remaining 8.
        std::int64_t length = std::min(until, row.entry) - t;
        for (int k = 0; length > 0 && k < 64; ++k) {
            const int value = MidiTrack::NextNoteValue(length, start, anacrusis_, B, true);
            DrawNote(row, 0, value, x + k * W / 30, 0);
            start += value;
            length -= value;
        }
    }

    void DrawNote(RowState& row, int key, int value, int x, int position) {
        if (position == 0) {
            // Position 0 must come first in every chord; without this reset the regions and values
            // of the previous chord, perhaps of another row, would steer this one.
            chord_ = ChordState{};
        }
        // Once set, this lasts to the end of the chord, but notes already drawn keep their heads.
        if (key != 0 && chord_.count > 0 && chord_.lastValue != value) {
            chord_.mixed = true;
        }
        // The first note carries the stem; in a chord of mixed values the last one gets a stem as
        // well.
        const bool stem = position == 0 || (chord_.mixed && position == 2);
        const int top = StaffTop(row.record);
        const auto [place, y] = key != 0 ? DrawChordNote(row, key, value, x, stem) : DrawRest(top, value, x);
        if (IsDotted(value)) {
            // Odd places are staff lines, so the dot moves up a quarter space to stay clear of the
            // line.
            Glyph('.', x + S / 2, y - (place % 2 != 0 ? S / 4 : 0));
        }
        ++chord_.count;
        chord_.lastValue = value;
    }

    /// A note of a chord: ledger lines, the sign it needs in its bar, the head (with or without the
    /// stem); it marks the regions of the chord it takes. Its staff position and y.
    std::pair<int, int> DrawChordNote(RowState& row, int key, int value, int x, bool stem) {
        // The value's own code stands for the chord's first note. Later notes of equal value take
        // the quarter's code if theirs lies in 162 to 171. In a mixed chord they take 163, except
        // the last, which takes the code after its own unless it is a whole note, which has no
        // stem.
        int code = NoteCode(value);
        if (chord_.mixed) {
            if (stem && code != glyph::kWholeNote) {
                ++code;
            } else if (!stem && code >= 162 && code <= 171) {
                code = 163;
            }
        } else if (!stem && code >= 162 && code <= 171) {
            code = glyph::kQuarterNote;
        }
        const int top = StaffTop(row.record);
        const int pc = key % 12;
        const int sharps = scan_.GetKey();
        const int letter = sharps >= 0 ? kSharpSteps[pc] : kFlatSteps[pc];
        // Places count letters, seven to the octave, with 45 on the top line. Middle C, key 60, is
        // 5 * 7 + 0 = 35, which puts y at top + 5 * S, one ledger line below the treble staff.
        // Adding 12 for the bass clef lets A below middle C, key 57, land on 45, so one formula
        // serves both clefs.
        const int place = key / 12 * 7 + letter + (scan_.GetTrack(row.record).IsBassClef() ? 12 : 0);
        const int y = top + (45 - place) * S / 2;
        // Place 46 rests directly on the staff and needs no ledger line; 47 is the first that
        // does, with (47 - 45) / 2 = 1. The cap of 20 bounds the lines for extreme keys, as it
        // does below the staff.
        for (int k = 1; place > 46 && k <= std::min((place - 45) / 2, 20); ++k) {
            Line(x - S / 2, top - k * S, x + 9 * S / 4, top - k * S);
        }
        for (int k = 1; place <= 35 && k <= std::min((37 - place) / 2, 20); ++k) {
            Line(x - S / 2, top + 4 * S + k * S, x + 9 * S / 4, top + 4 * S + k * S);
        }
        // White keys are always spelled natural. In G major, F has 1 in force and needs 0, so the
        // first F natural of a bar gets a natural sign and the second none. The state is kept per
        // letter, whatever the octave.
        const int need = kBlackKey[pc] ? (sharps >= 0 ? 1 : -1) : 0;
        std::int8_t& inForce = row.signs[static_cast<std::size_t>(letter)];
        if (inForce != need) {
            inForce = static_cast<std::int8_t>(need);
            Glyph(need > 0 ? glyph::kSharp : (need < 0 ? glyph::kFlat : glyph::kNatural), x - 3 * S / 2, y);
        }
        const int mixed = chord_.mixed ? 1 : 0;
        // The ranges overlap, so one note usually takes several regions: place 41 in an unmixed
        // chord marks 2 to 6.
        for (int region = 0; region < 6; ++region) {
            if (place >= kRegions[mixed][region][0] && place <= kRegions[mixed][region][1]) {
                chord_.regions[static_cast<std::size_t>(region + 1)] = true;
            }
        }
        Glyph(code, x, y);
        return {place, y};
    }

    /// A rest, placed in the first free region of its chord. Its staff position and y.
    std::pair<int, int> DrawRest(int top, int value, int x) {
        const auto& used = chord_.regions;
        // Tries the middle of the staff first, then moves outwards. After a note at place 41 only
        // region 1 is free, so the rest goes to 35; a rest that opens its chord always gets 41.
        const int place = !used[3]   ? 41
                          : !used[4] ? 43
                          : !used[2] ? 39
                          : !used[5] ? 45
                          : !used[1] ? 35
                          : used[6]  ? 41
                                     : 49;
        const int y = top + (45 - place) * S / 2 + 1;
        Glyph(RestCode(value), x, y);
        return {place, y};
    }

    void BarLine(int x, int record) {
        Line(x + W / 600, StaffTop(record), x + W / 600, StaffTop(record) + 4 * S);
    }

    void DrawEarlyRecords() {
        std::vector<RowState> rows;
        // Records outside the visible rows take part too, so the columns stay where they are when
        // the list is scrolled vertically.
        for (int r = 0; r < scan_.GetTrackCount(); ++r) {
            if (Entry(r) <= kEarlyEntry) {
                rows.push_back(StartRow(r));
            }
        }
        std::int64_t t = 0;
        std::int64_t barStart = 0;
        std::int64_t barEnd = firstBarEnd_;
        // Once scrolled, the notes start W / 40 further right to clear the grey block.
        int x = notesStart_ + (f_.horizontal > 1 ? W / 40 : 0);
        // Columns before t0_ do not advance x, so the right edge alone would not limit the walk;
        // the guard does.
        for (int guard = 0; guard < 100000 && x <= rightEdge_; ++guard) {
            const bool shown = t >= t0_;
            bool waiting = false;
            for (RowState& row : rows) {
                if (row.nextOnset == t) {
                    TakeChord(row, t, x, shown && IsVisible(row.record));
                }
                if (row.entry > t && IsVisible(row.record)) {
                    waiting = true;
                    // Rests are laid out a whole bar at a time, so columns inside the bar must not
                    // draw them again.
                    if (shown && (t == 0 || t == barStart)) {
                        DrawRestsBefore(row, t, t == 0 && anacrusis_ > 0 ? anacrusis_ : barEnd, x);
                    }
                }
            }
            if (shown) {
                x += W / 30;
            }
            std::int64_t next = -1;
            for (const RowState& row : rows) {
                if (row.nextOnset > t && (next < 0 || row.nextOnset < next)) {
                    next = row.nextOnset;
                }
            }
            if (next < 0) {
                break;
            }
            // While a row waits for its entry, every bar start gets a column for its rests.
            if (waiting && barEnd > t && barEnd < next) {
                next = barEnd;
            }
            if (next >= barEnd && t < barEnd) {
                for (RowState& row : rows) {
                    ResetSigns(row);
                }
                // A bar line at or before the left edge is left out: at position 3 the view starts
                // exactly at the first bar's end, and that line is not drawn.
                if (t0_ < barEnd) {
                    for (int r = f_.firstRow; r < f_.firstRow + kVisibleRows && r < scan_.GetTrackCount();
                         ++r) {
                        BarLine(x, r);
                    }
                    x += W / 50;
                }
            }
            // A gap may span several bars but gets a single bar line. Going from t = 0 to an onset
            // at 100 with bars of 32 ends with barStart = 96 and barEnd = 128.
            while (next >= barEnd) {
                barStart = barEnd;
                barEnd += B;
            }
            t = next;
        }
    }

    // The row has columns of its own that do not line up with the other rows. t0_ still counts
    // from the start of the piece, so scrolling hides nothing until it passes the entry.
    void DrawLateRecord(int record) {
        RowState row = StartRow(record);
        std::int64_t t = row.entry;
        // The first bar line after the entry, counted from the anacrusis.
        std::int64_t barEnd = anacrusis_;
        // With no anacrusis, bars of 32 and an entry at 130, this stops at 160.
        while (barEnd <= t) {
            barEnd += B;
        }
        int x = notesStart_ + W / 40;
        const bool visible = IsVisible(record);
        for (int guard = 0; guard < 100000 && x <= rightEdge_ && row.nextOnset >= 0; ++guard) {
            const bool shown = t >= t0_;
            TakeChord(row, t, x, shown && visible);
            if (shown) {
                x += W / 30;
            }
            if (row.nextOnset < 0) {
                break;
            }
            const std::int64_t next = row.nextOnset;
            if (next >= barEnd && t < barEnd) {
                ResetSigns(row);
                if (t0_ < barEnd) {
                    if (visible) {
                        BarLine(x, record);
                    }
                    x += W / 50;
                }
            }
            while (next >= barEnd) {
                barEnd += B;
            }
            t = next;
        }
    }

    // The canvas, scan and frame are borrowed and must outlive the painter, which
    // DrawMidiTrackPreview creates for a single call.
    Canvas& canvas_;
    const MidiScan& scan_;
    const MidiPreviewFrame& f_;
    const int W;
    const int H;
    int S = 0;
    int R = 0;
    int numerator_ = 4;
    int denominator_ = 4;
    int B = 32;
    int anacrusis_ = 0;
    std::int64_t firstBarEnd_ = 32;
    std::int64_t t0_ = 0;
    int rightEdge_ = 0;
    int notesStart_ = 0;
    // One chord state serves all rows, so a chord has to be finished before another row's begins;
    // TakeChord does this by drawing an onset's entries in one go.
    ChordState chord_;
};

} // namespace

int MidiPreviewStaffSpace(int height) {
    return (height + 75) / 117;
}

double MidiPreviewScale(int height) {
    const int space = MidiPreviewStaffSpace(height);
    // Four staff spaces fill one em: a height of 600 gives a space of 5, hence kSmallMusicEm / 20.
    // The fallback avoids dividing by zero for heights below 42.
    return space > 0 ? kSmallMusicEm / (4.0 * space) : 1.0;
}

void DrawMidiTrackPreview(Canvas& canvas, const MidiScan& scan, const MidiPreviewFrame& frame) {
    PreviewPainter(canvas, scan, frame).Draw();
}
