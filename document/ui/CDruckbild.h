// The printing scale in percent.
#pragma once

#include "model/ui/DialogSupport.h"

class QLineEdit;

/// Dialog 147 "Printout size": an edit for the scale (20-100 %) and four radio buttons for 100, 75, 50
/// and 25 %. The caller presets `scale`, runs the dialog and reads `scale` after OK. A radio button
/// writes its value into the edit; typing clears the radio buttons; leaving the edit with one of the
/// four values checks its radio button. OK with a value outside 20-100 shows the range message and
/// keeps the dialog open.
class CDruckbild : public HelpDialog {
public:
    static constexpr int kDialogId = 147;
    static constexpr int kIdScale = 149;
    /// The radio buttons of the sizes 100, 75, 50 and 25 %.
    static constexpr int kIdSizes[4] = {101, 102, 103, 104};
    static constexpr int kSmallest = 20;
    static constexpr int kLargest = 100;

    explicit CDruckbild(QWidget* parent = nullptr);

    /// Percent; 100 after construction.
    int scale = 100;

    void accept() override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Checks the radio button of the scale, none when it has none.
    void CheckScaleButton();

    QLineEdit* edit_;
    RadioGroup sizes_;
};
