// The program's instruments dialog and playing-in window for the score view's commands.
#pragma once

#include "view/ui/ViewDialogs.h"

class CEinspielen;

/// What the score views open of exchange/ui: the instruments dialog (run through the view's modal seam)
/// and the playing-in window with its voice question, through the main window's `CEinspielen`. The main
/// window owns one and gives it to every score view it makes.
class ScoreViewDialogs final : public ViewDialogs {
public:
    explicit ScoreViewDialogs(CEinspielen& einspielen) : einspielen_(einspielen) {}

    bool EditInstruments(CVarnelView& view, std::array<TuneVoiceSettings, 4>& records,
                         std::array<int, 4>& volumes) override;
    void OpenPlayingIn(CVarnelView& view) override;

private:
    CEinspielen& einspielen_;
};
