// A figured-bass harmony symbol.
#pragma once

#include "harmony/symbols/CAbstractFunktion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BassNoteSource;

/// A figured-bass symbol: the figures over the bass note from the lowest interval up, whether the bass
/// carries a chord, and whether it is an anticipation. The interval array is scratch space of the
/// figured-bass chord operations: never copied, cloned or saved. Owned like every symbol by the
/// document's symbol row or by the caller of `Clone`.
class CFunktionGeneralbass final : public CAbstractFunktion {
public:
    /// An empty symbol in C major: no figures, no chord, no anticipation.
    CFunktionGeneralbass() { CFunktionGeneralbass::Clear(); }
    /// A copy with the annotation; the layout position is copied too, the intervals are not.
    CFunktionGeneralbass(const CFunktionGeneralbass& other) : CAbstractFunktion() { CopyFrom(other, true); }

    std::unique_ptr<CAbstractFunktion> Clone(bool withText) const override {
        return MakeCopy(*this, withText);
    }
    using CAbstractFunktion::CopyFrom;
    /// Copies the flags and figures, then the common part; this symbol's intervals stay as they are.
    void CopyFrom(const CFunktionGeneralbass& other, bool withText);
    FunktionKind GetKind() const override { return FunktionKind::Generalbass; }
    std::unique_ptr<XMLNode> WriteXML() const override;
    /// Fills the fields from a "function" element (FunktionXml.cpp); false when a required child is
    /// missing or the key index lies outside 0-29.
    bool ReadXML(const XMLNode& element);

    /// Empty when the bass carries no chord, whatever the figures.
    bool IsEmpty() const override { return bass_isakkord == 0; }
    /// Removes the figures and resets both flags; the intervals stay.
    void Clear() override;

    /// True for a chord on the bass that is no anticipation and whose figures are all empty: a triad.
    bool IsPlainChord() const;

    // Figured-bass chord operations (GeneralbassFigures.cpp). The bass note is an absolute diatonic
    // step and an absolute pitch; a chord is two parallel arrays, ascending from the bass, of interval
    // steps above the bass step (0 the bass, 2 a third) and semitones above the bass pitch.

    /// Writes the figures of a chord over the bass in the usual short form (implied third, fifth and
    /// octave left out; 6-4-2 as "2", 6-4-3 as "4-3"). An empty chord clears the chord flag.
    void SetFromChord(int bassStep, int bassPitch, const Tonart& chordKey,
                      const std::vector<int>& intervalSteps, const std::vector<int>& semitones);
    /// The chord the figures stand for over the bass, short forms expanded, at most five tones; empty
    /// without chord flag or for an anticipation.
    void GetChord(int bassStep, int bassPitch, const Tonart& chordKey, std::vector<int>& intervalSteps,
                  std::vector<int>& semitones) const;
    /// Remembers, for each figure with a natural sign, the semitones between the natural letters of
    /// the bass note now under the symbol and of the figure's interval (-1 for other figures).
    void SaveFigureIntervals(const BassNoteSource& document);
    /// After the bass note under the symbol changed letter, rewrites each natural-signed figure with
    /// the accidental that keeps the interval remembered by `SaveFigureIntervals`.
    void RestoreFigureAccidentals(const BassNoteSource& document);

    std::vector<std::string> figures; ///< e.g. "6", "4#", "b"; a lone accidental is the third, "0" no chord
    uint8_t bass_isakkord = 0;        ///< 1 when the bass note carries a chord
    uint8_t bass_isvorrausnahme = 0;  ///< 1 when the symbol anticipates its bass note and has no chord
    std::vector<int> intervals;       ///< one interval per figure while a chord operation runs
};
