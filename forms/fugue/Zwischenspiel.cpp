// The episodes of a fugue template: their attributes, bounds and place in the template's layout.
#include "forms/fugue/Zwischenspiel.h"

#include "engine/formhelpers/FormSpelling.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"

#include <algorithm>
#include <cstdlib>

namespace {

/// Entries or steps an episode may have: what the editor's counter offers.
constexpr int kMaxEinsaetze = 99;

} // namespace

// WriteXML leaves out most values that equal a new part's, so a missing attribute stands for the
// value the field starts with.
void Zwischenspiel::ReadXML(const XMLNode& element) {
    Formteil::ReadXML(element);
    ReadIntAttribute(element, "Startstimme", Startstimme);
    ReadIntAttribute(element, "AnzahlEinsaetze", AnzahlEinsaetze);
    ReadIntAttribute(element, "Dauer", Dauer);
    ReadIntAttribute(element, "Orgelpunkt", Orgelpunkt);
    ReadAktivAttributes(element, StimmeAktiv);
}

// The part begins where the one before it ends, so positions have to be computed in list order.
// Generate sets start and length again from the composed result.
void Zwischenspiel::ComputePosition(int subjectLength, int previousStart, int previousLength) {
    start = previousStart + previousLength;
    // The sign of Dauer only picks the end of the subject, so its magnitude counts here. It is cut
    // to the subject's length before it is stretched and repeated: Dauer -8, a subject of 32,
    // Notenwertaenderung 1 and 3 entries give 8 * 2 * 3 = 48.
    length = std::min(std::abs(Dauer), subjectLength) * (Notenwertaenderung + 1) * AnzahlEinsaetze;
}

void Zwischenspiel::Bound(int voiceCount) {
    Formteil::Bound(voiceCount);
    AnzahlEinsaetze = std::clamp(AnzahlEinsaetze, 1, kMaxEinsaetze);
    Startstimme = BoundVoice(Startstimme, voiceCount);
    Dauer = BoundMagnitude(Dauer);
    Orgelpunkt = BoundOrgelpunkt(Orgelpunkt);
}

void ZwischenspielKanon::ReadXML(const XMLNode& element) {
    Zwischenspiel::ReadXML(element);
    ReadIntAttribute(element, "Startintervall", Startintervall);
    ReadIntAttribute(element, "Einsatzintervall", Einsatzintervall);
}

// Startstimme is written even when it is 0, unlike the values that go through WriteIntIfChanged.
std::unique_ptr<XMLNode> Zwischenspiel::StartElement(const char* name) const {
    auto element = std::make_unique<XMLNode>(name);
    SetIntAttribute(*element, "Startstimme", Startstimme);
    WriteCommonAttributes(*element);
    return element;
}

// The caller passes a new part of its own class, so the comparison uses the values that class
// starts from.
void Zwischenspiel::WriteEndAttributes(XMLNode& element, const Zwischenspiel& defaults) const {
    WriteIntIfChanged(element, "Dauer", Dauer, defaults.Dauer);
    WriteIntIfChanged(element, "Orgelpunkt", Orgelpunkt, defaults.Orgelpunkt);
    WriteAktivAttributes(element, StimmeAktiv, defaults.StimmeAktiv);
}

std::unique_ptr<XMLNode> ZwischenspielKanon::WriteXML() const {
    // Einsatzintervall 5 is left out and 0 is written, because a new canon starts with 5. Changing
    // a default in the header therefore changes what stored templates without the attribute mean.
    const ZwischenspielKanon defaults;
    std::unique_ptr<XMLNode> element = StartElement("Kanon");
    WriteIntIfChanged(*element, "Startintervall", Startintervall, defaults.Startintervall);
    WriteIntIfChanged(*element, "Einsatzintervall", Einsatzintervall, defaults.Einsatzintervall);
    WriteIntIfChanged(*element, "AnzahlEinsaetze", AnzahlEinsaetze, defaults.AnzahlEinsaetze);
    WriteEndAttributes(*element, defaults);
    return element;
}

void ZwischenspielKanon::Bound(int voiceCount) {
    Zwischenspiel::Bound(voiceCount);
    // The sign has to survive: Generate keeps downward transpositions negative, and wrapping -5 to
    // 7 here would turn a falling canon into a rising one.
    Startintervall = BoundMagnitude(Startintervall);
    Einsatzintervall = BoundMagnitude(Einsatzintervall);
}

void ZwischenspielSequenz::ReadXML(const XMLNode& element) {
    Zwischenspiel::ReadXML(element);
    ReadIntAttribute(element, "Startstufe", Startstufe);
    ReadIntAttribute(element, "Richtung", Richtung);
    ReadIntAttribute(element, "Intervall", Intervall);
}

std::unique_ptr<XMLNode> ZwischenspielSequenz::WriteXML() const {
    const ZwischenspielSequenz defaults;
    std::unique_ptr<XMLNode> element = StartElement("Sequenz");
    WriteIntIfChanged(*element, "Startstufe", Startstufe, defaults.Startstufe);
    WriteIntIfChanged(*element, "Richtung", Richtung, defaults.Richtung);
    WriteIntIfChanged(*element, "AnzahlEinsaetze", AnzahlEinsaetze, defaults.AnzahlEinsaetze);
    WriteIntIfChanged(*element, "Intervall", Intervall, defaults.Intervall);
    WriteEndAttributes(*element, defaults);
    return element;
}

void ZwischenspielSequenz::Bound(int voiceCount) {
    Zwischenspiel::Bound(voiceCount);
    Startstufe = std::clamp(Startstufe, 1, 7);
    Richtung = BoundMagnitude(Richtung);
    // Wraps instead of clamping, so -3 becomes 9: the same pitch class, an octave higher.
    Intervall = PositiveMod(Intervall, 12);
}

void ZwischenspielFermate::ReadXML(const XMLNode& element) {
    Formteil::ReadXML(element);
    ReadIntAttribute(element, "Grundton", Grundton);
    ReadIntAttribute(element, "Dauer", Dauer);
}

std::unique_ptr<XMLNode> ZwischenspielFermate::WriteXML() const {
    const ZwischenspielFermate defaults;
    auto element = std::make_unique<XMLNode>("Fermate");
    WriteIntIfChanged(*element, "Grundton", Grundton, defaults.Grundton);
    // The mode is the only common attribute a held chord uses.
    if (Geschlechtsart != defaults.Geschlechtsart) {
        element->SetAttribute("Geschlechtsart", GeschlechtsartText(Geschlechtsart));
    }
    // Written even when it is 0, unlike the Dauer of the other episodes.
    SetIntAttribute(*element, "Dauer", Dauer);
    return element;
}

// The chord lasts exactly Dauer: neither the subject's length nor Notenwertaenderung changes it.
void ZwischenspielFermate::ComputePosition(int /*subjectLength*/, int previousStart, int previousLength) {
    start = previousStart + previousLength;
    length = Dauer;
}

void ZwischenspielFermate::Bound(int voiceCount) {
    Formteil::Bound(voiceCount);
    // A root outside the octave keeps its pitch class: 14 becomes 2 and -1 becomes 11.
    Grundton = PositiveMod(Grundton, 12);
    Dauer = BoundMagnitude(Dauer);
}
