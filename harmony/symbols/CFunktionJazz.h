// A jazz chord-name harmony symbol.
#pragma once

#include "harmony/symbols/CAbstractFunktion.h"

#include <cstdint>
#include <memory>
#include <string>

/// A jazz chord name: the root and the bass as scale degrees of the symbol's key with a semitone
/// shift each, a suffix ("maj7", "m7") and further alterations ("(b5)"). Owned like every symbol by
/// the document's symbol row or by the caller of `Clone`.
class CFunktionJazz final : public CAbstractFunktion {
public:
    static constexpr int8_t kEmpty = 0;
    static constexpr int8_t kNotConvertible = 66; ///< conversion result without a jazz form

    /// An empty symbol in C major: no root, no bass, empty texts.
    CFunktionJazz() { CFunktionJazz::Clear(); }
    /// A copy with the annotation; the layout position is copied too.
    CFunktionJazz(const CFunktionJazz& other) : CAbstractFunktion() { CopyFrom(other, true); }

    std::unique_ptr<CAbstractFunktion> Clone(bool withText) const override {
        return MakeCopy(*this, withText);
    }
    using CAbstractFunktion::CopyFrom;
    /// Copies root, suffix texts and bass, then the common part.
    void CopyFrom(const CFunktionJazz& other, bool withText);
    FunktionKind GetKind() const override { return FunktionKind::Jazz; }
    std::unique_ptr<XMLNode> WriteXML() const override;
    /// Fills the fields from a "function" element (FunktionXml.cpp); false when a required child is
    /// missing or the key index lies outside 0-29.
    bool ReadXML(const XMLNode& element);

    bool IsEmpty() const override { return jazz_base == kEmpty; }
    void Clear() override;

    int8_t jazz_base = kEmpty;  ///< root as scale degree 1-7 of the key; 0 empty, 66 not convertible
    int8_t jazz_base_shift = 0; ///< semitones added to the root degree's scale tone
    std::string jazz_info1;     ///< chord suffix: quality and extensions ("maj7", "dim7")
    std::string jazz_info2;     ///< further alterations and additions ("(b5)", "(add9)")
    int8_t jazz_bass = 0;       ///< bass as scale degree 1-7 of the key; 0 no separate bass
    int8_t jazz_bass_shift = 0; ///< semitones added to the bass degree's scale tone
};
