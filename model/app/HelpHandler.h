// Help requests of the program: a numeric help context asked for by a command, a dialog or a message box.
#pragma once

#include <cstdint>

/// Help commands as callers pass them: show the topic of a context, or the index.
inline constexpr unsigned kHelpContext = 1;
inline constexpr unsigned kHelpIndex = 3;

/// Contexts: 0x10000 + a command id, 0x20000 + a dialog id.
inline constexpr std::uint32_t kHelpCommandBase = 0x10000;
inline constexpr std::uint32_t kHelpDialogBase = 0x20000;
/// The prompt context of the box that says help could not be started; asking help for it again would
/// only repeat that box, so the index command ignores it.
inline constexpr std::uint32_t kHelpFailedPromptContext = 0x3F107;

/// Opens help pages. The shell installs one on the application object, which only observes it; without
/// one, help requests do nothing (batch mode, tests of other subjects).
class HelpHandler {
public:
    virtual ~HelpHandler() = default;
    /// With kHelpContext and a known context: the page of its topic; anything else: the index page.
    virtual void WinHelp(std::uint32_t data, unsigned command) = 0;
};
