// Whether the Scroll Lock key is toggled on, as the keyboard's indicator shows it.
#pragma once

/// The Scroll Lock state the score view asks before it scrolls the caret into view. Tests give the
/// view one of their own.
class ScrollLockIndicator {
public:
    virtual ~ScrollLockIndicator() = default;
    virtual bool IsScrollLockOn() const = 0;

protected:
    ScrollLockIndicator() = default;
    ScrollLockIndicator(const ScrollLockIndicator&) = default;
    ScrollLockIndicator& operator=(const ScrollLockIndicator&) = default;
};

/// The keyboard's own indicator: the XKB "Scroll Lock" indicator of the X server the application
/// shows its windows on; off where it cannot be read (another platform, no X server, no such
/// indicator).
const ScrollLockIndicator& SystemScrollLock();
