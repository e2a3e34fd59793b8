// Commands of the windows that fail with an exception: the score put back, the user told, the program on.
#pragma once

#include "document/CommandGuard.h"

#include <QApplication>
#include <functional>
#include <string>

class QEvent;
class QObject;

/// Runs one command of the windows (an event handler, a menu command) under RunGuardedCommand. A failure
/// is logged at once and shown in a message box after the event (never inside a paint, and never a
/// second box while one is up); the answer is then false, else the command's answer.
bool RunWindowCommand(const CommandDocument& document, const std::function<bool()>& command);

/// The text of the message box of a failed command.
std::string FailedCommandText(const std::string& error);

/// The program's Qt application: every event is delivered as a window command on the active score, so
/// that an exception thrown by any handler (a key, the mouse, a menu or toolbar command, a dialog
/// button) ends in a message and the score as it was, instead of ending the program with the user's
/// work. Nested event loops (modal dialogs) deliver through it too: the innermost handler's failure is
/// caught where it happens.
class GuardedApplication final : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    /// The active score, asked before each event; none until set. Cleared before the windows it asks go.
    void SetDocument(CommandDocument document) { document_ = std::move(document); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    CommandDocument document_;
};
