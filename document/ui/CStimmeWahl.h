// The question which voice a rhythmic playing-in goes to.
#pragma once

#include "model/ui/DialogSupport.h"

/// Dialog 137: four radio buttons, soprano to bass. The caller presets `voice`, runs the dialog and
/// reads `voice` after OK. The caption is "Playing in".
class CStimmeWahl : public HelpDialog {
public:
    static constexpr int kDialogId = 137;
    static constexpr int kIdFirstVoice = 155;
    static constexpr int kCaptionId = 32861;

    explicit CStimmeWahl(QWidget* parent = nullptr);

    /// 0 soprano, 1 alto, 2 tenor, 3 bass; 0 after construction. A preset outside 0-3 opens as
    /// soprano, so OK always gives a voice.
    int voice = 0;

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    RadioGroup voices_;
};
