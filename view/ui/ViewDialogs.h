// The windows of the exchange folder that the score view's instruments and playing-in commands open.
#pragma once

#include "model/sound/TuneRecords.h"

#include <array>

class CVarnelView;

/// The score view's way to the instruments dialog and the rhythmic playing-in window, which live in
/// exchange/ui, a window folder that links the view and so cannot be linked by it. The main window
/// gives each view the program's (shell/ui/ScoreViewDialogs); a view without them opens nothing. Tests
/// give scripted ones. The view's other dialogs are its own and run through its modal seam.
class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;

    /// The instruments dialog on the four voices' sound records and volumes, run through the view's
    /// modal seam; true after OK (the arguments then hold what was chosen).
    virtual bool EditInstruments(CVarnelView& view, std::array<TuneVoiceSettings, 4>& records,
                                 std::array<int, 4>& volumes) = 0;
    /// The rhythmic playing-in's opening: the voice question, then the playing-in window and the
    /// recording at the view's cursor.
    virtual void OpenPlayingIn(CVarnelView& view) = 0;

protected:
    ViewDialogs() = default;
    ViewDialogs(const ViewDialogs&) = default;
    ViewDialogs& operator=(const ViewDialogs&) = default;
};
