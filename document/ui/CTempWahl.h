// The tempo dialog: the quarter note's length in milliseconds, set with a slider or typed as
// milliseconds or as quarters per minute.
#pragma once

#include "model/ui/DialogSupport.h"

class QLineEdit;
class QSlider;

/// Dialog 138 "Tempo". The caller sets `tempo` (milliseconds per quarter), runs the dialog and reads
/// `tempo` after OK. The slider, the milliseconds edit and the per-minute edit follow each other;
/// every value read from them is limited to 200-2000 ms. When the dialog closes, the number standing
/// in the milliseconds edit is the result, also when it was just typed and the edit still has the
/// focus.
class CTempWahl : public HelpDialog {
public:
    static constexpr int kDialogId = 138;
    static constexpr int kIdSlider = 200;
    static constexpr int kIdMilliseconds = 275;
    static constexpr int kIdPerMinute = 276;
    static constexpr int kFastest = 200;
    static constexpr int kSlowest = 2000;

    explicit CTempWahl(QWidget* parent = nullptr);

    /// Milliseconds per quarter note; 500 after construction.
    int tempo = 500;

    /// The tempo limited to 200-2000 ms.
    static int Limit(int milliseconds);

    void done(int result) override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnMillisecondsLeft();
    void OnPerMinuteLeft();
    void OnSliderMoved(int position);
    /// Both edits and the slider show the tempo.
    void ShowTempo();

    QSlider* slider_;
    QLineEdit* milliseconds_;
    QLineEdit* perMinute_;
    bool initialised_ = false;
};
