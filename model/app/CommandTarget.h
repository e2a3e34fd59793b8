// A receiver of commands on the route view, document, main frame, application.
#pragma once

#include <optional>
#include <string>

/// What a command's update rule says: whether the command can run now, for commands that show a
/// check mark whether it is checked (no value: the command shows none), and for commands whose caption
/// changes the caption (no value: it keeps its own). A caption's text after a tab is shown as its key.
struct CommandState {
    bool enabled = true;
    std::optional<bool> checked;
    std::optional<std::string> text;
};

/// One stop on the route of a command: the active view, its document, the main frame and the
/// application each answer the commands they own. The shell offers a command to each stop in that order
/// until one takes it, and asks them in the same order for its state. Plain C++, so core objects and
/// windows alike can be stops.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    /// Runs the command when it is one of this target's; false passes it on along the route.
    virtual bool OnCommand(int id) = 0;
    /// Fills the state of a command of this target (the state comes in enabled and without check mark)
    /// and returns true; false when the command is not this target's. A command no target owns is
    /// shown disabled.
    virtual bool OnUpdateCommand(int id, CommandState& state) = 0;

protected:
    CommandTarget() = default;
    CommandTarget(const CommandTarget&) = default;
    CommandTarget& operator=(const CommandTarget&) = default;
};
