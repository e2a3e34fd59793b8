// A subject entry of a fugue template: its attributes, bounds and place in the template's layout.
#include "forms/fugue/Thema.h"

#include "engine/formhelpers/FormSpelling.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <algorithm>

// Reads this class's attributes after the common ones. Those that WriteXML leaves out stand for
// the member defaults, so a template should be read into a fresh object; Bound then brings the
// values into range.
void Thema::ReadXML(const XMLNode& element) {
    Formteil::ReadXML(element);
    ReadIntAttribute(element, "Themastimme", Themastimme);
    ReadIntAttribute(element, "Dauer", Dauer);
    ReadIntAttribute(element, "Intervall", Intervall);
    ReadIntAttribute(element, "Engfuehrung", Engfuehrung);
    ReadFlagAttribute(element, "Fuehrend", Fuehrend);
    ReadIntAttribute(element, "Orgelpunkt", Orgelpunkt);
    ReadAktivAttributes(element, StimmeAktiv);
}

// Compares against a fresh Thema to leave out unchanged values. Changing a default in the class
// thus changes what existing template files mean.
std::unique_ptr<XMLNode> Thema::WriteXML() const {
    const Thema defaults;
    auto element = std::make_unique<XMLNode>("Thema");
    SetIntAttribute(*element, "Themastimme", Themastimme);
    WriteCommonAttributes(*element);
    WriteIntIfChanged(*element, "Dauer", Dauer, defaults.Dauer);
    WriteIntIfChanged(*element, "Intervall", Intervall, defaults.Intervall);
    WriteIntIfChanged(*element, "Engfuehrung", Engfuehrung, defaults.Engfuehrung);
    if (Fuehrend != defaults.Fuehrend) {
        WriteFlagAttribute(*element, "Fuehrend", Fuehrend);
    }
    WriteIntIfChanged(*element, "Orgelpunkt", Orgelpunkt, defaults.Orgelpunkt);
    WriteAktivAttributes(*element, StimmeAktiv, defaults.StimmeAktiv);
    return element;
}

// With a previous part at 32 lasting 16, Engfuehrung 4 starts at 44, 20 is held at 32, and -4
// starts at 36. For a subject of 32, Dauer -8 leaves 24, doubled to 48 when Notenwertaenderung is
// 1. Generate later replaces both results.
void Thema::ComputePosition(int subjectLength, int previousStart, int previousLength) {
    start = Engfuehrung < 0 ? previousStart - Engfuehrung
                            : std::max(previousStart, previousStart + previousLength - Engfuehrung);
    const int base = Dauer > 0 ? std::min(Dauer, subjectLength) : std::max(0, subjectLength + Dauer);
    length = base * (Notenwertaenderung + 1);
}

void Thema::Bound(int voiceCount) {
    Formteil::Bound(voiceCount);
    Themastimme = BoundVoice(Themastimme, voiceCount);
    Dauer = BoundMagnitude(Dauer);
    // Wraps instead of clamping, so -5 becomes 7: the same pitch class an octave higher.
    Intervall = PositiveMod(Intervall, 12);
    Engfuehrung = BoundMagnitude(Engfuehrung);
    Orgelpunkt = BoundOrgelpunkt(Orgelpunkt);
}
