// The "Music Additional Options" dialog: note entry, sounding of entered notes and rhythmic playing-in.
#pragma once

#include "model/ui/DialogSupport.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct MusikIOSettings;

/// A rectangle in a window's pixels by its edges, the right and bottom edges lying just outside it.
struct SketchRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// One key of the piano sketch: its left edge x, top y, width and height. Its top and left edges are
/// drawn white, its bottom and right edges grey.
struct SketchKey {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The seven keys of the sketch behind the five "sharp" check boxes, from the rectangles of the first
/// and the last box, in integer arithmetic: the boxes' spacing gives the key width, the first box's
/// height the key height.
std::array<SketchKey, 7> KeySketchOutlines(const SketchRect& first, const SketchRect& last);

/// The dialog holds only values; the main frame's command copies them in and, after OK, back into the
/// frame and the ini file. The combo boxes exchange their index, the check boxes 0 or 1.
class CMusikIO final : public HelpDialog {
public:
    static constexpr int kDialogId = 135;
    static constexpr int kMinLingering = 50;
    static constexpr int kMaxLingering = 1500;

    explicit CMusikIO(QWidget* parent = nullptr);

    /// Copies the frame's preferences in (a black key's box is ticked when its entry is 1).
    void FromSettings(const MusikIOSettings& settings);
    /// Copies the values into the frame's preferences (a ticked box gives 1, an empty one -1).
    void ToSettings(MusikIOSettings& settings) const;

    /// Fills the controls from the members (done when the dialog is shown).
    void InitDialog();
    /// OK: takes the controls into the members; a lingering time that is not an integer of 50-1500
    /// shows the range message and keeps the dialog open (a greyed-out one keeps the old time).
    void accept() override;

    int shortestRest = 0;       ///< combo 120, "Pause"
    int shortestDotted = 0;     ///< combo 119, "Note"
    std::array<int, 5> sharp{}; ///< check boxes 114-118: C sharp, D sharp, F sharp, G sharp, A sharp
    int swapZY = 0;             ///< check box 174
    int midiThrough = 0;        ///< check box 175, "Midi_Through"
    int smooth = 0;             ///< check box 176, "Smooth"
    int playInput = 0;          ///< check box 276, "PlayInput"
    int jumpBack = 0;           ///< check box 277, "JumpBack"
    int reverberation = 0;      ///< edit 8073, "Reverberation", ms

protected:
    void showEvent(QShowEvent* event) override;

private:
    class KeySketch;
    void EnableLingering();

    QCheckBox* playInput_;
    QLineEdit* lingering_;
    QCheckBox* jumpBack_;
    std::array<QCheckBox*, 5> sharps_{};
    QComboBox* dotted_;
    QComboBox* rest_;
    QCheckBox* swap_;
    QCheckBox* through_;
    QCheckBox* smooth_;
};
