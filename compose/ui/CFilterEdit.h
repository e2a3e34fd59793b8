// An edit line that takes only the characters of a given set.
#pragma once

#include <QLineEdit>
#include <QString>

/// An edit line that drops every typed character outside its allowed set (an empty set drops them all;
/// backspace, the cursor keys and the editing shortcuts work as usual). Text pasted or dropped in is
/// filtered the same way. With upper case on, allowed letters are entered as capitals.
class CFilterEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CFilterEdit(QWidget* parent = nullptr);

    void SetAllowedCharacters(const QString& allowed) { allowed_ = allowed; }
    const QString& AllowedCharacters() const { return allowed_; }
    void SetUpperCase(bool on) { upperCase_ = on; }

    /// `text` without the characters outside the set, capitalised when asked.
    QString Filtered(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Allowed(QChar c) const { return allowed_.contains(c); }
    /// After an edit by the user: characters that got in other than by typing are taken out again.
    void CleanEdited(const QString& text);

    QString allowed_;
    bool upperCase_ = false;
};
