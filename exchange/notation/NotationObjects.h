// The free drawing objects of a notation file (texts, lines, voltas) and the number forms they use.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

class XMLNode;

/// Font faces the notation files name: text, and the two faces of the notation program's music font
/// (the glyphs of accidentals, and the fermata's face).
inline constexpr const char* kNotationTextFace = "Times New Roman";
inline constexpr const char* kNotationMusicFace = "brevant";
inline constexpr const char* kNotationFermataFace = "brevant3";

/// The value of a node's attribute; empty when it has none.
std::string AttributeText(const XMLNode& node, std::string_view name);

/// A position or height of a text or line object: "%8.2f" in the C locale (-0.5 gives "   -0.50").
std::string FormatNotationPosition(double value);
/// A volta coordinate: "%f" in the C locale (-0.5 gives "-0.500000").
std::string FormatVoltaCoordinate(double value);
/// The file's tempo (quarters a minute) from the score's (milliseconds a quarter), and back: 60000
/// divided by `value`, to the nearest whole number, so that a tempo survives a write and a read
/// (667 ms is 90 a minute, 90 a minute 667 ms). `value` must be above 0.
int ConvertNotationTempo(int value);

/// One attribute of a constant element of the format.
struct ConstantAttribute {
    const char* name;
    const char* value;
};

/// Appends an element with constant attributes to `parent` and returns it.
XMLNode* AddConstant(XMLNode& parent, const char* name, std::initializer_list<ConstantAttribute> attributes);

/// The `drawObjects` child of a `chord` or `rest`, created at the end of its children when missing.
XMLNode& GetDrawObjects(XMLNode& element);

/// Appends `drawObj`/`text` with `x`, `y`, a `font` (`face`, `height`, and `charSet` and
/// `pitchAndFamily` when given) and the `content`. The text goes into the tree as it is; the tree's
/// writer escapes what XML needs, so any text reads back unchanged.
void AddTextObject(XMLNode& drawObjects, const std::string& text, double height, double x, double y,
                   std::string_view face, const char* charSet = nullptr,
                   const char* pitchAndFamily = nullptr);
/// Appends `drawObj`/`line` from (x1, y1) to (x2, y2).
void AddLineObject(XMLNode& drawObjects, double x1, double y1, double x2, double y2);
/// Appends `drawObj`/`volta` from x1 to x2 at y, with the volta's number.
void AddVoltaObject(XMLNode& drawObjects, double x1, double x2, double y, int number);
