// The pictures of the fugue schema chart and of the template tree, drawn by our own code.
#pragma once

#include <QImage>

/// The 64 x 48 picture of a chart tile (ids 397-418), or the 16 x 16 mode button (422); a null image
/// for any other id. Made once per id and kept for the life of the program.
const QImage& SchemaTileImage(int tile);

/// The nine 16 x 16 images of the template tree: 0 root, 1 template, 2 exposition, 3 development,
/// 4 coda, 5 subject, 6 canon interlude, 7 sequence interlude, 8 fermata interlude. A null image for any
/// other index.
const QImage& SchemaTreeIcon(int index);

/// Number of tree images.
inline constexpr int kSchemaTreeIconCount = 9;
