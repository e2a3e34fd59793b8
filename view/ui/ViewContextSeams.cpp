// What the local voice-leading correction of the score view takes from the compose commands.
// SEAM: the compose commands of the view are built beside these commands; until they are merged the
// bodies below stand in for them.
#include "view/ui/CVarnelView.h"

void CVarnelView::RealiseChordsOnMarking() {
    // SEAM (compose commands): OnAussetzen on the marking.
}

void CVarnelView::ExamineVoiceLeadingWithoutDialog() {
    // SEAM (compose commands): OnStimmfuehrungsanalyse without its dialog.
}
