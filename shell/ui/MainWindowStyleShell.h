// The main window as the style windows see it.
#pragma once

#include "compose/ui/styles/StyleWindowServices.h"

class MainFrameWindow;

/// The active score window's document and the toolbar's style box of the main window (none: no
/// document, and the box is not refilled). Observes the window, which may be replaced or go.
class MainWindowStyleShell final : public StyleWindowShell {
public:
    explicit MainWindowStyleShell(MainFrameWindow* window = nullptr) : window_(window) {}
    void SetWindow(MainFrameWindow* window) { window_ = window; }

    CVarnelDoc* ActiveDocument() override;
    void RefillStyleBox() override;

private:
    MainFrameWindow* window_;
};
