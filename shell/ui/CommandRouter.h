// The program's commands as Qt actions, and the route each command takes to the one that runs it.
#pragma once

#include "document/CommandGuard.h"
#include "model/app/CommandTarget.h"

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

/// One action per command of the command table, made on first use with its caption, key, status-bar
/// hint and tooltip, and added to the window so that its key works wherever the focus is in it. A
/// triggered action is offered to the stops of the route in order (active view, its document, the main
/// frame, the application) until one runs it; the same route gives each command its state (enabled,
/// checked), which Update applies: to a menu's actions when it opens, and to every action after each
/// command and on the window's idle updates.
class CommandRouter final : public QObject {
    Q_OBJECT
public:
    using Route = std::function<std::vector<CommandTarget*>()>;

    /// `document` names the score the commands work on (the active one); a command that throws leaves
    /// it as it was and its message is shown (RunWindowCommand).
    CommandRouter(QWidget& window, Route route, CommandDocument document = {});

    /// The action of a command (made on first use).
    QAction* Action(int id);
    /// A second action for a menu that gives the command another caption; it runs the same command. One
    /// per command and caption (made on first use).
    QAction* MenuAction(int id, const char* caption);
    /// The command of an action; 0 for an action that is no command's.
    static int CommandOf(const QAction* action);

    /// Offers the command to the route; false when no stop took it or the command failed.
    bool Dispatch(int id);
    /// What the route says of the command; disabled when no stop owns it.
    CommandState StateOf(int id);
    /// Applies the route's state to the actions of the menu, or to every command action.
    void UpdateMenu(QMenu& menu);
    void UpdateAll();

signals:
    /// After a command ran (the window refreshes its states).
    void commandDone(int id);

private:
    void Apply(QAction& action);

    QWidget& window_;
    Route route_;
    CommandDocument document_;
    std::map<int, QAction*> actions_;
    std::map<std::pair<int, std::string>, QAction*> menuActions_;
};
