// Harmony symbols written into a notation file as free text objects, in the document's display mode.
#pragma once

class CFunktionRenderObjects;
class CVarnelDoc;
class XMLNode;

/// The scale from the program's drawing units to the notation file's units.
inline constexpr double kSymbolTextScale = 1.0 / 30.0;

/// The row offset of a symbol's texts below its note: 26.7 in drawing row 0, 4.3 more per row, and
/// 14.9 less on the second staff.
double SymbolRowOffset(int level, int staff);

/// Writes symbol n into `drawObjects` as the display mode shows it (0 function theory, 1 roman
/// numerals, 2 chord degrees, 3 jazz, 4 figured bass), any stored kind converted to that form. With
/// `showKey` the key in force at the symbol ("<key name>:") comes first. `staff` is 1 or 2, the staff
/// of the note the symbol belongs to. A symbol that has no form in the mode writes nothing.
void AddSymbolText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, bool showKey, int staff);

// The five forms, each reading symbol n through the document's conversions and writing its pieces at
// the scale `s` below the row offset `y0`.
void AddFunctionTheoryText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0);
void AddRomanText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0);
void AddDegreeText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0);
void AddJazzText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0);
void AddFiguredBassText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0);

/// The render items of a symbol as text objects in `parent`, in their order: heights 12 for the main
/// size (20), 7 for the small size (14), size × 12 / 20 otherwise, and 0.45 of that in the music font;
/// x = item x × scale × 3.6, y = base + item y × 0.18 (one less in the music font). A line becomes a
/// text object without text.
void ToTextObjects(const CFunktionRenderObjects& objects, XMLNode& parent, double scale, double base);
