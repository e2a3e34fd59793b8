// The duration dialog: a length entered as bars, beats and sixteenths of a time signature.
#pragma once

#include "model/ui/DialogSupport.h"

class QLineEdit;
class SpinEdit;

/// The modal dialog "Set duration" (8062). The caller sets the time signature and the total length in
/// sixteenths, runs it, and after OK reads the total back. The dialog shows the total as whole bars,
/// beats of 16 / denominator sixteenths and the sixteenths left, and recomputes the total whenever one
/// of them is edited (sixteenths above a beat are simply added).
///
/// Time signatures outside its model are brought into it first: common time is 4/4, alla breve 2/2, a
/// numerator below 1 or a denominator below 1 gives 4/4, and a beat shorter than a sixteenth counts as
/// one sixteenth. A denominator without a note value of its own is named by its number in the beat
/// label. Totals beyond the range of int are held at its largest value.
class CDauer : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8062;
    static constexpr int kBarsEdit = 384;
    static constexpr int kBeatsEdit = 385;
    static constexpr int kSixteenthsEdit = 386;
    static constexpr int kTotalEdit = 387;
    static constexpr int kBeatLabel = 8000;
    static constexpr int kBarsSpin = 388;
    static constexpr int kBeatsSpin = 389;
    static constexpr int kSixteenthsSpin = 236;

    explicit CDauer(QWidget* parent = nullptr);

    int numerator = 4;   ///< of the time signature, set by the caller
    int denominator = 4; ///< 1, 2, 4, 8 or 16
    int total = 0;       ///< sixteenths: set by the caller, kept up to date by the dialog

    /// Bar and beat length in sixteenths for the time signature set (at least 1 each).
    int GetBarLength16() const;
    int GetBeatLength16() const;

protected:
    void OnInitDialog() override;

private:
    /// bars x bar + beats x beat + sixteenths, each edit read as a number (0 when empty).
    void Recompute();

    bool initialised_ = false;
    SpinEdit* bars_;
    SpinEdit* beats_;
    SpinEdit* sixteenths_;
    QLineEdit* beatLabel_;
    QLineEdit* total_;
};
