// The pictures of the key page: the circle of fifths and the highlighted key of each of its buttons.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <array>

/// The key page's buttons: indices 0-7 are the keys with 0-7 sharps, 8-14 those with 7 down to 1 flats.
inline constexpr int kKeyButtonCount = 15;

/// The size the key page's placement is made for; a picture that cannot be read counts as this size.
inline constexpr QSize kCircleOfFifthsSize{362, 321};

/// The key page's pictures, read from the "keys" folder of the program data folder. A file that
/// cannot be read gives a null pixmap: the page then shows nothing in its place.
struct KeyArtwork {
    QPixmap circle;
    std::array<QPixmap, kKeyButtonCount> highlighted;
};

/// The file names of the picture and of the highlighted key of a button index, inside the "keys"
/// folder of the program data folder.
QString CircleOfFifthsName();
QString HighlightedKeyName(int index);

/// Reads the pictures (needs a Qt application).
KeyArtwork LoadKeyArtwork();
