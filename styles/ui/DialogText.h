// The protocol texts of the style dialogs shown in Qt widgets.
#pragma once

#include <QString>
#include <string>

class QPlainTextEdit;

/// Appends a protocol text (CR LF line ends) at the end of the edit and scrolls so that the end shows.
void AppendProtocolText(QPlainTextEdit& edit, const std::string& text);

/// A protocol text as one line (for the progress line): its line breaks left out.
QString ProtocolLineText(const std::string& text);
