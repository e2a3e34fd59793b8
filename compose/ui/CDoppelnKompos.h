// The dialog of "Double voice": range, the voice to double, the doubling voice and the interval.
#pragma once

#include "model/ui/ComposeDialogSupport.h"

class QComboBox;

/// The modal dialog "Duplicate voice" (8065). A plain editor of its public fields, read back after OK.
/// The "Duplicated voice" list names the three voices other than the checked melody voice, in voice
/// order, and is refilled (its first entry selected) whenever a melody radio is clicked.
class CDoppelnKompos : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8065;
    static constexpr int kIdDoubledVoice = 427;
    static constexpr int kIdInterval = 367;

    explicit CDoppelnKompos(QWidget* parent = nullptr);

    int section = 0;      ///< 0 all, 1 current phrase, 2 marked section
    int melodyVoice = 0;  ///< the voice to double, 0-3
    int doubledVoice = 0; ///< entry of the "Duplicated voice" list
    int interval = 1;     ///< entry of the "Interval" list: "Second" 0 .. "Octave" 6

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void RefillDoubledVoices();

    RadioGroup ranges_;
    RadioGroup voices_;
    QComboBox* doubled_;
    QComboBox* intervals_;
};
