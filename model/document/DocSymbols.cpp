// The score document's row of harmony symbols: ownership, annotations and kind queries.
#include "model/document/CVarnelDoc.h"
#include "model/document/DocumentView.h"

// Appends harmony symbols to an owning list and refuses null, so the loops that query their kind
// or clear their annotations dereference entries without a test.
void CVarnelDoc::AppendFunktion(std::unique_ptr<CAbstractFunktion> symbol) {
    if (symbol != nullptr) {
        funktionen_.push_back(std::move(symbol));
    }
}

bool CVarnelDoc::HasGeneralbassFunktion() const {
    for (const auto& symbol : funktionen_) {
        if (symbol->GetKind() == FunktionKind::Generalbass) {
            return true;
        }
    }
    return false;
}

void CVarnelDoc::ClearFunktionAnnotations() {
    // A zero kind skips the whole pass, highlights included.
    if (funktionAnnotationKind_ == 0) {
        return;
    }
    for (int n = 0; n < GetFunktionCount(); ++n) {
        CAbstractFunktion& symbol = *funktionen_[static_cast<std::size_t>(n)];
        if (!symbol.GetText().empty()) {
            // Views number tools from 1, so symbol 0 is removed as tool 1. Symbols without text
            // only lose their highlight.
            for (DocumentView* view : views_) {
                view->DelTool(n + 1);
            }
            symbol.SetText("");
            symbol.SetInfo(0);
        }
        symbol.ClearHighlight();
    }
    funktionAnnotationKind_ = 0;
    funktionAnnotationsPresent_ = 0;
}
