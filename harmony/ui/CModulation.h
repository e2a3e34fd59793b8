// The choice of a key out of thirty for a modulation.
#pragma once

#include "model/ui/DialogSupport.h"
#include "model/values/Tonart.h"

/// Dialog 132 "Modulation": thirty radio buttons, the fifteen major keys from C by fifths upwards and
/// then from F downwards, then the fifteen minor keys in the same order. The caller presets
/// `keyChoice`, runs the dialog and turns `keyChoice` into a key with ModulationKey after OK.
class CModulation : public HelpDialog {
public:
    static constexpr int kDialogId = 132;
    static constexpr int kChoiceCount = 30;

    explicit CModulation(QWidget* parent = nullptr);

    /// The index of the checked button, 0 ("C-Maj") after construction; -1 when none is checked.
    int keyChoice = 0;

    /// The resource id of the button of a choice (101-130, except 135 for "d#-min").
    static int ButtonId(int choice);

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    RadioGroup keys_;
};

/// The key of a modulation choice: r = choice mod 15 gives r sharps up to 7, else 15 - r flats; the
/// choices from 15 on are minor. A choice outside 0-29 gives C major.
Tonart ModulationKey(int choice);
