// An edit line that takes only the characters of a given set.
#include "compose/ui/CFilterEdit.h"

#include <QKeyEvent>

CFilterEdit::CFilterEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, &CFilterEdit::CleanEdited);
}

QString CFilterEdit::Filtered(const QString& text) const {
    QString kept;
    for (const QChar c : text) {
        if (Allowed(c)) {
            kept += upperCase_ ? c.toUpper() : c;
        }
    }
    return kept;
}

void CFilterEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Shortcuts (copy, paste, undo, select all) and keys without a character are no character input.
    const bool shortcut =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (shortcut || text.isEmpty() || !text.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString kept = Filtered(text);
    if (kept.isEmpty()) {
        event->accept();
        return;
    }
    if (kept == text) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                      static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&changed);
}

void CFilterEdit::CleanEdited(const QString& text) {
    const QString kept = Filtered(text);
    if (kept == text) {
        return;
    }
    // The cursor stays behind the same kept characters.
    const int cursor = static_cast<int>(Filtered(text.left(cursorPosition())).size());
    setText(kept);
    setCursorPosition(cursor);
}
