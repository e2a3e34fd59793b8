// Commands of the windows that fail with an exception: the score put back, the user told, the program on.
#include "shell/ui/GuardedApplication.h"

#include "model/app/MessageBox.h"
#include "model/log/Log.h"

#include <QTimer>
#include <optional>
#include <string>

namespace {

/// A failure's box waits for the end of the event; while one waits or is up, later failures are only
/// logged (a failing paint would otherwise stack a box per repaint).
bool g_boxPending = false;

void ShowFailure(const std::string& error) {
    if (g_boxPending || QCoreApplication::instance() == nullptr) {
        return;
    }
    g_boxPending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [error] {
        ShowMessageBox(FailedCommandText(error), kMbOk | kMbIconStop, 0);
        g_boxPending = false;
    });
}

} // namespace

std::string FailedCommandText(const std::string& error) {
    return "The command could not be completed: " + error + "\nThe score is as it was before the command.";
}

bool RunWindowCommand(const CommandDocument& document, const std::function<bool()>& command) {
    bool answer = false;
    const std::optional<std::string> failure = RunGuardedCommand(document, [&] { answer = command(); });
    if (!failure) {
        return answer;
    }
    LogPrintf("VNL", 1, "", 0, "Command failed: %s", failure->c_str());
    ShowFailure(*failure);
    return false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // One reference in the closure keeps the per-event call free of allocations.
    struct Delivery {
        GuardedApplication* application;
        QObject* receiver;
        QEvent* event;
    } delivery{this, receiver, event};
    return RunWindowCommand(document_, [&delivery] {
        return delivery.application->QApplication::notify(delivery.receiver, delivery.event);
    });
}
