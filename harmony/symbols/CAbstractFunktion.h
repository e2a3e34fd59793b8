// The common base of the harmony symbols shown in the row under the bass staff.
#pragma once

#include "model/score/CGeoObject.h"
#include "model/values/Tonart.h"
#include "model/xml/XMLNode.h"

#include <cstdint>
#include <memory>
#include <string>

/// The stored kinds of harmony symbol, as returned by `CAbstractFunktion::GetKind`.
enum class FunktionKind : int { Standard = 0, Jazz = 1, Generalbass = 2 };

/// What every harmony symbol has: the key in force at it, its drawing row, and a transient annotation
/// (tooltip text, who attached it, highlight). The document's symbol row owns the symbols; symbols are
/// copied only through `Clone` or between objects of one kind, so copy assignment is not offered.
class CAbstractFunktion : public CGeoObject {
public:
    static constexpr uint32_t kDefaultHighlightColour = 0xFF000000; ///< opaque black, ARGB

    // Who attached the annotation.
    static constexpr int kInfoNone = 0;
    static constexpr int kInfoCadence = 1;      ///< a cadence mark
    static constexpr int kInfoVoiceLeading = 2; ///< a note of the voice-leading analysis

    CAbstractFunktion(const CAbstractFunktion&) = delete;
    CAbstractFunktion& operator=(const CAbstractFunktion&) = delete;
    ~CAbstractFunktion() override = default;

    /// A new symbol of the same class holding a copy of this one; without text the annotation,
    /// its kind and the highlight flag are dropped.
    virtual std::unique_ptr<CAbstractFunktion> Clone(bool withText) const = 0;
    /// Copies the key and level, with text also the annotation fields (without text they are
    /// emptied, the highlight colour value stays), and last the layout position.
    virtual void CopyFrom(const CAbstractFunktion& other, bool withText);
    virtual FunktionKind GetKind() const = 0;
    /// A new "function" element holding the symbol's saved fields (FunktionXml.cpp); the caller owns it.
    virtual std::unique_ptr<XMLNode> WriteXML() const = 0;

    virtual bool IsEmpty() const = 0;
    /// Empties the symbol's own fields; key, level and annotation stay.
    virtual void Clear() = 0;

    virtual void SetText(const std::string& text);
    virtual std::string GetText() const;
    /// Turns the highlight on in the given ARGB colour.
    virtual void SetHighlight(uint32_t colour);
    /// The stored highlight colour; meaningful only while `HasHighlight` is true.
    virtual uint32_t GetHighlight() const;
    virtual void ClearHighlight();
    bool HasHighlight() const { return highlight != 0; }
    virtual void SetInfo(int kind);
    virtual int GetInfo() const;

    Tonart key;        ///< key in force at this symbol; a modulation is a change between neighbours
    uint8_t level = 0; ///< drawing row 0 or 1, chosen while the row is laid out

protected:
    CAbstractFunktion() = default;

    /// The body of every `Clone`: a default symbol of the source's class made a copy of it.
    template <class Kind>
    static std::unique_ptr<CAbstractFunktion> MakeCopy(const Kind& source, bool withText) {
        auto copy = std::make_unique<Kind>();
        copy->CopyFrom(source, withText);
        return copy;
    }

private:
    std::string annotationText;
    uint8_t highlight = 0;
    uint32_t highlightColour = kDefaultHighlightColour;
    int annotationKind = kInfoNone;
};
