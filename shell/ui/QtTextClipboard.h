// The system clipboard for the core's plain-text copies.
#pragma once

#include "model/app/TextClipboard.h"

/// Puts text on the system clipboard through QClipboard, always from the user-interface thread.
class QtTextClipboard final : public TextClipboard {
public:
    void SetText(const std::string& text) override;
};
