// The records of the template tree: made from templates and parts, and turned back into them.
#include "forms/editor/FormschemataNodeData.h"

#include "engine/formhelpers/FormSpelling.h"
#include "forms/fugue/Formschema.h"
#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "model/app/StringTable.h"

#include <utility>

namespace {

// Converts fugue templates and their parts into flat, copyable records for the tree, and converts
// edited records back into model objects. Reading a part picks the fields to copy by its dynamic
// class; writing creates an object from the stored kind and fills the same group of fields, so
// each kind has one branch in either direction, and the two must stay in step. Section number,
// section type and node id are not part of a part record, so whoever rebuilds a template has to
// set them afterwards. Label lookups go from a kind number through small tables of string ids.
constexpr int kNewTemplateNameId = 33181;
constexpr int kSectionLabelIds[] = {32866, 33074, 33075};
constexpr int kPartLabelIds[] = {33182, 33183, 33184, 33185};

// Unknown kinds fall through to Thema, so callers get a usable part and never null. A record built
// from such a number stores what GetTyp reports for the new part, not the number passed in.
std::unique_ptr<Formteil> NewPartOfKind(int kind) {
    switch (kind) {
    case Formteil::kKanon:
        return std::make_unique<ZwischenspielKanon>();
    case Formteil::kSequenz:
        return std::make_unique<ZwischenspielSequenz>();
    case Formteil::kFermate:
        return std::make_unique<ZwischenspielFermate>();
    default:
        return std::make_unique<Thema>();
    }
}

// Records hold flags as int, and this direction yields exactly 0 or 1, which lets Equals compare
// the arrays directly. ToFlags accepts any non-zero value as set.
std::array<int, 4> ToInts(const StimmenAktiv& aktiv) {
    return {aktiv[0] ? 1 : 0, aktiv[1] ? 1 : 0, aktiv[2] ? 1 : 0, aktiv[3] ? 1 : 0};
}

StimmenAktiv ToFlags(const std::array<int, 4>& aktiv) {
    return {aktiv[0] != 0, aktiv[1] != 0, aktiv[2] != 0, aktiv[3] != 0};
}

/// Copies what canon and sequence share from an episode part.
void CopyEpisode(const Zwischenspiel& part, FormteilData& data) {
    data.AnzahlEinsaetze = part.AnzahlEinsaetze;
    data.Startstimme = part.Startstimme;
    data.Dauer = part.Dauer;
    data.Orgelpunkt = part.Orgelpunkt;
    data.StimmeAktiv = ToInts(part.StimmeAktiv);
}

// Mirror of CopyEpisode: a field added to one must be added to the other, or it is lost on the way
// from part to record and back.
void SetEpisode(const FormteilData& data, Zwischenspiel& part) {
    part.AnzahlEinsaetze = data.AnzahlEinsaetze;
    part.Startstimme = data.Startstimme;
    part.Dauer = data.Dauer;
    part.Orgelpunkt = data.Orgelpunkt;
    part.StimmeAktiv = ToFlags(data.StimmeAktiv);
}

} // namespace

std::string SectionKindLabel(int kind) {
    // The literal bound must match the number of entries in the id table, since it is the only
    // guard on the index: kind 2 reads the last entry, while 3 or -1 gives an empty label.
    return kind >= 0 && kind < 3 ? LoadStringText(kSectionLabelIds[kind]) : std::string();
}

std::string PartKindLabel(int kind) {
    return kind >= 0 && kind < 4 ? LoadStringText(kPartLabelIds[kind]) : std::string();
}

// --- FormschemaData -------------------------------------------------------------------------------------

FormschemaData::FormschemaData() : Bezeichnung(LoadStringText(kNewTemplateNameId)) {}

FormschemaData::FormschemaData(const Formschema& schema)
    : Bezeichnung(schema.Bezeichnung), AnzahlStimmen(schema.AnzahlStimmen), TaktZaehler(schema.TaktZaehler),
      TaktNenner(schema.TaktNenner), Themadauer(schema.Themadauer) {}

// All fields are plain values, so the copy constructor yields an independent record; editing a
// copied node leaves its source unchanged.
std::unique_ptr<FormschemataNodeData> FormschemaData::Clone() const {
    return std::make_unique<FormschemaData>(*this);
}

std::unique_ptr<Formschema> FormschemaData::ToFormschema() const {
    auto schema = std::make_unique<Formschema>();
    schema->Bezeichnung = Bezeichnung;
    schema->AnzahlStimmen = AnzahlStimmen;
    schema->TaktZaehler = TaktZaehler;
    schema->TaktNenner = TaktNenner;
    schema->Themadauer = Themadauer;
    return schema;
}

bool FormschemaData::Equals(const FormschemaData& other) const {
    return Bezeichnung == other.Bezeichnung && AnzahlStimmen == other.AnzahlStimmen &&
           TaktZaehler == other.TaktZaehler && TaktNenner == other.TaktNenner &&
           Themadauer == other.Themadauer;
}

// --- FormabschnittData ----------------------------------------------------------------------------------

std::string FormabschnittData::GetLabel() const {
    return SectionKindLabel(kind);
}

std::unique_ptr<FormschemataNodeData> FormabschnittData::Clone() const {
    return std::make_unique<FormabschnittData>(*this);
}

// --- FormteilData ---------------------------------------------------------------------------------------

FormteilData::FormteilData(int partKind) : FormteilData(*NewPartOfKind(partKind)) {}

// The kind comes from the part itself. The fields up to Notenwertaenderung exist on every part;
// the casts below then add those of the concrete class, and whatever no branch touches keeps its
// zero from the header.
FormteilData::FormteilData(const Formteil& part) : kind(part.GetTyp()) {
    Comes = part.Comes ? 1 : 0;
    Geschlechtsart = part.Geschlechtsart;
    Lage = part.Lage;
    Umkehrung = part.Umkehrung ? 1 : 0;
    Notenwertaenderung = part.Notenwertaenderung;
    if (const auto* thema = dynamic_cast<const Thema*>(&part); thema != nullptr) {
        Themastimme = thema->Themastimme;
        Dauer = thema->Dauer;
        Intervall = thema->Intervall;
        Engfuehrung = thema->Engfuehrung;
        Fuehrend = thema->Fuehrend ? 1 : 0;
        Orgelpunkt = thema->Orgelpunkt;
        StimmeAktiv = ToInts(thema->StimmeAktiv);
    } else if (const auto* kanon = dynamic_cast<const ZwischenspielKanon*>(&part); kanon != nullptr) {
        CopyEpisode(*kanon, *this);
        Startintervall = kanon->Startintervall;
        Einsatzintervall = kanon->Einsatzintervall;
    } else if (const auto* sequenz = dynamic_cast<const ZwischenspielSequenz*>(&part); sequenz != nullptr) {
        CopyEpisode(*sequenz, *this);
        Intervall = sequenz->Intervall;
        Startstufe = sequenz->Startstufe;
        Richtung = sequenz->Richtung;
    } else if (const auto* fermate = dynamic_cast<const ZwischenspielFermate*>(&part); fermate != nullptr) {
        Dauer = fermate->Dauer;
        Grundton = fermate->Grundton;
    }
}

std::string FormteilData::GetLabel() const {
    return PartKindLabel(kind);
}

std::unique_ptr<FormschemataNodeData> FormteilData::Clone() const {
    return std::make_unique<FormteilData>(*this);
}

std::unique_ptr<Formteil> FormteilData::ToFormteil() const {
    // The object is created from kind first, so the casts below select the branch that fits it.
    // Values in fields foreign to that kind are ignored, and part members that the record lacks
    // keep the defaults of a new part.
    std::unique_ptr<Formteil> part = NewPartOfKind(kind);
    part->Comes = Comes != 0;
    part->Geschlechtsart = Geschlechtsart;
    part->Lage = Lage;
    part->Umkehrung = Umkehrung != 0;
    part->Notenwertaenderung = Notenwertaenderung;
    if (auto* thema = dynamic_cast<Thema*>(part.get()); thema != nullptr) {
        thema->Themastimme = Themastimme;
        thema->Dauer = Dauer;
        thema->Intervall = Intervall;
        thema->Engfuehrung = Engfuehrung;
        thema->Fuehrend = Fuehrend != 0;
        thema->Orgelpunkt = Orgelpunkt;
        thema->StimmeAktiv = ToFlags(StimmeAktiv);
    } else if (auto* kanon = dynamic_cast<ZwischenspielKanon*>(part.get()); kanon != nullptr) {
        SetEpisode(*this, *kanon);
        kanon->Startintervall = Startintervall;
        kanon->Einsatzintervall = Einsatzintervall;
    } else if (auto* sequenz = dynamic_cast<ZwischenspielSequenz*>(part.get()); sequenz != nullptr) {
        SetEpisode(*this, *sequenz);
        sequenz->Intervall = Intervall;
        sequenz->Startstufe = Startstufe;
        sequenz->Richtung = Richtung;
    } else if (auto* fermate = dynamic_cast<ZwischenspielFermate*>(part.get()); fermate != nullptr) {
        fermate->Dauer = Dauer;
        fermate->Grundton = Grundton;
    }
    return part;
}

void FormteilData::AdaptToVoices(int voiceCount) {
    // A count of zero or less would make the modulo below meaningless, so the record is then left
    // as it is.
    if (voiceCount <= 0) {
        return;
    }
    // Wrapping keeps the voice valid instead of rejecting it: with 3 voices, voice 3 becomes 0 and
    // voice 2 stays. The change is made in the record itself, so raising the voice count later
    // does not bring the old number back.
    Themastimme = PositiveMod(Themastimme, voiceCount);
    Startstimme = PositiveMod(Startstimme, voiceCount);
    for (int v = voiceCount; v < static_cast<int>(StimmeAktiv.size()); ++v) {
        StimmeAktiv[static_cast<std::size_t>(v)] = 0;
    }
}

// Integers are compared as stored, not as the flags they turn into: Comes 1 and Comes 2 build the
// same part yet count as different. Fields the kind does not use take part as well. A new field
// has to be added here, or edits to it go unnoticed by this comparison.
bool FormteilData::Equals(const FormteilData& other) const {
    return kind == other.kind && Comes == other.Comes && Geschlechtsart == other.Geschlechtsart &&
           Lage == other.Lage && Umkehrung == other.Umkehrung &&
           Notenwertaenderung == other.Notenwertaenderung && Themastimme == other.Themastimme &&
           Dauer == other.Dauer && Intervall == other.Intervall && Engfuehrung == other.Engfuehrung &&
           Fuehrend == other.Fuehrend && Orgelpunkt == other.Orgelpunkt && StimmeAktiv == other.StimmeAktiv &&
           Startintervall == other.Startintervall && Einsatzintervall == other.Einsatzintervall &&
           AnzahlEinsaetze == other.AnzahlEinsaetze && Startstimme == other.Startstimme &&
           Startstufe == other.Startstufe && Richtung == other.Richtung && Grundton == other.Grundton;
}
