// How the keys of the on-screen piano are drawn: white keys, black keys with their shadows, and the
// coloured markers on the C keys.
#pragma once

#include <QRect>

class QPainter;
class PianoLayout;

/// The look of a black key: as it rests, pressed, or resting left of a pressed white key (its shadow
/// then falls further onto the lowered key).
enum class BlackKeyLook { kNormal, kPressed, kBesidePressed };

/// Draws a white key in `key` (its rectangle as the layout gives it, in the painter's coordinates).
void PaintWhiteKey(QPainter& painter, const QRect& key, const PianoLayout& layout, bool pressed);
/// Draws a black key in `key` with the shadow it casts to its right.
void PaintBlackKey(QPainter& painter, const QRect& key, const PianoLayout& layout, BlackKeyLook look);
/// Draws the marker of octave `octave` (-2..+2) on a white C key: black, brown, red (middle C), orange,
/// yellow. Nothing for other octaves.
void PaintOctaveMarker(QPainter& painter, const QRect& key, const PianoLayout& layout, int octave,
                       bool pressed);
