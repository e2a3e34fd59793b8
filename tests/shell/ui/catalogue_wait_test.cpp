// The box that says the window waits for another running copy of the program to finish its change of the
// style list.
#include "platform/Processes.h"
#include "shell/ui/QtApplicationWindows.h"
#include "styles/Stilliste.h"
#include "tests/platform/LockHolder.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <filesystem>
#include <string>

namespace {

/// The button of the box that gives the wait up.
QAbstractButton* GiveUpButton(QProgressDialog& box) {
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
        if (button->text() == "Stop waiting") {
            return button;
        }
    }
    return nullptr;
}

// The box shows the text of the wait, modal to the program, with a button that gives the wait up; the
// box goes once the wait is over.
TEST(CatalogueWaitTest, TheBoxShowsTheWaitAndItsButtonGivesItUp) {
    QtApplicationWindows windows;
    CatalogueWaitNotice* notice = windows.GetCatalogueWaitNotice();
    ASSERT_NE(notice, nullptr);
    auto& wait = static_cast<QtCatalogueWait&>(*notice);
    EXPECT_EQ(wait.Box(), nullptr);
    EXPECT_TRUE(notice->Waiting("Waiting for the style list: process 1 (x) holds its lock."));
    ASSERT_NE(wait.Box(), nullptr);
    QProgressDialog& box = *wait.Box();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box.labelText().toStdString(), "Waiting for the style list: process 1 (x) holds its lock.");
    QAbstractButton* giveUp = GiveUpButton(box);
    ASSERT_NE(giveUp, nullptr);
    EXPECT_TRUE(notice->Waiting("the same wait"));
    giveUp->click();
    EXPECT_FALSE(notice->Waiting("the same wait"));
    notice->WaitOver();
    EXPECT_EQ(wait.Box(), nullptr);
}

// A change of the style list in the window while another process holds the lock: the box names that
// process, and its button ends the wait with the change refused, saying why.
TEST(CatalogueWaitTest, AChangeWaitsInTheBoxUntilItIsGivenUp) {
    QtApplicationWindows windows;
    CatalogueWaitNotice* const before = SetCatalogueWaitNotice(windows.GetCatalogueWaitNotice());
    auto& wait = static_cast<QtCatalogueWait&>(*windows.GetCatalogueWaitNotice());
    testenv::ScopedTempFolder folder;
    Stilliste catalogue;
    catalogue.SetNetworksFolder(folder.Path().string() + "/");
    testenv::LockHolder holder(testenv::LockHolder::Where::kOtherProcess, ".Stilliste", folder.Path());
    ASSERT_TRUE(holder.Holds());
    std::string shown;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (QProgressDialog* box = wait.Box(); box != nullptr && box->isVisible()) {
            shown = box->labelText().toStdString();
            if (QAbstractButton* giveUp = GiveUpButton(*box)) {
                giveUp->click();
            }
        }
    });
    clicker.start(20);
    StilEintrag style;
    style.name = "New";
    const CatalogueChangeResult result = catalogue.Change(AddingStyle(style));
    clicker.stop();
    SetCatalogueWaitNotice(before);
    const std::string lock = "the style list's lock \"" + (folder.Path() / ".Stilliste.lock").string() + "\"";
    EXPECT_EQ(shown, "Waiting for the style list: process " + std::to_string(holder.Pid()) + " (" +
                         platform::ProcessName(holder.Pid()) + ") holds " + lock +
                         " while it changes the list.");
    EXPECT_EQ(result.outcome, CatalogueChangeResult::Outcome::kNotLocked);
    EXPECT_EQ(result.Message().value_or(""), "Process " + std::to_string(holder.Pid()) + " (" +
                                                 platform::ProcessName(holder.Pid()) + ") holds " + lock +
                                                 " while it changes the list, and the wait for it was given "
                                                 "up: nothing was changed.");
    EXPECT_EQ(wait.Box(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / Stilliste::kCatalogueFileName));
}

} // namespace
