// The parts the style dialogs share: the protocol edit with its texts, and the row of buttons.
#include "compose/ui/styles/DialogParts.h"

#include "model/ui/DialogSupport.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

namespace {

/// 50 dialog units of the 8-point dialog font.
constexpr int kButtonWidth = 75;
constexpr int kCharactersPerTab = 8;

// Leaves LF as the only line break: "a\r\nb" becomes "a\nb". A CR that stands alone is dropped
// too, with no break put in its place.
QString WithoutCarriageReturns(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.remove(QLatin1Char('\r'));
    return shown;
}

} // namespace

QPlainTextEdit* MakeProtocolEdit(QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setTabStopDistance(kCharactersPerTab * edit->fontMetrics().averageCharWidth());
    return edit;
}

void AppendProtocolText(QPlainTextEdit& edit, const std::string& text) {
    QTextCursor cursor = edit.textCursor();
    // Works on a copy of the edit's cursor. Moving it to the end also drops a selection the user
    // made there, which insertText would otherwise replace with the new text.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(WithoutCarriageReturns(text));
    // Puts the moved copy back, so the visible caret stands behind the new text and the user's own
    // selection is gone.
    edit.setTextCursor(cursor);
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
}

QString ProtocolLineText(const std::string& text) {
    // Line feeds become blanks before the trim, so "Net 1\r\nready\r\n" gives "Net 1 ready"
    // without a blank at the end.
    return WithoutCarriageReturns(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

QPushButton* MakeDialogButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFixedWidth(kButtonWidth);
    // Qt makes buttons in a dialog auto-default, so Enter would press whichever has the focus. A
    // later setDefault(true) still works.
    button->setAutoDefault(false);
    return button;
}

QPushButton* MakeIdButton(const char* text, int id, QWidget* parent) {
    auto* button = WithId(new QPushButton(QString::fromUtf8(text), parent), id);
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* MakeButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // Equal stretches at both ends centre the row. A hidden button takes no room, so the rest
    // close up.
    row->addStretch(1);
    for (QPushButton* button : buttons) {
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}
