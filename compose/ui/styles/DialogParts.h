// The parts the style dialogs share: the protocol edit with its texts, and the row of buttons.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>

class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QWidget;

/// A read-only protocol edit with a vertical scroll bar and tab stops every eight average characters,
/// as an edit control of the dialog font has them (the training statistics stand in columns).
QPlainTextEdit* MakeProtocolEdit(QWidget* parent);

/// Appends a protocol text (CR LF line ends) at the end of the edit and scrolls so that the end shows.
void AppendProtocolText(QPlainTextEdit& edit, const std::string& text);

/// A protocol text as one line (for the progress line): its line breaks left out.
QString ProtocolLineText(const std::string& text);

/// A push button of the dialogs' width that is no default button unless made one.
QPushButton* MakeDialogButton(const QString& text, QWidget* parent);

/// A push button sized to its text, named by its resource id (WithId), that is no default button unless
/// made one.
QPushButton* MakeIdButton(const char* text, int id, QWidget* parent);

/// The buttons side by side, centred.
QHBoxLayout* MakeButtonRow(std::initializer_list<QPushButton*> buttons);
