// The records the fugue template editor keeps in its tree: a template's head, a section, a part.
#pragma once

#include "model/values/Taktart.h"

#include <array>
#include <memory>
#include <string>

class Formschema;
class Formteil;

/// The record of one node of the template tree. Level 1 a template, 2 a section, 3 a part (the root,
/// level 0, has none). Each tree node owns its record.
class FormschemataNodeData {
public:
    virtual ~FormschemataNodeData() = default;

    virtual int GetLevel() const = 0;
    /// The node's label in the tree.
    virtual std::string GetLabel() const = 0;
    /// A record of the same class with the same fields.
    virtual std::unique_ptr<FormschemataNodeData> Clone() const = 0;

protected:
    FormschemataNodeData() = default;
    FormschemataNodeData(const FormschemataNodeData&) = default;
    FormschemataNodeData& operator=(const FormschemataNodeData&) = default;
};

/// The editable head of a template: name (also the label), voice count, metre and subject length.
class FormschemaData final : public FormschemataNodeData {
public:
    static constexpr int kLevel = 1;

    /// The defaults of a new template: "New fugue template", 4 voices, 4/4, 32 sixteenths.
    FormschemaData();
    /// The four head fields of `schema`.
    explicit FormschemaData(const Formschema& schema);

    int GetLevel() const override { return kLevel; }
    std::string GetLabel() const override { return Bezeichnung; }
    std::unique_ptr<FormschemataNodeData> Clone() const override;

    /// A new template with the four head fields and no parts.
    std::unique_ptr<Formschema> ToFormschema() const;
    bool Equals(const FormschemaData& other) const;

    Taktart GetTaktart() const { return Taktart{TaktZaehler, TaktNenner}; }

    std::string Bezeichnung;
    int AnzahlStimmen = 4;
    int TaktZaehler = 4;
    int TaktNenner = 4;
    int Themadauer = 32;
};

/// A section of a template: its kind (the section types of the template parts).
class FormabschnittData final : public FormschemataNodeData {
public:
    static constexpr int kLevel = 2;

    explicit FormabschnittData(int sectionKind) : kind(sectionKind) {}

    int GetLevel() const override { return kLevel; }
    /// "Exposition", "Musical development" or "Coda".
    std::string GetLabel() const override;
    std::unique_ptr<FormschemataNodeData> Clone() const override;

    int kind = 0; ///< 0 exposition, 1 development, 2 coda
};

/// A part of a template as one flat record of the fields of every kind; a kind leaves the fields it
/// does not have at 0. The field names are those of the template parts.
class FormteilData final : public FormschemataNodeData {
public:
    static constexpr int kLevel = 3;

    /// All fields 0, then those of a new part of `partKind` with its defaults.
    explicit FormteilData(int partKind);
    /// The kind, the common fields and the fields of the part's kind.
    explicit FormteilData(const Formteil& part);

    int GetLevel() const override { return kLevel; }
    /// "Subject", "Interlude (Canon)", "Interlude (Sequence)" or "Interlude (Fermate)".
    std::string GetLabel() const override;
    std::unique_ptr<FormschemataNodeData> Clone() const override;

    /// A new part of the record's kind with that kind's fields from the record.
    std::unique_ptr<Formteil> ToFormteil() const;
    /// Subject and start voice modulo `voiceCount`, the active flags of voices at or above it cleared.
    void AdaptToVoices(int voiceCount);
    /// Every field, the kind included, equal.
    bool Equals(const FormteilData& other) const;

    int kind = 0; ///< the part kinds: 0 subject entry, 1 canon, 2 sequence, 3 fermata
    int Comes = 0;
    int Geschlechtsart = 0;
    int Lage = 0;
    int Umkehrung = 0;
    int Notenwertaenderung = 0;
    int Themastimme = 0;
    int Dauer = 0;
    int Intervall = 0;
    int Engfuehrung = 0;
    int Fuehrend = 0;
    int Orgelpunkt = 0;
    std::array<int, 4> StimmeAktiv{}; ///< `Stimme0Aktiv` to `Stimme3Aktiv`
    int Startintervall = 0;
    int Einsatzintervall = 0;
    int AnzahlEinsaetze = 0;
    int Startstimme = 0;
    int Startstufe = 0;
    int Richtung = 0;
    int Grundton = 0;
};

/// The tree label of a section kind (empty for an unknown kind).
std::string SectionKindLabel(int kind);
/// The tree label of a part kind (empty for an unknown kind).
std::string PartKindLabel(int kind);
