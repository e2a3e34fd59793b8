// The start-up picture kept up while the chord-name tables are built, for a minimum time.
#include "shell/startup/PictureWait.h"

#include "shell/startup/ApplicationWindows.h"

// Keeps the picture up for a minimum time that runs alongside the build instead of being added to
// it.
std::chrono::milliseconds SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void ShowPictureWhile(ApplicationWindows& windows, const MillisecondClock& clock,
                      const std::function<void()>& build) {
    windows.ShowPicture();
    const std::chrono::milliseconds start = clock();
    build();
    for (;;) {
        // Time is measured anew after each wait, so one that ends early is resumed: a 300 ms build
        // leaves 500 ms to wait.
        const std::chrono::milliseconds elapsed = clock() - start;
        if (elapsed >= kMinimumPictureTime || !windows.IsPictureShown()) {
            break;
        }
        windows.WaitWithPicture(kMinimumPictureTime - elapsed);
    }
    windows.ClosePicture();
}
