// What the program's small dialogs share: help by dialog id, controls named by their ids, radio groups
// exchanged as an index, and integer edits checked against a range.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QKeySequence>
#include <QString>
#include <string>
#include <vector>

class QAbstractButton;
class QDialogButtonBox;
class QKeyEvent;
class QShowEvent;
class QLineEdit;
class QRadioButton;

/// Resource ids every dialog shares.
inline constexpr int kIdOkButton = 1;
inline constexpr int kIdCancelButton = 2;
inline constexpr int kIdHelpButton = 57670;

/// Asks the application's help for a dialog: context 0x20000 + the dialog id. Nothing happens when
/// no application object or no help handler is there.
void ShowDialogHelp(int dialogId);

/// Gives a control the object name of its resource id, so that callers and tests find it by its id.
template <class Widget>
Widget* WithId(Widget* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

/// What a menu entry shows after its text for its key: a tab and the key as the platform names it
/// ("\tCtrl+Z", "\tDel"); `portableKey` is the key in Qt's portable form ("Ctrl+Z", "Del").
QString MenuKeyText(const char* portableKey);
QString MenuKeyText(const QKeySequence& key);

/// The message of an integer edit whose text is no whole number from `low` to `high`.
QString IntegerRangeMessage(int low, int high);

/// Reads a text (blanks around it aside) as a whole number from `low` to `high` into `value`; false,
/// and `value` unchanged, for any other text.
bool ParseIntegerInRange(const QString& text, int low, int high, int& value);

/// Reads an edit as a whole number from `low` to `high` into `value`. Text that is not such a number
/// shows the range message (a warning box through the application's message boxes), gives the edit
/// the focus with its text selected, leaves `value` alone and returns false.
bool ReadIntegerInRange(QLineEdit& edit, int low, int high, int& value);
/// The same for any whole number; other text shows "Enter an integer.".
bool ReadInteger(QLineEdit& edit, int& value);
/// An entry the dialog cannot take: `message` as a warning box, the focus back in the edit with its
/// text selected, so that it can be typed over. Returns false.
bool RefuseEdit(QLineEdit& edit, const std::string& message);

/// Radio buttons exchanged as the index of the checked one, -1 when none is checked. Unlike a plain
/// exclusive group, the group can be cleared.
class RadioGroup {
public:
    explicit RadioGroup(QObject* parent);

    /// Adds a button as the next index.
    QRadioButton* Add(QRadioButton* button);
    int Checked() const;
    /// Checks the button of `index`; any index outside the buttons clears them all.
    void SetChecked(int index);
    QRadioButton* Button(int index) const;
    int Count() const { return static_cast<int>(buttons_.size()); }
    QButtonGroup& Group() { return *group_; }

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

/// A modal dialog of the program with a dialog id: its "&Help" button and F1 ask the help for
/// 0x20000 + that id. Every dialog of the program with a help topic derives from it.
class HelpDialog : public QDialog {
public:
    HelpDialog(int dialogId, QWidget* parent);

    int DialogId() const { return dialogId_; }
    /// Opens the dialog's help topic (OnHelp).
    void ShowHelp() { OnHelp(); }

protected:
    /// Runs once, when the dialog is first shown: the controls take the fields the caller set.
    virtual void OnInitDialog() {}
    void showEvent(QShowEvent* event) override;
    /// OK, Cancel and, when asked, "&Help" (the box's help button; object names 1, 2 and 57670)
    /// connected to accept, reject and OnHelp.
    QDialogButtonBox* MakeButtons(bool withHelp = true);
    /// The help of this dialog; a dialog made of pages asks for its page's id instead.
    virtual void OnHelp();
    void keyPressEvent(QKeyEvent* event) override;

private:
    int dialogId_;
    bool initialised_ = false;
};
