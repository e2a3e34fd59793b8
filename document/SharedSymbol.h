// A harmony symbol of the score's row, shared with undo snapshots until it is changed.
#pragma once

#include "harmony/symbols/CAbstractFunktion.h"

#include <memory>
#include <utility>

/// Holds one symbol of the document's row. Copies of a handle (an undo snapshot's row) share the
/// symbol; reading through a const handle never copies, and the first access through a non-const
/// handle gives this handle a copy of its own when the symbol is shared, so that a change never
/// reaches a snapshot. A snapshot of the row then costs a pointer per symbol instead of a clone.
///
/// Never null once set. A mutable pointer or reference is good until the handle is copied again.
class SharedSymbol {
public:
    SharedSymbol() = default;
    SharedSymbol(std::unique_ptr<CAbstractFunktion> symbol) : symbol_(std::move(symbol)) {}
    SharedSymbol& operator=(std::unique_ptr<CAbstractFunktion> symbol) {
        symbol_ = std::move(symbol);
        return *this;
    }

    const CAbstractFunktion* get() const { return symbol_.get(); }
    const CAbstractFunktion* operator->() const { return symbol_.get(); }
    const CAbstractFunktion& operator*() const { return *symbol_; }

    CAbstractFunktion* get() { return Own(); }
    CAbstractFunktion* operator->() { return Own(); }
    CAbstractFunktion& operator*() { return *Own(); }

private:
    CAbstractFunktion* Own() {
        if (symbol_.use_count() > 1) {
            symbol_ = symbol_->Clone(true);
        }
        return symbol_.get();
    }

    std::shared_ptr<CAbstractFunktion> symbol_;
};
