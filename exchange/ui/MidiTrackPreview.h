// The staff preview of the MIDI track-selection dialog: each record's first notes on a small staff,
// with its chunk, name, channel and entry, drawn on a canvas.
#pragma once

class Canvas;
class MidiScan;

/// Where and how much of the preview is drawn: the dialog's client size (all positions follow from
/// it), the horizontal bar's position 0-25, the record in the top row, and the canvas units per pixel
/// (the dialog draws at a scale that gives the music font its size: see MidiPreviewScale).
struct MidiPreviewFrame {
    int width = 0;
    int height = 0;
    int horizontal = 0;
    int firstRow = 0;
    double unitsPerPixel = 1.0;
};

/// Pixels of one staff space for a client height H: (H + 75) / 117.
int MidiPreviewStaffSpace(int height);
/// The canvas units per pixel that make the small music font four staff spaces high.
double MidiPreviewScale(int height);

/// Draws the preview of every visible row: at horizontal position 0 the record's chunk, name, channel
/// and entry; then its staff with clef, the dialog's key and time signature, and its first notes and
/// rests in columns by time, with bar lines, signs in force per bar, ledger lines and dots. Records
/// that enter after four bars of 4/4 (128 32nd notes) are drawn from their entry behind a grey block.
/// Points are pixels of the client area times `unitsPerPixel`; glyph and text points are the tops of
/// their cells as the canvas takes them.
void DrawMidiTrackPreview(Canvas& canvas, const MidiScan& scan, const MidiPreviewFrame& frame);
