// The style dialogs on the offscreen platform against files of the user's that no listed style names: a
// name that would take one is refused with a message naming the file and what to do, the dialog stays
// open with nothing analysed or written, and another name goes through.
#include "compose/ui/styles/CStilaenderung.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CStilimport.h"
#include "tests/styles/StyleWindowFixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>

namespace trainingtest {
namespace {

void SetText(const QWidget& dialog, int id, const std::string& text) {
    dialog.findChild<QLineEdit*>(QString::number(id))->setText(QString::fromStdString(text));
}

void Click(const QWidget& dialog, int id) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
}

class UnlistedFileDialogsTest : public StyleWindowSandbox {
protected:
    /// The refusal of the name "Q" for the file `file`, as the dialogs show it.
    static std::string Refusal(const std::string& file) {
        return "The style name \"Q\" would give the style's file \"" + file +
               "\" the name of a file the networks folder holds already and no listed style names: move that "
               "file away or give the style another name.";
    }
};

// The style modification dialog of New, Copy and Modify (which would move Mine's "hfd_Mine.net" to
// "hfd_Q.net"), with "hfd_Q.net" in the networks folder and no listed style naming it: OK shows the
// refusal and keeps the dialog open before any analysis; another name then closes it.
TEST_F(UnlistedFileDialogsTest, TheStyleDialogRefusesTheNameAndStaysOpenForAnother) {
    Write(NetworksPath("hfd_Q.net"), "the user's net");
    ASSERT_TRUE(catalogue_.Save());
    for (const int mode : {kNewStyle, kCopyStyle, kChangeStyle}) {
        SCOPED_TRACE(mode);
        const int runs = analysis_.runs;
        const std::size_t shown = boxes_.Shown().size();
        CStilaenderung dialog(services_);
        dialog.mode = mode;
        dialog.sourceIndex = mode == kNewStyle ? -1 : 2;
        dialog.show();
        if (mode == kNewStyle) {
            files_.opens.push_back({ScorePath("a.vrn")});
            Click(dialog, CStilaenderung::kIdAdd);
        }
        SetText(dialog, CStilaenderung::kIdName, "Q");
        Click(dialog, kIdOkButton);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes_.Shown().size(), shown + 1);
        EXPECT_EQ(boxes_.Shown().back(), Refusal("hfd_Q.net"));
        EXPECT_EQ(analysis_.runs, runs) << "nothing is analysed";
        EXPECT_EQ(Read(NetworksPath("hfd_Q.net")), "the user's net");

        // Each mode another name: the fake analysis leaves the pattern file of the name it analysed.
        const std::string other = "R" + std::to_string(mode);
        SetText(dialog, CStilaenderung::kIdName, other);
        Click(dialog, kIdOkButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.edited.name, other);
        EXPECT_EQ(boxes_.Shown().size(), shown + 1);
    }
}

// The import dialog refuses the name of an unlisted pattern file ("um_Q_test.pat", which the imported
// style's later analysis would write) and stays open; another name closes it.
TEST_F(UnlistedFileDialogsTest, TheImportDialogRefusesTheNameAndStaysOpenForAnother) {
    Write(NetworksPath("um_Q_test.pat"), "the user's patterns");
    ASSERT_TRUE(catalogue_.Save());
    CStilimport dialog(catalogue_, files_);
    dialog.name = "Q";
    dialog.show();
    Click(dialog, kIdOkButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes_.Shown(), std::vector<std::string>{Refusal("um_Q_test.pat")});
    SetText(dialog, CStilimport::kIdName, "R");
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.name, "R");
}

// The management window's Modify, end to end: the refused name leaves the dialog open, the style, its
// files and the user's file as they were; the next name renames the style and its files.
TEST_F(UnlistedFileDialogsTest, ModifyOfTheWindowTakesAnotherNameAfterTheRefusal) {
    Write(NetworksPath("hfd_Q.net"), "the user's net");
    ASSERT_TRUE(catalogue_.Save());
    CStilbearbeitung window(services_);
    window.show();
    window.SelectLine(2);
    EXPECT_TRUE(WithModalScript({[this](QWidget& change) {
                                    SetText(change, CStilaenderung::kIdName, "Q");
                                    Click(change, kIdOkButton);
                                    EXPECT_TRUE(change.isVisible());
                                    EXPECT_EQ(boxes_.Shown(), std::vector<std::string>{Refusal("hfd_Q.net")});
                                    EXPECT_EQ(catalogue_[2].name, "Mine");
                                    SetText(change, CStilaenderung::kIdName, "R");
                                    Click(change, kIdOkButton);
                                }},
                                [&] { Click(window, CStilbearbeitung::kIdModify); }));
    EXPECT_EQ(catalogue_[2].name, "R");
    EXPECT_EQ(catalogue_[2].NetzFile(0, 0), "hfd_R.net");
    EXPECT_EQ(Read(NetworksPath("hfd_R.net")), "net");
    EXPECT_EQ(Read(NetworksPath("hfd_Q.net")), "the user's net");
    EXPECT_TRUE(windowBoxes_.Shown().empty());
}

// A list that names "Mine" twice, the second entry with nets of its own: Modify and Delete on the
// window's second "Mine" line change that entry, and the first "Mine" keeps its name and its files.
TEST_F(UnlistedFileDialogsTest, ModifyAndDeleteOfASecondLineOfOneNameChangeThatEntry) {
    ASSERT_NO_FATAL_FAILURE(ListMineTwice());
    CStilbearbeitung window(services_);
    window.show();

    window.SelectLine(3);
    EXPECT_TRUE(WithModalScript({[](QWidget& change) {
                                    SetText(change, CStilaenderung::kIdName, "D");
                                    Click(change, kIdOkButton);
                                }},
                                [&] { Click(window, CStilbearbeitung::kIdModify); }));
    ASSERT_EQ(catalogue_.GetSize(), 4);
    EXPECT_EQ(catalogue_[2].name, "Mine");
    EXPECT_EQ(catalogue_[2].NetzFile(0, 0), "hfd_Mine.net");
    EXPECT_EQ(catalogue_[3].name, "D");
    EXPECT_EQ(catalogue_[3].NetzFile(0, 0), "hfd_D_2.net");
    EXPECT_EQ(Read(NetworksPath("hfd_Mine.net")), "net");
    EXPECT_EQ(Read(NetworksPath("hfd_D_2.net")), "the second net");

    // A training finds its style by name: the second line of a name is not trained as the first.
    catalogue_[3].name = "Mine";
    ASSERT_TRUE(catalogue_.Save());
    CStilbearbeitung training(services_);
    training.show();
    training.SelectLine(3);
    const std::size_t shown = windowBoxes_.Shown().size();
    const int runs = analysis_.runs;
    Click(training, CStilbearbeitung::kIdTrain);
    ASSERT_EQ(windowBoxes_.Shown().size(), shown + 1);
    EXPECT_EQ(windowBoxes_.Shown().back(),
              "The style list names the style \"Mine\" more than once, and a training works on the first of "
              "them: give this style another name with Modify before you train it.");
    EXPECT_FALSE(worker_.IsRunning());
    EXPECT_EQ(app_.GetTrainingMark(), 0);
    EXPECT_EQ(analysis_.runs, runs);

    // The same for Delete, in a window opened on the list that names "Mine" twice.
    CStilbearbeitung again(services_);
    again.show();
    again.SelectLine(3);
    windowBoxes_.Answer("delete the selected style", kIdYes);
    Click(again, CStilbearbeitung::kIdDelete);
    ASSERT_EQ(catalogue_.GetSize(), 3);
    EXPECT_EQ(catalogue_[2].name, "Mine");
    EXPECT_EQ(catalogue_[2].NetzFile(0, 0), "hfd_Mine.net");
    EXPECT_EQ(Read(NetworksPath("hfd_Mine.net")), "net");
    EXPECT_FALSE(Exists(NetworksPath("hfd_D_2.net"))) << "the deleted entry's own net goes with it";
}

} // namespace
} // namespace trainingtest
