// The chord evaluation dialog: a harmony symbol's chord tones against the four notes sounding at its
// time, with steps to the neighbouring symbols.
#pragma once

#include "engine/ui/ChordEvaluation.h"
#include "model/ui/DialogSupport.h"

#include <array>

class QLabel;
class QLayout;
struct ChordSlots;

/// Dialog 130 "Evaluation". The caller sets the sounding notes (pitch and step per voice, -1 for a
/// silent voice), the chord tones of the symbol as displayed (SetChord) and the remembered window
/// position, runs the dialog, and after OK reads `result` and the position: 0 ends, -1/+1 the
/// previous/next symbol, -2/+2 the previous/next non-empty symbol. The dialog may run more than once;
/// each showing fills it afresh. Ctrl+C copies the chord tones' names.
class CAuswert : public HelpDialog {
public:
    static constexpr int kDialogId = 130;
    static constexpr int kIdPrevious = 141;
    static constexpr int kIdNext = 142;
    static constexpr int kIdPreviousFilled = 298;
    static constexpr int kIdNextFilled = 299;
    /// The controls of chord-tone row k: name kIdName + k, position, voices, commentary likewise.
    static constexpr int kIdName = 145;
    static constexpr int kIdPosition = 150;
    static constexpr int kIdVoices = 155;
    static constexpr int kIdComment = 160;
    static constexpr int kIdForeignVoices = 165;
    static constexpr int kIdForeignNames = 166;
    static constexpr int kRowCount = ChordEvaluation::kRowCount;
    static constexpr int kVoiceCount = ChordEvaluation::kVoiceCount;

    explicit CAuswert(bool figuredBassDisplay, QWidget* parent = nullptr);

    /// The chord tones from the slots of a chord: step class, chord-degree label and alteration each.
    void SetChord(const ChordSlots& chord);

    bool figuredBassDisplay;
    std::array<int, kVoiceCount> pitch{-1, -1, -1, -1};
    std::array<int, kVoiceCount> step{};
    std::array<bool, kVoiceCount> explained{};
    std::array<int, kRowCount> toneStep{-1, -1, -1, -1, -1};
    std::array<int, kRowCount> toneType{};
    std::array<int, kRowCount> toneAlteration{};
    std::array<int, kRowCount> tonePitchClass{-1, -1, -1, -1, -1};
    int result = 0;
    int windowX = 0;
    int windowY = 0;
    /// True while the dialog fills itself (moves are not recorded).
    bool initialising = true;

    /// Puts the non-empty chord-tone names on the clipboard, joined by one space.
    void CopyNames();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    /// The four step buttons on the left, OK and Help on the right.
    QLayout* MakeStepButtons();
    void Fill();
    void CloseWithResult(int step);

    std::array<QLabel*, kRowCount> names_{};
    std::array<QLabel*, kRowCount> positions_{};
    std::array<QLabel*, kRowCount> voices_{};
    std::array<QLabel*, kRowCount> comments_{};
    QLabel* foreignVoices_;
    QLabel* foreignNames_;
};
