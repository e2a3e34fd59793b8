// The program's commands as Qt actions, and the route each command takes to the one that runs it.
#include "shell/ui/CommandRouter.h"

#include "model/ui/DialogSupport.h"
#include "shell/frame/CommandTable.h"
#include "shell/ui/GuardedApplication.h"
#include "shell/ui/ToolbarIcons.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

/// The command number travels in the action's data.
constexpr const char* kCommandProperty = "varnelCommand";

} // namespace

CommandRouter::CommandRouter(QWidget& window, Route route, CommandDocument document)
    : QObject(&window), window_(window), route_(std::move(route)), document_(std::move(document)) {}

QAction* CommandRouter::Action(int id) {
    if (const auto found = actions_.find(id); found != actions_.end()) {
        return found->second;
    }
    auto* action = new QAction(&window_);
    action->setProperty(kCommandProperty, id);
    if (const CommandInfo* command = FindCommand(id)) {
        action->setText(QString::fromUtf8(command->caption));
        action->setStatusTip(QString::fromStdString(HintOf(*command)));
        action->setToolTip(QString::fromStdString(TooltipOf(*command)));
        if (command->key[0] != '\0') {
            // Several keys stand separated by "; "; the first is the one the menus show.
            const QList<QKeySequence> keys =
                QKeySequence::listFromString(QString::fromUtf8(command->key), QKeySequence::PortableText);
            const QKeySequence key = keys.value(0);
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
            // Menus show the key after a tab in the text (the platform's menus may hide the shortcut).
            action->setText(action->text() + MenuKeyText(key));
        }
    }
    const QIcon icon = ToolbarIcon(id);
    if (!icon.isNull()) {
        action->setIcon(icon);
        action->setIconVisibleInMenu(false);
    }
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    window_.addAction(action);
    actions_.emplace(id, action);
    return action;
}

QAction* CommandRouter::MenuAction(int id, const char* caption) {
    // Menus are built afresh each time they open: the action is made once and reused.
    const std::pair<int, std::string> key(id, caption);
    if (const auto found = menuActions_.find(key); found != menuActions_.end()) {
        return found->second;
    }
    QAction* main = Action(id);
    auto* action = new QAction(&window_);
    action->setProperty(kCommandProperty, id);
    // The main action carries the key; this one shows it after a tab, as menus show keys.
    QString text = QString::fromUtf8(caption);
    if (!main->shortcut().isEmpty()) {
        text += MenuKeyText(main->shortcut());
    }
    action->setText(text);
    action->setStatusTip(main->statusTip());
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    menuActions_.emplace(key, action);
    return action;
}

int CommandRouter::CommandOf(const QAction* action) {
    return action != nullptr ? action->property(kCommandProperty).toInt() : 0;
}

bool CommandRouter::Dispatch(int id) {
    // Caught here rather than only in the application's event delivery: a failed command then never
    // unwinds through Qt's action code.
    const bool taken = RunWindowCommand(document_, [&] {
        for (CommandTarget* target : route_()) {
            if (target != nullptr && target->OnCommand(id)) {
                return true;
            }
        }
        return false;
    });
    if (taken) {
        emit commandDone(id);
    }
    return taken;
}

CommandState CommandRouter::StateOf(int id) {
    for (CommandTarget* target : route_()) {
        CommandState state;
        if (target != nullptr && target->OnUpdateCommand(id, state)) {
            return state;
        }
    }
    return CommandState{false, std::nullopt, std::nullopt};
}

void CommandRouter::Apply(QAction& action) {
    const int id = CommandOf(&action);
    if (id == 0) {
        return;
    }
    const CommandState state = StateOf(id);
    action.setEnabled(state.enabled);
    action.setCheckable(state.checked.has_value());
    if (state.checked.has_value()) {
        action.setChecked(*state.checked);
    }
    if (state.text.has_value()) {
        action.setText(QString::fromStdString(*state.text));
    }
}

void CommandRouter::UpdateMenu(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        Apply(*action);
    }
}

void CommandRouter::UpdateAll() {
    for (const auto& [id, action] : actions_) {
        Apply(*action);
    }
    for (const auto& [key, action] : menuActions_) {
        Apply(*action);
    }
}
