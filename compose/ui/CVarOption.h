// The variation model dialog: variation style, variation rhythm and the first motif tone.
#pragma once

#include "model/ui/ComposeDialogSupport.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class Variationsstilliste;
struct VariationsstilEintrag;

/// The modal dialog "Variation model" (8048): a plain editor of its public fields, read back after OK.
/// The rhythm list offers what the chosen style's rhythm divisor allows (3: dotted eighth and dotted
/// quarter; 4: quarter and half; 6: dotted quarter alone); after a change of style the same entry
/// number stays chosen, which may leave the list without a selection. The styles are the program's
/// variation styles unless the caller gives another list (observed).
class CVarOption : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8048;
    static constexpr int kIdStyle = 267;
    static constexpr int kIdRhythm = 268;
    static constexpr int kIdFirstTone = 269;
    static constexpr int kIdDescription = 277;
    static constexpr int kIdStandard = 156;

    explicit CVarOption(QWidget* parent = nullptr);

    int style = -1;                    ///< index in the variation-style list
    int rhythmEntry = -1;              ///< 0 the style's divisor, 1 twice the divisor
    int firstMotifTone = 0;            ///< 0 or 1
    QString description;               ///< the chosen style's description, for display
    const Variationsstilliste* styles; ///< the list offered

    /// The entry of a variation rhythm in sixteenths, by the chosen style's divisor.
    void SetVariationRhythm(int sixteenths);
    /// The variation rhythm of the entry; -1 for a style whose divisor the dialog does not know.
    int GetVariationRhythm() const;

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    /// The chosen style, the index clamped into the list.
    const VariationsstilEintrag& Chosen() const;
    void UpdateDisplay();

    QComboBox* styleList_;
    QComboBox* rhythms_;
    QCheckBox* firstTone_;
    QPlainTextEdit* descriptionEdit_;
};
