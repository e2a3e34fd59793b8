// The dialog of the vary command: the compose choices and which voices are varied, and how.
#pragma once

#include "compose/ui/CKompos.h"

#include <QString>
#include <array>

class CFilterEdit;
class QComboBox;

/// The modal dialog "Vary" (8046): the range, melody voice and "Harmonize again" of `CKompos` (shown as
/// for the realisation of chords, but without "None"), and the varied voice: one fixed voice, a random
/// alternation among the checked voices, or an alternation pattern of voice letters ("SB SAT"). The
/// pattern edit takes only s, a, t, b (entered as capitals), S, A, T, B and blanks, and OK gives the
/// pattern in capitals, the letters the variation reads.
///
/// A plain editor of its public fields, read back after OK. The varying fields follow the controls as
/// they change; OK refuses random alternation without a voice (33042) and the pattern mode without a
/// pattern (33043, the focus to the edit). "&Options" and "&Variation style" call `onOptions` and
/// `onVariationStyle` and refresh nothing here.
class CVariation : public CKompos {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8046;
    static constexpr int kIdFixed = 158;
    static constexpr int kIdRandom = 159;
    static constexpr int kIdPattern = 160;
    static constexpr int kIdFixedVoice = 1037;
    static constexpr int kIdFirstFlag = 272; ///< soprano 272 .. bass 275
    static constexpr int kIdPatternEdit = 276;
    static constexpr int kIdNoVariation = 277;
    static constexpr int kIdVariationStyle = 33105;
    static constexpr int kIdDefault = 156;
    /// The letters of the voices, the blank and backspace: what the pattern edit accepts.
    static const QString kVoiceLetters;

    explicit CVariation(QWidget* parent = nullptr);

    int varyingMode = -1; ///< 0 fixed voice, 1 random alternation, 2 alternation pattern; -1 none
    int fixedVoice = -1;  ///< 0-3 soprano to bass; -1 none
    /// Soprano, alto, tenor and bass take part in the random alternation; the fifth: no variation is
    /// one of the choices.
    std::array<int, 5> flags{};
    QString pattern; ///< voice letters and blanks
    std::function<void()> onVariationStyle;

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    /// Shows the varying fields and enables the controls of the varying mode.
    void UpdateVariation();
    void OnDefault();

    RadioGroup modes_;
    QComboBox* fixedList_;
    std::array<QCheckBox*, 5> flagBoxes_{};
    CFilterEdit* patternEdit_;
};
