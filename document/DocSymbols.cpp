// The score document's row of harmony symbols: storing, reading, inserting and deleting symbols, and
// their annotations.
#include "document/CVarnelDoc.h"
#include "document/DocumentView.h"
#include "harmony/conversions/SymbolFields.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

/// A default-constructed symbol of the given kind: the filler the row grows by when a symbol is set
/// past its end.
std::unique_ptr<CAbstractFunktion> MakeFiller(FunktionKind kind) {
    switch (kind) {
    case FunktionKind::Jazz:
        return std::make_unique<CFunktionJazz>();
    case FunktionKind::Generalbass:
        return std::make_unique<CFunktionGeneralbass>();
    // Standard leaves the switch for the final return, so a kind that matches no case still yields
    // a symbol instead of a null pointer.
    case FunktionKind::Standard:
        break;
    }
    return std::make_unique<CFunktionStandard>();
}

/// The empty function-theory symbol as the document makes it: every byte 0 but both alteration codes
/// natural. (A default-constructed symbol has them 0.)
void MakeEmptyStandard(CFunktionStandard& fields) {
    // Clear has to come first, as it would wipe the two alteration codes set after it.
    fields.Clear();
    fields.alt1 = CFunktionStandard::kNatural;
    fields.alt2 = CFunktionStandard::kNatural;
}

/// Symbol n of the row for the getters: null outside the row; otherwise its key goes to `key`.
const CAbstractFunktion* SymbolToRead(const std::vector<SharedSymbol>& row, int n, Tonart& key) {
    if (n < 0 || n >= static_cast<int>(row.size())) {
        return nullptr;
    }
    // The row keeps ownership: the pointer is for reading at once, not for holding across a change
    // of the row.
    const CAbstractFunktion* symbol = row[static_cast<std::size_t>(n)].get();
    // The key is handed out even for an empty symbol, whereas an n outside the row leaves the
    // caller's key as it was.
    key = symbol->key;
    return symbol;
}

} // namespace

// Adds to the end without an undo step, a modified flag, a limit check or an inherited key, so the
// symbol must arrive complete. Null is dropped because the other methods dereference every entry
// of the row unchecked.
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

// ---- Storing ----

void CVarnelDoc::StoreFunktion(int n, const std::optional<Tonart>& key,
                               std::unique_ptr<CAbstractFunktion> symbol) {
    // Position kMaxFunktionen itself is still accepted, so the row can reach kMaxFunktionen + 1
    // symbols. A refusal happens before anything is touched; FillFunktionenUpTo recognises it by
    // the unchanged count and stops looping.
    if (n > kMaxFunktionen) {
        return;
    }
    // The undo step is taken before the first change, so that it holds the row as it was.
    PushUndo(kUndoChordDescription);
    n = std::max(n, 0);
    // Without a key of its own the symbol continues the one before it. GetFunktionKey clamps its
    // argument: for n = 0 it is asked for -1 and gives the document's key, and for n past the end
    // it gives the last symbol's key.
    symbol->key = key.has_value() ? *key : GetFunktionKey(n - 1);
    SetModifiedFlag(true);
    ClearFunktionAnnotations();
    if (n < GetFunktionCount()) {
        // The entry is replaced rather than written into, so an old symbol shared with the undo
        // history keeps its content.
        funktionen_[static_cast<std::size_t>(n)] = std::move(symbol);
        return;
    }
    // With 3 symbols and n = 6, fillers go to 3, 4 and 5, and the new symbol then lands at index
    // 6.
    while (GetFunktionCount() < n) {
        std::unique_ptr<CAbstractFunktion> filler = MakeFiller(symbol->GetKind());
        // Fillers take the new symbol's key, so a key change shows before the first filler and not
        // between the fillers and the symbol.
        filler->key = symbol->key;
        funktionen_.push_back(std::move(filler));
    }
    funktionen_.push_back(std::move(symbol));
}

void CVarnelDoc::SetFunktionStandard(int n, const std::optional<Tonart>& key, int function_type, int parallel,
                                     int inter, int bass, int z1, int alt1, int z2, int alt2, int shortened) {
    auto symbol = std::make_unique<CFunktionStandard>();
    // For an empty symbol the other arguments are ignored: callers such as FollowKeyChange pass
    // zeros and still get natural alteration codes.
    if (function_type == CFunktionStandard::kEmpty) {
        MakeEmptyStandard(*symbol);
    } else {
        // The casts keep only the low eight bits, so values must lie within 0 to 255; 256 would be
        // stored as 0.
        symbol->function_type = static_cast<uint8_t>(function_type);
        symbol->parallel = static_cast<uint8_t>(parallel);
        symbol->inter = static_cast<uint8_t>(inter);
        symbol->bass = static_cast<uint8_t>(bass);
        symbol->z1 = static_cast<uint8_t>(z1);
        symbol->alt1 = static_cast<uint8_t>(alt1);
        symbol->z2 = static_cast<uint8_t>(z2);
        symbol->alt2 = static_cast<uint8_t>(alt2);
        symbol->shortened = static_cast<uint8_t>(shortened);
    }
    StoreFunktion(n, key, std::move(symbol));
}

void CVarnelDoc::SetFunktionJazz(int n, const std::optional<Tonart>& key, int jazz_base, int jazz_base_shift,
                                 const std::string& jazz_info1, const std::string& jazz_info2, int jazz_bass,
                                 int jazz_bass_shift) {
    auto symbol = std::make_unique<CFunktionJazz>();
    // These fields are signed bytes, so unlike the function-theory fields they can hold negative
    // values.
    symbol->jazz_base = static_cast<int8_t>(jazz_base);
    symbol->jazz_base_shift = static_cast<int8_t>(jazz_base_shift);
    symbol->jazz_bass_shift = static_cast<int8_t>(jazz_bass_shift);
    // An empty chord name keeps its shifts but carries no suffix and no bass.
    if (jazz_base != CFunktionJazz::kEmpty) {
        symbol->jazz_info1 = jazz_info1;
        symbol->jazz_info2 = jazz_info2;
        symbol->jazz_bass = static_cast<int8_t>(jazz_bass);
    }
    StoreFunktion(n, key, std::move(symbol));
}

void CVarnelDoc::SetFunktionGeneralbass(int n, const std::optional<Tonart>& key, int bass_isakkord,
                                        int bass_isvorrausnahme, const std::vector<std::string>& figures) {
    auto symbol = std::make_unique<CFunktionGeneralbass>();
    symbol->bass_isakkord = static_cast<uint8_t>(bass_isakkord);
    symbol->bass_isvorrausnahme = static_cast<uint8_t>(bass_isvorrausnahme);
    symbol->figures = figures;
    StoreFunktion(n, key, std::move(symbol));
}

// ---- Reading ----
// A symbol of another kind is converted (DocConversions.cpp); the defaults stand when it is empty.

void CVarnelDoc::GetFunktionAsStandard(int n, Tonart& key, CFunktionStandard& fields) const {
    // Filling in the defaults first means that each early return below leaves a complete empty
    // symbol in fields, with nothing left over from the caller.
    MakeEmptyStandard(fields);
    const CAbstractFunktion* symbol = SymbolToRead(funktionen_.Items(), n, key);
    if (symbol == nullptr || symbol->IsEmpty()) {
        return;
    }
    if (symbol->GetKind() == FunktionKind::Standard) {
        // The kind test above is what makes the static_cast valid.
        StoreFunktionFields(ToFunktionFields(static_cast<const CFunktionStandard&>(*symbol)), fields);
        return;
    }
    ConvertToStandard(n, *symbol, fields);
}

void CVarnelDoc::GetFunktionAsJazz(int n, Tonart& key, CFunktionJazz& fields) const {
    fields.Clear();
    const CAbstractFunktion* symbol = SymbolToRead(funktionen_.Items(), n, key);
    if (symbol == nullptr || symbol->IsEmpty()) {
        return;
    }
    if (symbol->GetKind() == FunktionKind::Jazz) {
        StoreJazzFields(ToJazzFields(static_cast<const CFunktionJazz&>(*symbol)), fields);
        return;
    }
    ConvertToJazz(n, *symbol, fields);
}

void CVarnelDoc::GetFunktionAsGeneralbass(int n, Tonart& key, CFunktionGeneralbass& fields) const {
    fields.Clear();
    const CAbstractFunktion* symbol = SymbolToRead(funktionen_.Items(), n, key);
    // Emptiness is not tested here, unlike in the other two getters: a figured-bass symbol is
    // copied as it stands, empty or not.
    if (symbol == nullptr) {
        return;
    }
    if (symbol->GetKind() == FunktionKind::Generalbass) {
        const auto& figured = static_cast<const CFunktionGeneralbass&>(*symbol);
        fields.bass_isakkord = figured.bass_isakkord;
        fields.bass_isvorrausnahme = figured.bass_isvorrausnahme;
        fields.figures = figured.figures;
        return;
    }
    // An empty function-theory or jazz symbol is converted like any other.
    ConvertToGeneralbass(n, *symbol, fields);
}

bool CVarnelDoc::IsFunktionJazz(int n) const {
    // The range test must stay in front, as it keeps the index from being evaluated for an n
    // outside the row; such an n simply gives false.
    return n >= 0 && n < GetFunktionCount() &&
           funktionen_[static_cast<std::size_t>(n)]->GetKind() == FunktionKind::Jazz;
}

bool CVarnelDoc::IsFunktionGeneralbass(int n) const {
    return n >= 0 && n < GetFunktionCount() &&
           funktionen_[static_cast<std::size_t>(n)]->GetKind() == FunktionKind::Generalbass;
}

// ---- Insertion and deletion ----

void CVarnelDoc::InsertFunktion(int n) {
    // A full row (kMaxFunktionen + 1 symbols) takes no more, wherever the insertion would go.
    if (n < 0 || n > kMaxFunktionen || GetFunktionCount() > kMaxFunktionen) {
        return;
    }
    PushUndo(kUndoChordDescription);
    SetModifiedFlag(true);
    ClearFunktionAnnotations();
    // A position past the end becomes an append without fillers, unlike in StoreFunktion: with 4
    // symbols, n = 9 inserts at index 4.
    n = std::min(n, GetFunktionCount());
    // The new symbol takes the key before it, so inserting never creates a key change in front of
    // it; SetModulationAt sets the new key afterwards.
    funktionen_.insert(funktionen_.begin() + n, SharedSymbol(MakeEmptyFunktion(GetFunktionKey(n - 1))));
}

// The result is a function-theory symbol whatever the display mode or the kind of its neighbours.
std::unique_ptr<CAbstractFunktion> CVarnelDoc::MakeEmptyFunktion(const Tonart& key) {
    auto symbol = std::make_unique<CFunktionStandard>();
    MakeEmptyStandard(*symbol);
    symbol->key = key;
    return symbol;
}

void CVarnelDoc::DeleteFunktion(int n) {
    if (n < 0 || n >= GetFunktionCount()) {
        return;
    }
    PushUndo(kUndoChordDescriptionDelete);
    SetModifiedFlag(true);
    // Annotations go before the erase because their tooltips are numbered by position, and the
    // erase moves each later symbol down by one. That shift is also why TrimFunktionen deletes
    // from the end backwards.
    ClearFunktionAnnotations();
    funktionen_.erase(funktionen_.begin() + n);
}

// ---- Annotations ----

void CVarnelDoc::SetFunktionAnnotation(int first, int last, const std::string& text, uint32_t colour,
                                       int kind) {
    // Both ends are clamped to the row, so a range that lies outside it, or has first after last,
    // marks no symbol.
    const int end = std::min(last, GetFunktionCount() - 1);
    for (int n = std::max(first, 0); n <= end; ++n) {
        CAbstractFunktion& symbol = *funktionen_.MarkAt(static_cast<std::size_t>(n));
        symbol.SetText(text);
        symbol.SetInfo(kind);
        symbol.SetHighlight(colour);
    }
    // The kind also serves as the flag for ClearFunktionAnnotations, which returns at once while
    // it is 0. One value covers the whole row, so the latest call decides it.
    funktionAnnotationKind_ = kind;
    funktionAnnotationsPresent_ = 0;
}

void CVarnelDoc::ClearFunktionAnnotations() {
    // Storing, inserting, deleting and key changes all call this method, so a row without
    // annotations must cost no scan.
    if (funktionAnnotationKind_ == 0) {
        return;
    }
    for (int n = 0; n < GetFunktionCount(); ++n) {
        // Symbols without an annotation or highlight are not written: they stay shared with the undo
        // history. The layout pass reads no annotation, so none of this is a change for it.
        const CAbstractFunktion& current = *std::as_const(funktionen_)[static_cast<std::size_t>(n)];
        if (current.GetText().empty() && !current.HasHighlight()) {
            continue;
        }
        CAbstractFunktion& symbol = *funktionen_.MarkAt(static_cast<std::size_t>(n));
        if (!symbol.GetText().empty()) {
            for (DocumentView* view : views_) {
                // Tooltip numbers start at 1: the symbol at index 0 has tool 1.
                view->DelTool(TooltipKind::kSymbol, n + 1);
            }
            symbol.SetText("");
            symbol.SetInfo(0);
        }
        // This stands outside the text test because a symbol with a highlight but no text gets
        // here too.
        symbol.ClearHighlight();
    }
    funktionAnnotationKind_ = 0;
    funktionAnnotationsPresent_ = 0;
}

void CVarnelDoc::GetFunktionAnnotation(int n, std::string& text, uint32_t* colour, int* kind) const {
    // Outside the row only the text is reset; colour and kind keep what the caller put there.
    if (n < 0 || n >= GetFunktionCount()) {
        text.clear();
        return;
    }
    const CAbstractFunktion& symbol = *funktionen_[static_cast<std::size_t>(n)];
    text = symbol.GetText();
    if (kind != nullptr) {
        *kind = symbol.GetInfo();
    }
    // A symbol without a highlight leaves the colour untouched, so the caller has to preset it to
    // tell the two cases apart. Null is accepted for either pointer.
    if (colour != nullptr && symbol.HasHighlight()) {
        *colour = symbol.GetHighlight();
    }
}
