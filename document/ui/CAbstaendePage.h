// The page of the distances between the staves of a system and between systems.
#pragma once

#include "document/ui/CDocOptionSheet.h"

class SpinEdit;

/// Page 223 "Space": the staff distance (80-130) and the system distance (100-210), each an edit with
/// arrows; "Stan&dard" shows 110 and 170. Leaving the page or OK with a value outside its range shows
/// the range message and keeps the page.
class CAbstaendePage : public OptionPage {
public:
    static constexpr int kDialogId = 223;
    static constexpr int kIdStaffDistance = 249;
    static constexpr int kIdSystemDistance = 250;
    static constexpr int kIdStandard = 156;
    static constexpr int kStaffLow = 80;
    static constexpr int kStaffHigh = 130;
    static constexpr int kSystemLow = 100;
    static constexpr int kSystemHigh = 210;
    static constexpr int kStandardStaff = 110;
    static constexpr int kStandardSystem = 170;

    explicit CAbstaendePage(QWidget* parent = nullptr);

    /// Between the upper and the lower staff of a system; 0 after construction.
    int staffDistance = 0;
    /// Between systems; 0 after construction.
    int systemDistance = 0;

    bool OnKillActive() override;

protected:
    void OnInitDialog() override;

private:
    SpinEdit* staff_;
    SpinEdit* system_;
};
