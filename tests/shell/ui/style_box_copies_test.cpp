// The toolbar's style box with two running copies of the program over one user folder: what the other
// copy changed in the style list is taken in when the main window comes forward and before a choice from
// the box is applied, and a style the other copy removed is answered as a style not in the list.
#include "model/app/CommandIds.h"
#include "styles/Stilliste.h"
#include "tests/shell/ui/MainFrameFixture.h"

#include <QComboBox>
#include <QTest>

namespace {

using namespace mainframetest;

class StyleBoxCopiesTest : public MainFrameTest {
protected:
    fs::path Catalogue() const { return userFolder_ / "networks" / "Stilliste.txt"; }
    /// The other copy changes the style list and writes it, as a second running program does.
    void OtherCopySaves(const std::function<void(Stilliste&)>& change) const {
        Stilliste other;
        ASSERT_TRUE(other.LoadFromFile(Catalogue().string()));
        change(other);
        ASSERT_TRUE(other.Save());
    }
    void OtherCopyAdds(const std::string& name) const {
        OtherCopySaves([&](Stilliste& other) {
            StilEintrag style = other.GetAt(other.FindStil("Pop style"));
            style.name = name;
            style.komp.distance = 8;
            other.AddStil(style);
        });
    }
    void OtherCopyRemoves(const std::string& name) const {
        OtherCopySaves([&](Stilliste& other) { other.RemoveStil(other.FindStil(name)); });
    }
    std::vector<std::string> BoxLines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < window_->StyleBox()->count(); ++i) {
            lines.push_back(window_->StyleBox()->itemText(i).toStdString());
        }
        return lines;
    }
    bool BoxLists(const std::string& name) const {
        const std::vector<std::string> lines = BoxLines();
        return std::find(lines.begin(), lines.end(), name) != lines.end();
    }
    /// The user works in another window for a while and comes back to the main window.
    void ComeBack(const std::function<void()>& meanwhile) {
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        meanwhile();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    /// The user picks the line of the box that reads `name`.
    void Choose(const std::string& name) {
        QComboBox* box = window_->StyleBox();
        const int line = box->findText(QString::fromStdString(name));
        ASSERT_GE(line, 0) << name;
        box->setCurrentIndex(line);
        emit box->activated(line);
    }
};

TEST_F(StyleBoxCopiesTest, TheMainWindowComingForwardTakesInTheOtherCopysStyles) {
    StartWithScore();
    ASSERT_NE(window_->StyleBox(), nullptr);
    ASSERT_FALSE(BoxLists("Other"));

    ComeBack([this] { OtherCopyAdds("Other"); });
    EXPECT_TRUE(BoxLists("Other")) << "added by the other copy";
    EXPECT_EQ(window_->StyleBox()->currentText().toStdString(), ActiveDoc().GetKompPar().style)
        << "still showing the score's style";

    ComeBack([this] { OtherCopyRemoves("Other"); });
    EXPECT_FALSE(BoxLists("Other")) << "removed by the other copy";
    EXPECT_EQ(BoxLines(), (std::vector<std::string>{"Bach I", "Bach II", "Jazz style", "Pop style"}));
}

// The box still lists a style the other copy removed while this window stayed in front; choosing it takes
// in the list first and answers as for a style not in the list: the message, and the default style's
// options become the score's, which is then never saved naming the removed style.
TEST_F(StyleBoxCopiesTest, ChoosingAStyleAnotherCopyRemovedGivesTheDefaultStyle) {
    StartWithScore();
    OtherCopyAdds("Other");
    // This copy's style window, shown, takes the style in, and the box with it.
    ASSERT_TRUE(application_->GetStilliste().TakeInFile());
    window_->FillStilCombo(true);
    ASSERT_TRUE(BoxLists("Other"));
    Choose("Bach I");
    ASSERT_EQ(ActiveDoc().GetKompPar().style, "Bach I");

    OtherCopyRemoves("Other");
    BoxCounter boxes(kIdOk);
    Choose("Other");
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Style Other not available! Choose default network instead..."});
    EXPECT_EQ(ActiveDoc().GetKompPar().style, "Pop style");
    EXPECT_NE(ActiveDoc().GetKompPar().distance, 8) << "none of the removed style's options";
    EXPECT_FALSE(BoxLists("Other"));
    EXPECT_EQ(window_->StyleBox()->currentText().toStdString(), "Pop style");

    // A style the other copy added after the box was filled is chosen with its own options.
    OtherCopyAdds("Later");
    OtherCopySaves([](Stilliste& other) { other.RemoveStil(other.FindStil("Bach II")); });
    boxes.texts.clear();
    Choose("Jazz style");
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(ActiveDoc().GetKompPar().style, "Jazz style");
    EXPECT_TRUE(BoxLists("Later"));
    EXPECT_FALSE(BoxLists("Bach II"));
}

} // namespace
