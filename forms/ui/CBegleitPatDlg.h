// The accompaniment dialog: passage, melody voice and pattern of the accompaniment command, and whether
// the pattern's harmonic rhythm, tempo and sound are taken over.
#pragma once

#include "model/sound/TuneRecords.h"
#include "model/ui/DialogSupport.h"

#include <QDialog>
#include <functional>

class Begleitpatternliste;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

/// The modal dialog "Accompanying pattern" (8067). It only collects values: the command sets the public
/// fields before showing it and reads them after OK. Observes the pattern library it lists (which must
/// outlive it); owns its controls.
///
/// The fields keep the command's order and meaning; control ids are named where a field is bound.
class CBegleitPatDlg : public QDialog {
    Q_OBJECT

public:
    /// The dialog's template id; help asks for context 0x20000 + it.
    static constexpr int kDialogId = 8067;
    /// Rows of the harmonic-rhythm list (152).
    static constexpr int kRhythmCount = 7;

    explicit CBegleitPatDlg(const Begleitpatternliste& patterns, QWidget* parent = nullptr);
    ~CBegleitPatDlg() override;

    int sectionChoice = 0;    ///< radio group 169-171: 0 whole piece, 1 current phrase, 2 marked section
    int melodyVoice = 0;      ///< radio group 268-271: 0-3; -1 when no button is selected
    int harmonizeAgain = 0;   ///< check box 168
    int patternIndex = 0;     ///< list 430: index into the pattern library
    int adaptRhythm = 0;      ///< check box 174
    int rhythmIndex = 0;      ///< list 152, 0-6
    int adaptTempo = 0;       ///< check box 172
    int tempoPerMinute = 120; ///< edit field 276, quarter notes per minute
    int adaptInstruments = 0; ///< check box 173
    TuneVoiceSettings soundSettings{}; ///< button 8024: the sound of the accompanying voices

    /// `rhythmIndex` in sixteenths (16, 12, 8, 6, 4, 3, 2); -1 for any other index.
    int GetHarmonisierungsrhythmus() const;
    /// Sets `rhythmIndex` from a number of sixteenths of the table; any other number leaves it.
    void SetRhythmIndexFromSixteenths(int sixteenths);

    /// What "&Options" runs while the dialog stays open (the composing options of the active view);
    /// nothing without one.
    void SetOptionsHandler(std::function<void()> handler) { optionsHandler_ = std::move(handler); }

    /// Takes the selected pattern's proposals (rhythm, tempo, sound) and shows which controls apply.
    void UpdateControls();
    /// The tempo field lost the focus: a typed number of quarter notes per minute is taken as the whole
    /// milliseconds of a quarter, kept within 200-2000, and shown back; no number keeps the tempo.
    void OnKillfocusTempo();
    /// Lets the playback library's sound chooser change the sound, opened at the button.
    void OnSoundButton();
    void OnOptions();
    void OnHelp();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    /// Puts the fields into the controls (each time the dialog is shown).
    void OnInitDialog();
    /// Reads the controls back into the fields (OK).
    void SaveControls();
    void ShowTempo();

    const Begleitpatternliste& patterns_;
    std::function<void()> optionsHandler_;
    bool initialised_ = false;
    QString shownTempo_; ///< the tempo text last shown, to tell a typed tempo from it

    RadioGroup sectionGroup_{this};
    RadioGroup voiceGroup_{this};
    QCheckBox* harmonize_ = nullptr;
    QComboBox* patternList_ = nullptr;
    QCheckBox* adaptRhythm_ = nullptr;
    QComboBox* rhythmList_ = nullptr;
    QCheckBox* adaptTempo_ = nullptr;
    QLineEdit* tempo_ = nullptr;
    QCheckBox* adaptInstruments_ = nullptr;
    QPushButton* sound_ = nullptr;
};
