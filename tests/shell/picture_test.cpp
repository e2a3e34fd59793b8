// The start-up picture's minimum time, with a fake clock: kept up while the tables build quickly, no
// extra wait after a slow build, and an early close by the user ends the wait.
#include "shell/startup/ApplicationWindows.h"
#include "shell/startup/PictureWait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

/// A picture on a fake clock: each wait lets the asked time pass, or the user closes it at a given time.
class FakePicture final : public ApplicationWindows {
public:
    milliseconds now{1000};
    milliseconds closedByUserAt{-1}; ///< negative: the user never closes it
    bool shown = false;
    std::vector<std::string> calls;

    bool CreateMainWindow(VarnelApplication& /*application*/) override { return true; }
    void CreateStyleWindows() override {}
    void ShowPicture() override {
        shown = true;
        calls.push_back("show at " + std::to_string(now.count()));
    }
    bool IsPictureShown() const override { return shown; }
    void WaitWithPicture(milliseconds wait) override {
        if (closedByUserAt.count() >= 0 && now + wait >= closedByUserAt) {
            now = closedByUserAt;
            shown = false;
            return;
        }
        now += wait;
    }
    void ClosePicture() override {
        shown = false;
        calls.push_back("close at " + std::to_string(now.count()));
    }
    void AskFileAssociation() override {}
    void CheckForUpdate() override {}
};

TEST(PictureWaitTest, PictureStaysAtLeastTheMinimumAndNoLongerThanTheBuild) {
    struct Case {
        int buildMs;
        int userClosesAt; ///< clock time, -1 never
        int closedAt;
    };
    const Case cases[] = {
        {100, -1, 1800}, // a quick build: the picture stays 800 ms from the build's start
        {0, -1, 1800},     {799, -1, 1800}, {800, -1, 1800}, // exactly the minimum: no wait
        {1200, -1, 2200},                                    // a slow build: closed as soon as it ends
        {100, 1300, 1300},                                   // a key press at 300 ms ends the wait at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildMs);
        FakePicture picture;
        picture.closedByUserAt = milliseconds(c.userClosesAt);
        bool built = false;
        ShowPictureWhile(
            picture, [&picture] { return picture.now; },
            [&] {
                EXPECT_TRUE(picture.shown) << "the tables are built while the picture is up";
                picture.now += milliseconds(c.buildMs);
                built = true;
            });
        EXPECT_TRUE(built);
        EXPECT_EQ(picture.calls,
                  (std::vector<std::string>{"show at 1000", "close at " + std::to_string(c.closedAt)}));
    }
}

} // namespace
