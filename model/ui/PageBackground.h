// The picture the pages lie on.
#pragma once

#include <QImage>

/// The page background's tile: 100 × 100 pixels of pale paper with a faint grain, made here (no
/// picture file), the same on every call, and seamless when repeated.
QImage PageBackgroundTile();
