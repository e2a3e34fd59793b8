// A figured-bass harmony symbol.
#pragma once

#include "harmony/symbols/CAbstractFunktion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    /// Empty when the bass carries no chord, whatever the figures.
    bool IsEmpty() const override { return bass_isakkord == 0; }
    /// Removes the figures and resets both flags; the intervals stay.
    void Clear() override;

    /// True for a chord on the bass that is no anticipation and whose figures are all empty: a triad.
    bool IsPlainChord() const;

    std::vector<std::string> figures; ///< e.g. "6", "4#", "b"; a lone accidental is the third, "0" no chord
    uint8_t bass_isakkord = 0;        ///< 1 when the bass note carries a chord
    uint8_t bass_isvorrausnahme = 0;  ///< 1 when the symbol anticipates its bass note and has no chord
    std::vector<int> intervals;       ///< one interval per figure while a chord operation runs
};
