// Harmony symbols in the document file: the "function" element and the factory that reads one.
#pragma once

#include "harmony/symbols/CAbstractFunktion.h"
#include "model/xml/XMLNode.h"

#include <memory>

/// A new symbol of the class the element describes, filled from it: a jazz chord name when a
/// "jazz_base" child holds a number of 0 or more, else a figured-bass symbol when "bass_isakkord" holds
/// exactly "0" or "1", else a function-theory symbol. Null when the element does not read as that
/// class (a required child missing, or a key index outside 0-29). The caller owns the result.
std::unique_ptr<CAbstractFunktion> CreateFunktionFromXML(const XMLNode& element);
