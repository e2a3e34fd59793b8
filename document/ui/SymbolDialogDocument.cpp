// The symbol dialogs and the document: filling each dialog's fields from a symbol, storing them back,
// and the dialog of a display mode.
#include "document/CVarnelDoc.h"
#include "document/ui/CFunktDlg.h"
#include "document/ui/CGeneralbassDlg.h"
#include "document/ui/CJazzBezeichnungDlg.h"
#include "document/ui/CRomanDlg.h"
#include "document/ui/CStufenDlg.h"
#include "harmony/conversions/SymbolFields.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"

// Connects the symbol dialogs with the document. MakeSymbolDialog picks the dialog class for a
// display mode, with the function dialog for modes that have no case of their own. Loading first
// takes the symbol's key from the document, then asks for the symbol in the dialog's own notation
// under that key; a symbol without a form in that notation leaves the fields empty. Storing hands
// the fields back together with the key the caller passes.
std::unique_ptr<CAllgFunktionDlg> MakeSymbolDialog(int displayMode, CVarnelDoc* document, QWidget* parent) {
    switch (displayMode) {
    case CVarnelDoc::kRomanNumerals:
        return std::make_unique<CRomanDlg>(document, parent);
    case CVarnelDoc::kChordDegrees:
        return std::make_unique<CStufenDlg>(document, parent);
    case CVarnelDoc::kJazz:
        return std::make_unique<CJazzBezeichnungDlg>(document, parent);
    case CVarnelDoc::kFiguredBass:
        return std::make_unique<CGeneralbassDlg>(document, parent);
    default:
        return std::make_unique<CFunktDlg>(document, parent);
    }
}

// ---- function theory ----

void CFunktDlg::LoadSymbol(int n) {
    // The key is read first because the conversion needs it. It stays set when the symbol turns
    // out not to be convertible, since LoadEmpty resets only the fields.
    key = GetDocument()->GetFunktionKey(n);
    CFunktionStandard symbol;
    GetDocument()->GetFunktionAsStandard(n, key, symbol);
    if (symbol.function_type == CFunktionStandard::kNotConvertible) {
        LoadEmpty();
        return;
    }
    fields = ToFunktionFields(symbol);
}

void CFunktDlg::LoadEmpty() {
    fields = FunktionFields{};
}

void CFunktDlg::StoreSymbol(int n, const std::optional<Tonart>& symbolKey) {
    GetDocument()->SetFunktionStandard(n, symbolKey, fields.function_type, fields.parallel, fields.inter,
                                       fields.bass, fields.z1, fields.alt1, fields.z2, fields.alt2,
                                       fields.shortened);
}

// ---- roman numerals ----

void CRomanDlg::LoadSymbol(int n) {
    key = GetDocument()->GetFunktionKey(n);
    GetDocument()->GetFunktionAsRoman(n, key, fields);
    // The document writes straight into the fields, so the marker arrives there too. Without the
    // reset, StoreSymbol would hand kNotConvertible back as a degree.
    if (fields.degree == RomanFields::kNotConvertible) {
        LoadEmpty();
    }
}

void CRomanDlg::LoadEmpty() {
    fields = RomanFields{};
}

void CRomanDlg::StoreSymbol(int n, const std::optional<Tonart>& symbolKey) {
    GetDocument()->SetFunktionAsRoman(n, symbolKey, fields);
}

// ---- chord degrees ----

void CStufenDlg::LoadSymbol(int n) {
    key = GetDocument()->GetFunktionKey(n);
    GetDocument()->GetFunktionAsStufen(n, key, fields);
    if (fields.degree == StufenFields::kNotConvertible) {
        LoadEmpty();
    }
}

void CStufenDlg::LoadEmpty() {
    fields = StufenFields{};
}

void CStufenDlg::StoreSymbol(int n, const std::optional<Tonart>& symbolKey) {
    GetDocument()->SetFunktionAsStufen(n, symbolKey, fields);
}

// ---- jazz ----

void CJazzBezeichnungDlg::LoadSymbol(int n) {
    key = GetDocument()->GetFunktionKey(n);
    CFunktionJazz symbol;
    GetDocument()->GetFunktionAsJazz(n, key, symbol);
    // The marker is tested on the local symbol, before the conversion to fields, so the dialog's
    // fields do not receive it.
    if (symbol.jazz_base == CFunktionJazz::kNotConvertible) {
        LoadEmpty();
        return;
    }
    fields = ToJazzFields(symbol);
}

void CJazzBezeichnungDlg::LoadEmpty() {
    fields = JazzFields{};
}

void CJazzBezeichnungDlg::StoreSymbol(int n, const std::optional<Tonart>& symbolKey) {
    GetDocument()->SetFunktionJazz(n, symbolKey, fields.jazz_base, fields.jazz_base_shift, fields.jazz_info1,
                                   fields.jazz_info2, fields.jazz_bass, fields.jazz_bass_shift);
}

// ---- figured bass ----

void CGeneralbassDlg::LoadSymbol(int n) {
    key = GetDocument()->GetFunktionKey(n);
    CFunktionGeneralbass symbol;
    GetDocument()->GetFunktionAsGeneralbass(n, key, symbol);
    // Here the marker is a first figure of "!". An empty list counts as a symbol without figures
    // and is loaded as such; it has to be tested first, because front() needs an element.
    if (!symbol.figures.empty() && symbol.figures.front() == "!") {
        LoadEmpty();
        return;
    }
    chordFlag = symbol.bass_isakkord;
    anticipation = symbol.bass_isvorrausnahme;
    figures = symbol.figures;
}

void CGeneralbassDlg::LoadEmpty() {
    // This dialog keeps three separate members instead of one struct, so a further one has to be
    // added here as well as in LoadSymbol and StoreSymbol.
    chordFlag = 0;
    anticipation = 0;
    figures.clear();
}

void CGeneralbassDlg::StoreSymbol(int n, const std::optional<Tonart>& symbolKey) {
    GetDocument()->SetFunktionGeneralbass(n, symbolKey, chordFlag, anticipation, figures);
}
