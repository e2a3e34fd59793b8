// The choice how the score view marks parallel motion.
#pragma once

#include "model/ui/DialogSupport.h"

/// Dialog 167 "Parallels": the caller presets `choice`, runs the dialog and reads `choice` after OK.
class CParallelen : public HelpDialog {
public:
    static constexpr int kDialogId = 167;
    // The four choices' radio buttons, in the order of `choice`.
    static constexpr int kIdNone = 180;
    static constexpr int kIdGenuine = 297;
    static constexpr int kIdHiddenSopranoBass = 181;
    static constexpr int kIdHiddenAllVoices = 182;

    explicit CParallelen(QWidget* parent = nullptr);

    /// 0 do not show, 1 only genuine parallels, 2 hidden parallels in soprano and bass, 3 hidden
    /// parallels in all voices; -1 (none checked) after construction.
    int choice = -1;

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    RadioGroup choices_;
};
