// The windows of a running notation program as the hand-over reaches them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// A window of another program; 0 is none.
using NotationWindow = std::uintptr_t;

/// The high word shared by the three copy-data codes of the hand-over: the notation program's own
/// message family. Change it here to talk to a program that uses another.
inline constexpr std::uint32_t kNotationMessageFamily = 0x4256;

/// The low words of the codes.
inline constexpr std::uint32_t kCloseDocumentCode = 0x000A;
inline constexpr std::uint32_t kAfterCloseCode = 0x0007;
inline constexpr std::uint32_t kOpenFileCode = 0x0001;

inline constexpr std::uint32_t NotationMessageCode(std::uint32_t lowWord) {
    return (kNotationMessageFamily << 16) | lowWord;
}

/// What the hand-over needs of a running notation program's windows: finding its main window by class,
/// its child windows by title, and copy-data messages. A desktop without such messages between programs
/// realises it with NoNotationProgramWindows; tests record the calls.
class NotationProgramWindows {
public:
    virtual ~NotationProgramWindows() = default;
    /// The top-level window of the class; 0 when none runs.
    virtual NotationWindow FindTopLevelWindow(const std::string& windowClass) = 0;
    /// Sends `data` (its bytes, a terminating zero included where the caller put one) under `code` to
    /// the window, with the window itself as first parameter, without flags and with a time-out of
    /// 5000 ms. Returns the answer; a failed or timed-out call answers 0.
    virtual std::intptr_t SendCopyData(NotationWindow window, std::uint32_t code, std::string_view data) = 0;
    /// Calls `visit` with each child window and its title (read up to 100 characters) until it returns
    /// false.
    virtual void
    EnumerateChildWindows(NotationWindow parent,
                          const std::function<bool(NotationWindow, const std::string&)>& visit) = 0;
    /// Closes the child window and waits until it has gone.
    virtual void CloseAndWait(NotationWindow child) = 0;
    virtual void BringToForeground(NotationWindow window) = 0;

protected:
    NotationProgramWindows() = default;
    NotationProgramWindows(const NotationProgramWindows&) = default;
    NotationProgramWindows& operator=(const NotationProgramWindows&) = default;
};

/// The desktop here: programs exchange no window messages, so no window is ever found and the hand-over
/// always starts the program on the file.
class NoNotationProgramWindows final : public NotationProgramWindows {
public:
    NotationWindow FindTopLevelWindow(const std::string&) override { return 0; }
    std::intptr_t SendCopyData(NotationWindow, std::uint32_t, std::string_view) override { return 0; }
    void EnumerateChildWindows(NotationWindow,
                               const std::function<bool(NotationWindow, const std::string&)>&) override {}
    void CloseAndWait(NotationWindow) override {}
    void BringToForeground(NotationWindow) override {}
};
