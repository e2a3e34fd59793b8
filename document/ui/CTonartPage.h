// The key page: the key chosen on a circle of fifths, the mode, and what happens to the notes.
#pragma once

#include "document/ui/CDocOptionSheet.h"
#include "document/ui/KeyArtwork.h"

#include <array>

class COwnRadioButton;
class QGroupBox;
class QPushButton;

/// Page 122 "Key". Fifteen picture buttons lie over the sectors of a circle of fifths; the chosen one
/// is highlighted and a small staff in the circle's middle shows its key signature in the music font.
/// "L" and "R" (and the Left and Right arrows) step through the keys with wrap-around; the letters C,
/// G, D, F and B choose C, G, D, F and B flat major's signatures.
class CTonartPage : public OptionPage {
public:
    static constexpr int kDialogId = 122;
    static constexpr int kIdFirstKey = 101;
    static constexpr int kIdUp = 131;
    static constexpr int kIdMajor = 134;
    static constexpr int kIdLeft = 8023;
    static constexpr int kIdRight = 8024;

    /// The y of the five staff lines, top first, and where the staff begins and ends relative to x0.
    static constexpr int kStaffLines[] = {155, 161, 167, 173, 179};
    static constexpr int kStaffFrom = 7;
    static constexpr int kStaffTo = 87;
    /// The first accidental stands this far right of x0, each further one 8 pixels more.
    static constexpr int kFirstAccidental = 33;
    static constexpr int kAccidentalStep = 8;

    explicit CTonartPage(QWidget* parent = nullptr);

    /// 0 up, 1 down, 2 do not transpose; -1 (none checked) after construction.
    int direction = -1;
    /// 0 major, 1 minor; -1 (none checked) after construction.
    int mode = -1;
    /// Sharps positive, flats negative, -7 to 7.
    int key = 0;

    /// The key of a button index, and the index of a key (-1 for a key outside -7..7).
    static int KeyOfIndex(int index);
    static int IndexOfKey(int key);
    /// The y of the n-th accidental (0-6) of a signature with sharps or with flats.
    static int AccidentalY(bool sharps, int n);

    /// x0 of the small staff: the picture's middle less 47.
    int StaffX0() const;
    /// The first checked button's index, 0 when none is checked.
    int CheckedIndex() const;
    /// Checks the button with this id and unchecks every other one, then repaints the staff.
    void SelectKeyButton(int id);

    bool OnKillActive() override;
    void OnOK() override;

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Places the controls for the page's width.
    void PlaceControls();
    void Step(int by);
    /// A key press the page answers itself; false lets it pass on.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    void PaintStaff(QPainter& painter) const;

    KeyArtwork artwork_;
    QSize pictureSize_ = kCircleOfFifthsSize;
    RadioGroup directions_;
    RadioGroup modes_;
    QGroupBox* directionFrame_;
    QGroupBox* modeFrame_;
    QPushButton* left_;
    QPushButton* right_;
    std::array<COwnRadioButton*, kKeyButtonCount> keys_{};
};
