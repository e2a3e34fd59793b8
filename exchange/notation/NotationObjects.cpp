// The free drawing objects of a notation file and the number forms they use.
#include "exchange/notation/NotationObjects.h"

#include "engine/netz/NetzText.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <memory>

namespace {

// Width and decimals work together: 12 becomes "   12.00", padded with spaces on the left to eight
// characters.
constexpr int kPositionWidth = 8;
constexpr int kPositionDecimals = 2;
constexpr int kVoltaDecimals = 6;

// Returns the inner element, not the `drawObj` around it, so callers set their attributes on the
// shape itself. Each call makes a new `drawObj`, which therefore holds one shape.
XMLNode* AddDrawObj(XMLNode& drawObjects, const char* kind) {
    return drawObjects.AddElement("drawObj")->AddElement(kind);
}

} // namespace

// A missing attribute and an empty one look the same to the caller; ReadSoundTable skips a
// `staffLayout` in either case.
std::string AttributeText(const XMLNode& node, std::string_view name) {
    const std::string* value = node.GetAttribute(name);
    return value != nullptr ? *value : std::string();
}

std::string FormatNotationPosition(double value) {
    return netztext::FormatFixed(value, kPositionWidth, kPositionDecimals);
}

std::string FormatVoltaCoordinate(double value) {
    // Width 0 means no padding, unlike the positions above: 1.5 gives "1.500000".
    return netztext::FormatFixed(value, 0, kVoltaDecimals);
}

int ConvertNotationTempo(int value) {
    constexpr int kMillisecondsPerMinute = 60000;
    // Adding half the divisor first makes the truncating division round to nearest: for 667,
    // (60000 + 333) / 667 = 90, and for 90, (60000 + 45) / 90 = 667.
    return (kMillisecondsPerMinute + value / 2) / value;
}

XMLNode* AddConstant(XMLNode& parent, const char* name, std::initializer_list<ConstantAttribute> attributes) {
    XMLNode* element = parent.AddElement(name);
    for (const ConstantAttribute& attribute : attributes) {
        element->SetAttribute(attribute.name, attribute.value);
    }
    return element;
}

XMLNode& GetDrawObjects(XMLNode& element) {
    // Reusing the child keeps all objects of one element together; ReadTitle looks in a single
    // `drawObjects` only.
    if (XMLNode* found = element.FindChild("drawObjects")) {
        return *found;
    }
    return *element.AddElement("drawObjects");
}

void AddTextObject(XMLNode& drawObjects, const std::string& text, double height, double x, double y,
                   std::string_view face, const char* charSet, const char* pitchAndFamily) {
    XMLNode* object = AddDrawObj(drawObjects, "text");
    object->SetAttribute("x", FormatNotationPosition(x));
    object->SetAttribute("y", FormatNotationPosition(y));
    XMLNode* font = object->AddElement("font");
    font->SetAttribute("face", std::string(face));
    // ReadTitle recognises a title by parsing this height and the `y` above back into numbers, so
    // both must stay readable as plain decimals.
    font->SetAttribute("height", FormatNotationPosition(height));
    // Null leaves the attribute out, while an empty string would still write it.
    if (charSet != nullptr) {
        font->SetAttribute("charSet", charSet);
    }
    if (pitchAndFamily != nullptr) {
        font->SetAttribute("pitchAndFamily", pitchAndFamily);
    }
    object->AddElement("content", text);
}

void AddLineObject(XMLNode& drawObjects, double x1, double y1, double x2, double y2) {
    XMLNode* object = AddDrawObj(drawObjects, "line");
    object->SetAttribute("x1", FormatNotationPosition(x1));
    object->SetAttribute("y1", FormatNotationPosition(y1));
    object->SetAttribute("x2", FormatNotationPosition(x2));
    object->SetAttribute("y2", FormatNotationPosition(y2));
}

void AddVoltaObject(XMLNode& drawObjects, double x1, double x2, double y, int number) {
    XMLNode* object = AddDrawObj(drawObjects, "volta");
    object->SetAttribute("x1", FormatVoltaCoordinate(x1));
    object->SetAttribute("x2", FormatVoltaCoordinate(x2));
    object->SetAttribute("y", FormatVoltaCoordinate(y));
    // The number is written as an integer, without the decimals of the coordinates.
    SetIntAttribute(*object, "firstNumber", number);
}
