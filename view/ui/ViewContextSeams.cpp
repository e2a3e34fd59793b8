// What the context commands of the score view take from other parts of the view: the layout point and
// the element under the mouse, and the compose commands the local voice-leading correction runs.
// SEAM: the mouse input and the compose commands are built beside these commands; until they are
// merged the bodies below stand in for them.
#include "view/ui/CVarnelView.h"

void CVarnelView::OnRButtonUp(QPoint /*client*/) {
    // SEAM (mouse input): PointToLayout(client) gives the system, x and y for OnRButtonUpAt.
}

std::pair<int, int> CVarnelView::FindContextNote(int /*y*/, int /*system*/, int /*x*/) const {
    // SEAM (mouse input): FindNearestNote.
    return {-1, -1};
}

void CVarnelView::RealiseChordsOnMarking() {
    // SEAM (compose commands): OnAussetzen on the marking.
}

void CVarnelView::ExamineVoiceLeadingWithoutDialog() {
    // SEAM (compose commands): OnStimmfuehrungsanalyse without its dialog.
}
