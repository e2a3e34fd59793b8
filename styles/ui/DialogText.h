// The protocol texts of the style dialogs shown in Qt widgets.
#pragma once

#include <QString>
#include <string>

class QPlainTextEdit;

/// Appends a protocol text (CR LF line ends) at the end of the edit and scrolls so that the end shows.
void AppendProtocolText(QPlainTextEdit& edit, const std::string& text);

/// Tab stops every eight average characters, as an edit control of the dialog font has them: the
/// statistics of the training record line up in columns.
void SetProtocolTabStops(QPlainTextEdit& edit);

/// A protocol text as one line (for the progress line): its line breaks left out.
QString ProtocolLineText(const std::string& text);
