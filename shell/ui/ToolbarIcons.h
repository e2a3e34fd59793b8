// The pictures of the toolbar buttons and the program's icon, drawn in code for this program.
#pragma once

#include <QIcon>

/// The picture of a command's toolbar button, drawn at any size on a 32 x 32 design grid (music signs
/// from the music font); greyed when disabled. Null for a command without a picture.
QIcon ToolbarIcon(int id);
/// The program's icon: a quarter note on a staff in a dark blue rounded square.
QIcon ProgramIcon();
