// The program's dialogs for the score view's document-level and playing-in commands.
#pragma once

#include "view/ui/ViewDialogs.h"

class CEinspielen;

/// What the score views open through their dialog seam: the document options sheet, the instruments,
/// tempo and parallels dialogs, and the playing-in window with its voice question. The main window
/// owns one and gives it to every score view it makes; the playing-in window is the main window's.
class ScoreViewDialogs final : public ViewDialogs {
public:
    explicit ScoreViewDialogs(CEinspielen& einspielen) : einspielen_(einspielen) {}

    bool EditDocumentOptions(CVarnelDoc& doc, int page, QWidget* parent) override;
    bool EditInstruments(std::array<TuneVoiceSettings, 4>& records, std::array<int, 4>& volumes,
                         QWidget* parent) override;
    bool EditTempo(int& tempo, QWidget* parent) override;
    bool EditParallels(int& option, QWidget* parent) override;
    void OpenPlayingIn(CVarnelView& view) override;

private:
    CEinspielen& einspielen_;
};
