// Whole numbers in XML attribute values and texts, read and written the way the program's files use them.
#pragma once

#include "model/xml/XMLNode.h"

#include <string>
#include <string_view>

/// Decimal conversion of the leading digits after optional blanks and one sign; 0 when there are none.
/// Values beyond the range of int saturate at its limits.
int ParseDecimal(std::string_view text);

/// The decimal form of a number ("%i").
std::string FormatDecimal(int value);

/// Sets `field` from the attribute when the element has it (by ParseDecimal); false when it has not.
bool ReadIntAttribute(const XMLNode& node, std::string_view name, int& field);

/// Sets `field` to the attribute's value when the element has it; false when it has not.
bool ReadStringAttribute(const XMLNode& node, std::string_view name, std::string& field);

/// Sets the attribute to the decimal form of the number.
void SetIntAttribute(XMLNode& node, std::string_view name, int value);
