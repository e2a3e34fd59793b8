// A subject entry of a fugue template.
#pragma once

#include "forms/fugue/Formteil.h"

/// One entry of the subject in one template voice, with the template voices that accompany it.
/// Element "Thema" of the template file.
class Thema final : public Formteil {
public:
    Thema() = default;

    std::unique_ptr<Formteil> Clone() const override { return std::make_unique<Thema>(*this); }
    void Generate(Fugensatz& satz) override;
    void ReadXML(const XMLNode& element) override;
    std::unique_ptr<XMLNode> WriteXML() const override;
    int GetTyp() const override { return kThema; }
    void ComputePosition(int subjectLength, int previousStart, int previousLength) override;
    void Bound(int voiceCount) override;

    int Themastimme = 0;   ///< template voice of the subject
    int Dauer = 0;         ///< > 0 the entry's length; <= 0 the subject shortened by |Dauer|
    int Intervall = 0;     ///< transposition in semitones, 0-11
    int Engfuehrung = 0;   ///< >= 0 begins this much before the previous part ends; < 0 after it starts
    bool Fuehrend = false; ///< the entry leads: voices still sounding are fitted to its harmonies
    int Orgelpunkt = -1;   ///< pedal point in semitones above the tonic; -1 none
    StimmenAktiv StimmeAktiv{};
};
