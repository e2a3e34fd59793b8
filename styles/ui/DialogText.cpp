// The protocol texts of the style dialogs shown in Qt widgets.
#include "styles/ui/DialogText.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

// A CR LF pair becomes a plain LF, and a lone CR vanishes without leaving a blank.
QString WithoutCarriageReturns(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.remove(QLatin1Char('\r'));
    return shown;
}

} // namespace

void AppendProtocolText(QPlainTextEdit& edit, const std::string& text) {
    // textCursor() hands out a copy, so the edit's own cursor stays put until setTextCursor()
    // below.
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(WithoutCarriageReturns(text));
    edit.setTextCursor(cursor);
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
}

void SetProtocolTabStops(QPlainTextEdit& edit) {
    constexpr int kCharactersPerTab = 8;
    edit.setTabStopDistance(kCharactersPerTab * edit.fontMetrics().averageCharWidth());
}

QString ProtocolLineText(const std::string& text) {
    // The trim comes last because a final line break has by then become a blank: "a\r\nb\r\n"
    // gives "a b".
    return WithoutCarriageReturns(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}
