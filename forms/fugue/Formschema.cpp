// A fugue template: copy, display name, layout, and its element of the template file.
#include "forms/fugue/Formschema.h"

#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

/// The section types as "Typ" spells them, indexed by type.
constexpr const char* kAbschnittTypen[] = {"Exposition", "Durchfuehrung", "Coda"};

// Accepts the powers of two from 1 to 16, so 8 passes while 3 and 32 fail. `Bound` replaces the
// whole metre when this says no.
bool IsTaktNenner(int value) {
    return value == 1 || value == 2 || value == 4 || value == 8 || value == 16;
}

} // namespace

// The comparison is exact, including case. The null for an unknown name is what makes `ReadXML`
// skip that element, so a new kind of part needs a branch here or its elements are dropped when a
// template is read.
std::unique_ptr<Formteil> MakeFormteil(const std::string& elementName) {
    if (elementName == "Thema") {
        return std::make_unique<Thema>();
    }
    if (elementName == "Kanon") {
        return std::make_unique<ZwischenspielKanon>();
    }
    if (elementName == "Sequenz") {
        return std::make_unique<ZwischenspielSequenz>();
    }
    if (elementName == "Fermate") {
        return std::make_unique<ZwischenspielFermate>();
    }
    return nullptr;
}

// Copying is deleted because the parts are held by `unique_ptr`, so the head is copied field by
// field. A head field added to the class needs a line here, or clones silently get its default.
std::unique_ptr<Formschema> Formschema::Clone() const {
    auto copy = std::make_unique<Formschema>();
    copy->Bezeichnung = Bezeichnung;
    copy->AnzahlStimmen = AnzahlStimmen;
    copy->TaktZaehler = TaktZaehler;
    copy->TaktNenner = TaktNenner;
    copy->Themadauer = Themadauer;
    for (const auto& part : parts_) {
        copy->Add(part->Clone());
    }
    return copy;
}

Formteil* Formschema::GetAt(int i) {
    // The range test comes before the cast, since -1 as `size_t` would be a huge index. Callers
    // rely on the null and may ask one place before or after the list.
    return i >= 0 && i < GetCount() ? parts_[static_cast<std::size_t>(i)].get() : nullptr;
}

const Formteil* Formschema::GetAt(int i) const {
    return i >= 0 && i < GetCount() ? parts_[static_cast<std::size_t>(i)].get() : nullptr;
}

void Formschema::Add(std::unique_ptr<Formteil> part) {
    if (part != nullptr) {
        parts_.push_back(std::move(part));
    }
}

bool Formschema::IsThema(int i) const {
    const Formteil* part = GetAt(i);
    return part != nullptr && part->GetTyp() == Formteil::kThema;
}

std::string Formschema::GetDisplayName() const {
    // Holds 0-based voice numbers. The linear search instead of a set keeps the order of first
    // appearance: entries in voices 2, 0, 2 give "[3, 1]".
    std::vector<int> voices;
    for (const auto& part : parts_) {
        if (part->GetTyp() == Formteil::kThema) {
            // The cast is valid only because `GetTyp` was tested first, so no kind other than
            // `Thema` may report `kThema`.
            const int voice = static_cast<const Thema&>(*part).Themastimme;
            if (std::find(voices.begin(), voices.end(), voice) == voices.end()) {
                voices.push_back(voice);
            }
        }
    }
    std::string name = Bezeichnung + " (" + std::to_string(AnzahlStimmen) + "stimmig) [";
    for (std::size_t i = 0; i < voices.size(); ++i) {
        name += (i > 0 ? ", " : "") + std::to_string(voices[i] + 1);
    }
    return name + "]";
}

int Formschema::ComputePositions() {
    int previousStart = 0;
    int previousLength = 0;
    for (const auto& part : parts_) {
        // Each part is placed from the start and length just computed for its predecessor, so the
        // parts must be visited in playing order. The first one sees 0 and 0.
        part->ComputePosition(Themadauer, previousStart, previousLength);
        previousStart = part->start;
        previousLength = part->length;
    }
    return GetCount();
}

// Parts are appended to those already held, so this expects a fresh template, as
// `Formschemaliste::ReadXML` supplies.
void Formschema::ReadXML(const XMLNode& element) {
    ReadStringAttribute(element, "Bezeichnung", Bezeichnung);
    ReadIntAttribute(element, "AnzahlStimmen", AnzahlStimmen);
    ReadIntAttribute(element, "TaktZaehler", TaktZaehler);
    ReadIntAttribute(element, "TaktNenner", TaktNenner);
    ReadIntAttribute(element, "Themadauer", Themadauer);
    int number = 0;
    // Declared outside the loop so that a section with a missing or unknown "Typ" inherits the
    // type of the section before it.
    int type = Formteil::kExposition;
    for (const XMLNode* section : element.FindChildren("Formabschnitt")) {
        if (const std::string* typ = section->GetAttribute("Typ"); typ != nullptr) {
            for (int t = 0; t < 3; ++t) {
                if (*typ == kAbschnittTypen[t]) {
                    type = t;
                }
            }
        }
        // Walks all children instead of searching by name, because the kinds of part are mixed and
        // their order is the playing order.
        for (int c = 0; c < section->GetChildCount(); ++c) {
            const XMLItem* child = section->GetChild(c);
            if (child == nullptr || child->GetKind() != XMLItem::Kind::Element) {
                continue;
            }
            const auto& partElement = static_cast<const XMLNode&>(*child);
            std::unique_ptr<Formteil> part = MakeFormteil(partElement.GetName());
            if (part == nullptr) {
                continue;
            }
            part->ReadXML(partElement);
            // Section number and type belong to the enclosing element, so they are stamped on the
            // part here. `WriteXML` rebuilds the sections from them.
            part->abschnitt = number;
            part->abschnittstyp = type;
            Add(std::move(part));
        }
        // Counts sections without usable parts too. With an empty middle section the parts carry
        // numbers 0 and 2; writing then produces two sections, which read back as 0 and 1.
        ++number;
    }
    Bound();
}

std::unique_ptr<XMLNode> Formschema::WriteXML() const {
    auto element = std::make_unique<XMLNode>("Formschema");
    element->SetAttribute("Bezeichnung", Bezeichnung);
    SetIntAttribute(*element, "AnzahlStimmen", AnzahlStimmen);
    SetIntAttribute(*element, "TaktZaehler", TaktZaehler);
    SetIntAttribute(*element, "TaktNenner", TaktNenner);
    SetIntAttribute(*element, "Themadauer", Themadauer);
    XMLNode* section = nullptr;
    int number = 0;
    for (const auto& part : parts_) {
        // The null test opens the first section, whose number 0 would otherwise equal the initial
        // `number`. After that a change of number starts a new element, and the first part of the
        // run supplies its type.
        if (section == nullptr || part->abschnitt != number) {
            section = element->AddElement("Formabschnitt");
            section->SetAttribute("Typ", kAbschnittTypen[std::clamp(part->abschnittstyp, 0, 2)]);
            number = part->abschnitt;
        }
        section->AddChild(part->WriteXML());
    }
    return element;
}

// The voice count is clamped first because the parts wrap their voice numbers by it: a count of 7
// becomes 4 before any part is bounded.
void Formschema::Bound() {
    AnzahlStimmen = std::clamp(AnzahlStimmen, kMinStimmen, kMaxStimmen);
    // A bad denominator discards the numerator as well: 6/5 becomes 4/4, not 6/4. With a good
    // denominator only the numerator is clamped, so 20/8 becomes 16/8.
    if (!IsTaktNenner(TaktNenner)) {
        TaktZaehler = 4;
        TaktNenner = 4;
    }
    TaktZaehler = std::clamp(TaktZaehler, 1, kMaxTaktZaehler);
    Themadauer = std::clamp(Themadauer, 1, kMaxThemadauer);
    for (const auto& part : parts_) {
        part->Bound(AnzahlStimmen);
    }
}
