// The window the user works in: where a question or message the program asks now stands.
#pragma once

class QWidget;

/// Starts following the user's acts (clicks, keys, the close box) in the program's windows, so that
/// UsersWindow knows the window a command came from. Once per application; further calls do nothing.
void FollowUsersActs();

/// The window a box or a question asked now belongs to, the window the command that asks came from:
/// - a dialog opened application-modal since the user's last act (the program opened it; it holds the
///   user's attention);
/// - else the window of the user's last act, or, when that one has gone or is a menu or a box that was
///   answered, the window it stood over (a command chosen in a menu is one of the window the menu
///   belongs to);
/// - else the open modal dialog, else the active window, else `fallback`.
/// Menus, tooltips, hidden windows and the start-up picture never hold one. On the user-interface
/// thread.
QWidget* UsersWindow(QWidget* fallback);
