// The episodes of a fugue template: canon of subject fragments, sequence and held chord.
#pragma once

#include "forms/fugue/Formteil.h"

/// What the canon and the sequence episode share: a fragment of the subject variant repeated
/// `AnzahlEinsaetze` times by the voices that take part.
class Zwischenspiel : public Formteil {
public:
    void ReadXML(const XMLNode& element) override;
    void ComputePosition(int subjectLength, int previousStart, int previousLength) override;
    void Bound(int voiceCount) override;

    int AnzahlEinsaetze = 1; ///< entries or sequence steps, at least 1
    int Startstimme = 0;     ///< template voice of reference
    int Dauer = 0;           ///< > 0 the first Dauer sixteenths of the variant; < 0 its last; 0 nothing
    int Orgelpunkt = -1;     ///< pedal point in semitones above the tonic; -1 none
    StimmenAktiv StimmeAktiv{true, true, true, true};

protected:
    Zwischenspiel() = default;
    Zwischenspiel(const Zwischenspiel&) = default;
    Zwischenspiel& operator=(const Zwischenspiel&) = default;

    /// A new element `name` with "Startstimme" and the common attributes that differ from a new part's.
    std::unique_ptr<XMLNode> StartElement(const char* name) const;
    /// Writes "Dauer", "Orgelpunkt" and the voice flags, each when it differs from `defaults`.
    void WriteEndAttributes(XMLNode& element, const Zwischenspiel& defaults) const;
};

/// An episode built as a canon of subject fragments. Element "Kanon".
class ZwischenspielKanon final : public Zwischenspiel {
public:
    ZwischenspielKanon() = default;

    std::unique_ptr<Formteil> Clone() const override { return std::make_unique<ZwischenspielKanon>(*this); }
    void Generate(Fugensatz& satz) override;
    void ReadXML(const XMLNode& element) override;
    std::unique_ptr<XMLNode> WriteXML() const override;
    int GetTyp() const override { return kKanon; }
    void Bound(int voiceCount) override;

    int Startintervall = 0;   ///< transposition of the first entry, semitones
    int Einsatzintervall = 5; ///< added for each further entry, semitones
};

/// An episode built as a sequence of the fragment on rising or falling degrees. Element "Sequenz".
class ZwischenspielSequenz final : public Zwischenspiel {
public:
    ZwischenspielSequenz() = default;

    std::unique_ptr<Formteil> Clone() const override { return std::make_unique<ZwischenspielSequenz>(*this); }
    void Generate(Fugensatz& satz) override;
    void ReadXML(const XMLNode& element) override;
    std::unique_ptr<XMLNode> WriteXML() const override;
    int GetTyp() const override { return kSequenz; }
    void Bound(int voiceCount) override;

    int Startstufe = 1; ///< scale degree of the first step, 1-7
    int Richtung = 1;   ///< scale steps added per step (negative: downwards)
    int Intervall = 0;  ///< fixed transposition of every step, semitones 0-11
};

/// A held chord that closes a phrase. Element "Fermate".
class ZwischenspielFermate final : public Formteil {
public:
    ZwischenspielFermate() = default;

    std::unique_ptr<Formteil> Clone() const override { return std::make_unique<ZwischenspielFermate>(*this); }
    void Generate(Fugensatz& satz) override;
    void ReadXML(const XMLNode& element) override;
    std::unique_ptr<XMLNode> WriteXML() const override;
    int GetTyp() const override { return kFermate; }
    void ComputePosition(int subjectLength, int previousStart, int previousLength) override;
    void Bound(int voiceCount) override;

    int Grundton = 0; ///< root of the chord in semitones above the tonic, 0-11
    int Dauer = 0;    ///< length of the chord in sixteenths
};
