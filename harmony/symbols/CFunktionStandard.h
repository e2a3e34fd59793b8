// A function-theory harmony symbol (T, S, D and their relatives).
#pragma once

#include "harmony/symbols/CAbstractFunktion.h"

#include <cstdint>
#include <memory>

/// A function-theory symbol: the function, its relative chord, a secondary function, the bass degree,
/// two added or altered chord degrees and the shortened flag, each one byte. Owned like every symbol
/// by the document's symbol row or by the caller of `Clone`.
class CFunktionStandard final : public CAbstractFunktion {
public:
    // Values of function_type.
    static constexpr uint8_t kEmpty = 0;
    static constexpr uint8_t kTonic = 1;
    static constexpr uint8_t kSubdominant = 2;
    static constexpr uint8_t kDominant = 3;
    static constexpr uint8_t kMinorTonic = 4;
    static constexpr uint8_t kMinorSubdominant = 5;
    static constexpr uint8_t kMinorDominant = 6;
    static constexpr uint8_t kDoubleSubdominant = 7;
    static constexpr uint8_t kDoubleDominant = 8;
    static constexpr uint8_t kNotConvertible = 66; ///< conversion result without a function-theory form

    // Alteration codes of alt1 and alt2.
    static constexpr uint8_t kLowered = 0;
    static constexpr uint8_t kNatural = 1;
    static constexpr uint8_t kRaised = 2;

    /// An empty symbol in C major with every byte 0 (alt1 and alt2 included).
    CFunktionStandard() { CFunktionStandard::Clear(); }
    /// A copy with the annotation; the layout position is copied too.
    CFunktionStandard(const CFunktionStandard& other) : CAbstractFunktion() { CopyFrom(other, true); }

    std::unique_ptr<CAbstractFunktion> Clone(bool withText) const override {
        return MakeCopy(*this, withText);
    }
    using CAbstractFunktion::CopyFrom;
    /// Copies the nine bytes, then the common part.
    void CopyFrom(const CFunktionStandard& other, bool withText);
    FunktionKind GetKind() const override { return FunktionKind::Standard; }
    std::unique_ptr<XMLNode> WriteXML() const override;
    /// Fills the fields from a "function" element (FunktionXml.cpp); false when a required child is
    /// missing or the key index lies outside 0-29.
    bool ReadXML(const XMLNode& element);

    bool IsEmpty() const override { return function_type == kEmpty; }
    void Clear() override;

    uint8_t function_type = kEmpty; ///< 1-6 T S D t s d, 7 SS, 8 DD, 66 not convertible
    uint8_t parallel = 0;           ///< 0 none, 1 P, 2 p, 3 G, 4 g
    uint8_t inter = 0;              ///< function this one is the secondary function of, 1-5; above 5 none
    uint8_t bass = 0;               ///< chord degree in the bass, 0 root position
    uint8_t z1 = 0;                 ///< first added or altered chord degree, written above z2
    uint8_t alt1 = 0;               ///< alteration code of z1
    uint8_t z2 = 0;                 ///< second added or altered chord degree
    uint8_t alt2 = 0;               ///< alteration code of z2
    uint8_t shortened = 0;          ///< 1 when the root is omitted (D, d and DD only)
};
