// The start-up picture kept up while the chord-name tables are built, for a minimum time.
#pragma once

#include <chrono>
#include <functional>

class ApplicationWindows;

/// A clock in milliseconds; the start-up takes the steady clock, tests a fake one.
using MillisecondClock = std::function<std::chrono::milliseconds()>;
std::chrono::milliseconds SteadyMilliseconds();

/// The picture stays up at least this long, counted from the start of the build.
inline constexpr std::chrono::milliseconds kMinimumPictureTime{800};

/// Shows the picture, runs `build`, then keeps the picture painted until kMinimumPictureTime has passed
/// since the build started or the user closed it (a key press or click), and closes it. A build that
/// takes longer adds no wait.
void ShowPictureWhile(ApplicationWindows& windows, const MillisecondClock& clock,
                      const std::function<void()>& build);
