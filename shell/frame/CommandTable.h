// The table of the program's commands (caption, prompt, key), its two menu bars and its two toolbars.
#pragma once

#include <span>
#include <string>
#include <vector>

/// One command as menus, toolbars and the status bar show it. The prompt is the status-bar hint, then
/// "\n" and the tooltip; a prompt without "\n" is the hint alone and the caption serves as tooltip.
/// The key is in the portable text form "Ctrl+N", "Shift+F5" (empty: none); several keys are separated
/// by "; " ("Ctrl+E; Ctrl+M"), the first is the one menus show. Keys are only the ones
/// the command table names; digits and letters that set the note-entry state reach the main frame
/// through the score view, never as shortcuts.
struct CommandInfo {
    int id;
    const char* caption;
    const char* prompt;
    const char* key;
};

/// Every command, sorted by id.
std::span<const CommandInfo> CommandTable();
/// The command of that id; null when the table has none.
const CommandInfo* FindCommand(int id);
/// The status-bar hint: the prompt up to its first "\n" (the whole prompt when it has none).
std::string HintOf(const CommandInfo& command);
/// The tooltip: the prompt after its first "\n"; without one the caption without its "&" marks and
/// trailing "...".
std::string TooltipOf(const CommandInfo& command);
/// The caption as menus show it, with a tab and the (first) key when the command has one.
std::string MenuTextOf(const CommandInfo& command, const char* captionOverride = nullptr);

/// Places in the menus that the shell fills when a menu opens: the recent files and the list of the
/// score windows.
inline constexpr int kRecentFilesPlace = -1;
inline constexpr int kWindowListPlace = -2;

/// One item of a menu: a command (with its own caption in this menu, when given), 0 a separator, or a
/// place the shell fills.
struct MenuItem {
    int id;
    const char* caption = nullptr;
};

struct MenuDefinition {
    const char* title;
    std::span<const MenuItem> items;
};

/// The menu bar while no score window is open: File, Windows and Help.
std::span<const MenuDefinition> NoScoreMenus();
/// The menu bar while a score window is open: File, Edit, Document, Compose, Analyze, Music, Windows,
/// Help. A menu without items is left out of the bar.
std::span<const MenuDefinition> ScoreMenus();

/// The "Control" toolbar (bar 59392) as its layout holds it: commands and 0 for separators, the zoom
/// box (2005) and the style box (2006) in their places.
std::span<const int> ControlToolbarLayout();
/// The "Notes" toolbar (bar 59400).
std::span<const int> NotesToolbarLayout();
/// What a reset of the "Control" toolbar leaves: the entries at p + 4, p + 3 and p + 2 of the layout,
/// p the place of the Score command, are taken out (the canon, fugue and voice-leading buttons). A
/// layout without the Score command, or too short, stays as it is.
std::vector<int> ResetControlToolbar(std::span<const int> layout);

inline constexpr int kControlToolbarId = 59392;
inline constexpr int kNotesToolbarId = 59400;
/// The piano pane's id.
inline constexpr int kPianoPaneId = 23;
