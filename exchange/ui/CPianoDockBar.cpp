// The dockable pane that holds the on-screen piano.
#include "exchange/ui/CPianoDockBar.h"

CPianoDockBar::CPianoDockBar(PianoTarget& target, QWidget* parent)
    : QDockWidget(QStringLiteral("Mouse piano"), parent), piano_(new CPianoWnd(target, this)) {
    setObjectName(QStringLiteral("pianoPane"));
    setWidget(piano_);
}
