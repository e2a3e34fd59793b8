// The "Links" dialog: whether to link ".vrn" files with varnel and to put its launcher on the desktop.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

/// Dialog 713, asked at start-up when the association or the launcher is missing. A box for something
/// already there is ticked and disabled; the asked ones start clear. Without a desktop folder the
/// launcher box is clear and disabled. A disabled box has a note under it that says why it cannot be
/// changed. OK takes the ticked asked boxes; "No" and "Do not ask again" end the dialog with OK and
/// nothing chosen, the second with `neverAsk`; Escape leaves all three results false. No help.
class CVerknuepfungen final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 713;
    /// Whether there is a desktop folder to put the launcher in.
    enum class Desktop { kFound, kMissing };

    CVerknuepfungen(bool askLink, bool askIcon, QWidget* parent = nullptr, Desktop desktop = Desktop::kFound);

    const bool askLink;
    const bool askIcon;
    bool neverAsk = false;
    bool linkChosen = false;
    bool iconChosen = false;

    QCheckBox* LinkBox() const { return linkBox_; }
    QCheckBox* IconBox() const { return iconBox_; }
    /// The notes under the boxes; each shows only while its box cannot be changed.
    QLabel* LinkNote() const { return linkNote_; }
    QLabel* IconNote() const { return iconNote_; }
    QPushButton* NoButton() const { return noButton_; }
    QPushButton* NeverAskButton() const { return neverAskButton_; }

    /// OK: the choices of the asked boxes.
    void accept() override;

private:
    void OnNo();
    void OnNeverAsk();

    QCheckBox* linkBox_;
    QCheckBox* iconBox_;
    QLabel* linkNote_;
    QLabel* iconNote_;
    QPushButton* noButton_;
    QPushButton* neverAskButton_;
};
