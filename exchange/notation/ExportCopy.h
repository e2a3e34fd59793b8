// The scratch copy a file export is built from, so that an export leaves the score as it was.
#pragma once

class CVarnelDoc;

/// Makes `copy` the score's music, display mode and bar labels, laid out afresh through the registered
/// layouter with every triplet group on one system (the place-holders that takes go into the copy).
/// The score itself, its undo history, its modified flag and its views are not touched: an export
/// writes the score as it stands and is no edit.
void PrepareExportCopy(const CVarnelDoc& doc, CVarnelDoc& copy);
