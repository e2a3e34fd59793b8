// The MIDI track-selection dialog "Midi Tracks. Select import channel" between the scan and the import
// of a Standard MIDI file.
#pragma once

#include "model/ui/DialogSupport.h"

#include <array>

class MidiScan;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

/// Shows a scanned file's records (chunk, name, channel, entry) with a staff preview of their first
/// notes, five rows at a time, and lets the user give records to soprano, alto, tenor and bass (a
/// record may serve several voices), choose each voice's note of a chord, and set key, metre,
/// anacrusis and stretch. Every choice goes straight into the scan, which the dialog observes; OK
/// takes the strategies and the stretch as the lists show them. The import runs after OK.
///
/// The dialog has a fixed size: every position of the preview and of the rows follows from it.
class CMidiSel final : public HelpDialog {
public:
    static constexpr int kDialogId = 148;
    static constexpr int kRows = 5;
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 460;

    // The object names of the controls: their kind and their control id.
    static constexpr const char* kPathName = "edit158";
    static constexpr const char* kCopyrightName = "edit157";
    static constexpr const char* kFormatName = "static155";
    static constexpr const char* kKeyName = "combo110";
    static constexpr const char* kNumeratorName = "combo107";
    static constexpr const char* kDenominatorName = "combo108";
    static constexpr const char* kAnacrusisName = "combo109";
    static constexpr const char* kStretchName = "combo191";
    /// The strategy lists, soprano to bass.
    static constexpr const char* kStrategyNames[4] = {"combo183", "combo185", "combo187", "combo184"};
    /// The column headings: record, channel, voices, entry.
    static constexpr const char* kHeadingNames[4] = {"static186", "static188", "static189", "static190"};
    /// The voice buttons are "check<id>", numbered row by row from this id, soprano to bass.
    static constexpr int kFirstVoiceButtonId = 159;
    /// The object name of the voice button of `voice` in `row`.
    static QString VoiceButtonName(int row, int voice);

    /// Observes the scan, which must outlive the dialog and hold a successful scan.
    explicit CMidiSel(MidiScan& scan, QWidget* parent = nullptr);

    /// Fills the controls from the scan; the metre shown is given to the scan, and every preview is
    /// rebuilt.
    void InitDialog();
    /// OK: the strategy lists (soprano, alto, tenor, bass) and the stretch into the scan.
    void accept() override;

    /// The record in the top row (the vertical bar's position - 1).
    int FirstVisibleRow() const;
    /// Gives voice v the record in row `row`, or takes it away when the voice has it already.
    void ToggleVoice(int row, int voice);
    /// Shows or hides the column headings and the voice buttons (those of rows with records).
    void ShowTrackColumns(bool show);
    /// Sets each voice button's check mark from the scan's choices.
    void UpdateVoiceChecks();

    QCheckBox* VoiceButton(int row, int voice) const {
        return buttons_[static_cast<std::size_t>(row * 4 + voice)];
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildTopControls();
    void BuildTrackList();
    void BuildBottomControls();
    void OnMetreChanged();
    void OnVerticalMoved();
    void OnHorizontalMoved();

    MidiScan& scan_;
    QLineEdit* path_ = nullptr;
    QLineEdit* info_ = nullptr;
    QLabel* format_ = nullptr;
    QComboBox* key_ = nullptr;
    QComboBox* numerator_ = nullptr;
    QComboBox* denominator_ = nullptr;
    QComboBox* anacrusis_ = nullptr;
    QComboBox* stretch_ = nullptr;
    std::array<QLabel*, 4> headings_{};
    std::array<QCheckBox*, 20> buttons_{};
    QScrollBar* rows_ = nullptr;
    QScrollBar* columns_ = nullptr;
    /// Strategy lists of soprano, alto, tenor and bass (ids 183, 185, 187, 184).
    std::array<QComboBox*, 4> strategies_{};
};

/// Runs the dialog modally for a scanned file (the import command's track dialog): true when the user
/// confirmed it with OK; the scan then holds the choices.
bool RunMidiSelDialog(MidiScan& scan, QWidget* parent);
