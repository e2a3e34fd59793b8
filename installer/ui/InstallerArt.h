// The installer's own artwork and fonts: program icon, log marker, the light and bold fonts.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace vandre {

/// The program's icon (32 x 32): a box with an arrow pointing into it.
QPixmap ProgramIconPixmap();
/// The marker before every log line (16 x 16).
QIcon LogMarkerIcon();

/// The two fonts of the window, their pixel heights following the screen height.
struct InstallerFonts {
    QFont light; ///< weight 100: the info line when launched, the credit lines when standalone
    QFont bold;  ///< weight 700: the version line of the about box
};

/// Liberation Sans (metric-compatible with the usual sans face) at 16/18/20 (bold) and 14/16/18
/// (light) pixels for screens up to 768, up to 864 and more pixels high.
InstallerFonts MakeInstallerFonts(int screenHeight);

} // namespace vandre
