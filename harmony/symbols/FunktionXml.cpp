// Harmony symbols in the document file: writing and reading the "function" element of each kind.
#include "harmony/symbols/FunktionXml.h"

#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

/// Key indexes run from 0 (C major) to 29 (A flat minor); anything else names no key.
constexpr int kKeyIndexCount = 30;
/// Figures 1-3 are always written (empty when absent), so that files stay readable by readers that
/// know only those three; further figures follow as "bass_4", "bass_5", ...
constexpr int kAlwaysWrittenFigures = 3;

void AddNumber(XMLNode& element, std::string name, int value) {
    element.AddElement(std::move(name), FormatDecimal(value));
}

/// The number in the first child of that name, or nothing when there is none.
std::optional<int> ChildNumber(const XMLNode& element, std::string_view name) {
    const XMLNode* child = element.FindChild(name);
    if (child == nullptr) {
        return std::nullopt;
    }
    return ParseDecimal(child->GetText());
}

/// Reads a number into a byte field, keeping the low eight bits as the field's width does.
template <typename Byte>
bool ReadByte(const XMLNode& element, std::string_view name, Byte& field) {
    const std::optional<int> value = ChildNumber(element, name);
    if (!value) {
        return false;
    }
    field = static_cast<Byte>(static_cast<uint8_t>(static_cast<unsigned int>(*value) & 0xFFu));
    return true;
}

bool ReadText(const XMLNode& element, std::string_view name, std::string& field) {
    const XMLNode* child = element.FindChild(name);
    if (child == nullptr) {
        return false;
    }
    field = child->GetText();
    return true;
}

/// "modulation" then "level", which every kind has; the key index must name a key.
bool ReadKeyAndLevel(const XMLNode& element, CAbstractFunktion& symbol) {
    const std::optional<int> index = ChildNumber(element, "modulation");
    if (!index || *index < 0 || *index >= kKeyIndexCount) {
        return false;
    }
    symbol.key.SetIndex(*index);
    return ReadByte(element, "level", symbol.level);
}

void AddKeyAndLevel(XMLNode& element, const CAbstractFunktion& symbol) {
    AddNumber(element, "modulation", symbol.key.GetIndex());
    AddNumber(element, "level", symbol.level);
}

std::string Trimmed(const std::string& text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string FigureElementName(int number) {
    return "bass_" + std::to_string(number);
}

} // namespace

std::unique_ptr<XMLNode> CFunktionStandard::WriteXML() const {
    auto element = std::make_unique<XMLNode>("function");
    AddNumber(*element, "function_type", function_type);
    AddNumber(*element, "parallel", parallel);
    AddNumber(*element, "inter", inter);
    AddNumber(*element, "bass", bass);
    AddNumber(*element, "z1", z1);
    AddNumber(*element, "alt1", alt1);
    AddNumber(*element, "z2", z2);
    AddNumber(*element, "alt2", alt2);
    AddNumber(*element, "shortened", shortened);
    AddKeyAndLevel(*element, *this);
    return element;
}

bool CFunktionStandard::ReadXML(const XMLNode& element) {
    return ReadByte(element, "function_type", function_type) && ReadByte(element, "parallel", parallel) &&
           ReadByte(element, "inter", inter) && ReadByte(element, "bass", bass) &&
           ReadByte(element, "z1", z1) && ReadByte(element, "alt1", alt1) && ReadByte(element, "z2", z2) &&
           ReadByte(element, "alt2", alt2) && ReadByte(element, "shortened", shortened) &&
           ReadKeyAndLevel(element, *this);
}

std::unique_ptr<XMLNode> CFunktionJazz::WriteXML() const {
    auto element = std::make_unique<XMLNode>("function");
    AddNumber(*element, "jazz_base", jazz_base);
    AddNumber(*element, "jazz_base_shift", jazz_base_shift);
    element->AddElement("jazz_info1", jazz_info1);
    element->AddElement("jazz_info2", jazz_info2);
    AddNumber(*element, "jazz_bass", jazz_bass);
    AddNumber(*element, "jazz_bass_shift", jazz_bass_shift);
    AddKeyAndLevel(*element, *this);
    return element;
}

bool CFunktionJazz::ReadXML(const XMLNode& element) {
    return ReadKeyAndLevel(element, *this) && ReadByte(element, "jazz_base", jazz_base) &&
           ReadByte(element, "jazz_base_shift", jazz_base_shift) &&
           ReadText(element, "jazz_info1", jazz_info1) && ReadText(element, "jazz_info2", jazz_info2) &&
           ReadByte(element, "jazz_bass", jazz_bass) && ReadByte(element, "jazz_bass_shift", jazz_bass_shift);
}

std::unique_ptr<XMLNode> CFunktionGeneralbass::WriteXML() const {
    auto element = std::make_unique<XMLNode>("function");
    const int written = std::max(kAlwaysWrittenFigures, static_cast<int>(figures.size()));
    for (int n = 0; n < written; ++n) {
        const bool present = n < static_cast<int>(figures.size());
        element->AddElement(FigureElementName(n + 1), present ? figures[static_cast<std::size_t>(n)] : "");
    }
    AddNumber(*element, "bass_isakkord", bass_isakkord != 0 ? 1 : 0);
    AddNumber(*element, "bass_isvorrausnahme", bass_isvorrausnahme != 0 ? 1 : 0);
    AddKeyAndLevel(*element, *this);
    return element;
}

bool CFunktionGeneralbass::ReadXML(const XMLNode& element) {
    figures.clear();
    if (!ReadKeyAndLevel(element, *this)) {
        return false;
    }
    // One pass collects the first child of every figure name, so that reading stays linear however
    // many children the element has.
    std::map<std::string, const XMLNode*, std::less<>> figureChildren;
    for (int i = 0; i < element.GetChildCount(); ++i) {
        const XMLNode* child = element.GetChild(i)->AsElement();
        if (child != nullptr && child->GetName().starts_with("bass_")) {
            figureChildren.emplace(child->GetName(), child);
        }
    }
    for (int number = 1;; ++number) {
        const auto found = figureChildren.find(FigureElementName(number));
        if (found == figureChildren.end()) {
            // The first three figures are required; from the fourth on the figures end at the first gap.
            if (number <= kAlwaysWrittenFigures) {
                return false;
            }
            break;
        }
        std::string figure = Trimmed(found->second->GetText());
        if (!figure.empty()) {
            figures.push_back(std::move(figure));
        }
    }
    const std::optional<int> isChord = ChildNumber(element, "bass_isakkord");
    const std::optional<int> isAnticipation = ChildNumber(element, "bass_isvorrausnahme");
    if (!isChord || !isAnticipation) {
        return false;
    }
    bass_isakkord = *isChord != 0 ? 1 : 0;
    bass_isvorrausnahme = *isAnticipation != 0 ? 1 : 0;
    return true;
}

std::unique_ptr<CAbstractFunktion> CreateFunktionFromXML(const XMLNode& element) {
    const std::optional<int> jazzBase = ChildNumber(element, "jazz_base");
    if (jazzBase.value_or(-1) >= 0) {
        auto jazz = std::make_unique<CFunktionJazz>();
        return jazz->ReadXML(element) ? std::move(jazz) : nullptr;
    }
    const XMLNode* isChord = element.FindChild("bass_isakkord");
    if (isChord != nullptr && (isChord->GetText() == "0" || isChord->GetText() == "1")) {
        auto figuredBass = std::make_unique<CFunktionGeneralbass>();
        return figuredBass->ReadXML(element) ? std::move(figuredBass) : nullptr;
    }
    auto standard = std::make_unique<CFunktionStandard>();
    return standard->ReadXML(element) ? std::move(standard) : nullptr;
}
