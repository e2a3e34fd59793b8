// Copying and the annotation of harmony symbols.
#include "harmony/symbols/CAbstractFunktion.h"

// Every kind's own CopyFrom ends here after copying its fields, so Clone and the copy constructors
// share one path for key, annotation and position.
void CAbstractFunktion::CopyFrom(const CAbstractFunktion& other, bool withText) {
    key = other.key;
    level = other.level;
    if (withText) {
        annotationText = other.annotationText;
        annotationKind = other.annotationKind;
        highlight = other.highlight;
        highlightColour = other.highlightColour;
    } else {
        // This empties the target, so a symbol copied onto itself without text loses its
        // annotation.
        annotationText.clear();
        annotationKind = kInfoNone;
        highlight = 0;
    }
    Assign(other);
}

void CAbstractFunktion::SetText(const std::string& text) {
    annotationText = text;
}

std::string CAbstractFunktion::GetText() const {
    return annotationText;
}

void CAbstractFunktion::SetHighlight(uint32_t colour) {
    highlight = 1;
    highlightColour = colour;
}

uint32_t CAbstractFunktion::GetHighlight() const {
    return highlightColour;
}

// Only the flag drops: after SetHighlight(0xFFFF0000) and this call, GetHighlight still returns
// 0xFFFF0000.
void CAbstractFunktion::ClearHighlight() {
    highlight = 0;
}

void CAbstractFunktion::SetInfo(int kind) {
    annotationKind = kind;
}

int CAbstractFunktion::GetInfo() const {
    return annotationKind;
}
