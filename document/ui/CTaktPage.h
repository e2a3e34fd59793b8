// The page of the time signature and the regular bar lines.
#pragma once

#include "document/ui/CDocOptionSheet.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

/// Page 123 "Time signature": a numerator ("1" to "16") and a denominator ("1", "2", "4", "8", "16")
/// to choose, five radio buttons for 2/4, 3/4, 4/4, common time and alla breve, and "Reset
/// Barlines" with the upbeat in sixteenths from which regular bar lines are drawn again.
class CTaktPage : public OptionPage {
public:
    static constexpr int kDialogId = 123;
    static constexpr int kIdNumerator = 107;
    static constexpr int kIdDenominator = 108;
    static constexpr int kIdResetBarLines = 349;
    static constexpr int kIdUpbeat = 109;
    static constexpr int kMaxUpbeat = 32;

    /// The radio buttons in their order: 2/4, 3/4, 4/4, common time, alla breve.
    static constexpr int kRadioIds[] = {103, 104, 105, 133, 134};

    explicit CTaktPage(QWidget* parent = nullptr);

    /// 1 to 16; -1 common time, -2 alla breve.
    int numerator = 0;
    /// 1 to 5 for "1", "2", "4", "8", "16"; 0 for none.
    int denominatorEntry = 0;
    /// Sixteenths 0 to 32 from which regular bar lines are drawn, or -1 to leave the bar lines alone;
    /// -1 after construction.
    int upbeat = -1;

    /// The denominator of an entry 1-5 (2 to the power of entry - 1); 0 for any other entry.
    static int DenominatorOfEntry(int entry);
    /// The entry that shows a document's denominator: 1 and 2 their own, 3 to 5 "4", 6 to 8 "8",
    /// every other value "16".
    static int EntryOfDenominator(int denominator);
    /// With "Reset Barlines" the upbeat typed into the edit, 0 when it is empty; a text that is no
    /// whole number from 0 to 32 is refused with the range message, which keeps the page.
    bool OnKillActive() override;

protected:
    void OnInitDialog() override;

private:
    void OnRadio(int index);
    void OnNumeratorChosen(int index);
    void OnDenominatorChosen(int index);
    void ShowCombos();
    void ShowRadios();

    QComboBox* numeratorBox_;
    QComboBox* denominatorBox_;
    RadioGroup radios_;
    QCheckBox* reset_;
    QLineEdit* upbeatEdit_;
};
