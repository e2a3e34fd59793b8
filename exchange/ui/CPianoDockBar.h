// The dockable pane of the main window that holds the on-screen piano.
#pragma once

#include "exchange/ui/CPianoWnd.h"

#include <QDockWidget>

/// The pane "Mouse piano": owns its piano window, which always fills it. The main window adds it to a
/// dock area and shows or hides it with its toggle action (the piano itself cannot be closed).
class CPianoDockBar final : public QDockWidget {
public:
    /// The piano sends its notes to `target`, which must outlive the pane.
    explicit CPianoDockBar(PianoTarget& target, QWidget* parent = nullptr);

    CPianoWnd* Piano() const { return piano_; }

private:
    CPianoWnd* piano_;
};
