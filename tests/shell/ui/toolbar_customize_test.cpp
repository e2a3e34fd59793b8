// The toolbars' customization: whatever is hidden, shown or reset, on either bar, the zoom and style
// boxes stay on the "Control" toolbar (unless hidden themselves), filled, and show the active score's
// zoom and style; the customization outlives a restart.
#include "model/app/CommandIds.h"
#include "model/app/ZoomText.h"
#include "shell/ui/CustomizeDialog.h"
#include "styles/Stilliste.h"
#include "tests/shell/ui/MainFrameFixture.h"
#include "view/ui/CVarnelView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTreeWidget>
#include <algorithm>
#include <random>
#include <set>

namespace {

using namespace mainframetest;

enum class Change { kHide, kShow, kReset };

const char* NameOf(Change change) {
    switch (change) {
    case Change::kHide:
        return "hide";
    case Change::kShow:
        return "show";
    case Change::kReset:
        return "reset";
    }
    return "";
}

class ToolbarCustomizeTest : public MainFrameTest {
protected:
    /// The start-up with a style added to the catalogue, then two score windows whose styles (neither
    /// the catalogue's first) and zooms differ; the second is active.
    void StartWithTwoScores() {
        Start();
        ASSERT_TRUE(started_);
        Stilliste& styles = application_->GetStilliste();
        StilEintrag another;
        another.name = "Another style";
        styles.AddStil(another);
        Frame().FillStilCombo(true);
        ASSERT_GE(styles.GetSize(), 3);
        while (WindowCount() < 2) {
            Documents().OnFileNew();
        }
        Settle();
        children_ = window_->ChildFrames();
        ASSERT_EQ(children_.size(), 2u);
        const int kStyles[] = {1, styles.GetSize() - 1};
        const int kZooms[] = {150, 75};
        for (std::size_t i = 0; i < children_.size(); ++i) {
            KompPar options = children_[i]->GetDocument().GetKompPar();
            options.style = styles.GetAt(kStyles[i]).name;
            children_[i]->GetDocument().SetKompPar(options);
            Activate(i);
            ZoomTo(kZooms[i]);
            kept_.push_back({options.style, kZooms[i]});
        }
    }

    /// A zoom as the view makes it (the wheel): the view's, then the box's text when the box is there.
    void ZoomInView(std::size_t child, int percent) {
        Activate(child);
        window_->ActiveView()->SetZoom(percent);
        Frame().SetZoomText(percent);
        kept_[child].zoom = percent;
    }

    void Activate(std::size_t child) {
        window_->MdiArea().setActiveSubWindow(children_[child]);
        ASSERT_EQ(window_->ActiveChild(), children_[child]);
    }

    /// The zoom typed into the zoom box, as a user does.
    void ZoomTo(int percent) {
        QComboBox* box = window_->ZoomBox();
        ASSERT_NE(box, nullptr);
        box->lineEdit()->setText(QString::number(percent));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        ASSERT_EQ(window_->ActiveView()->GetZoom(), percent);
    }

    /// The buttons of the bar's layout less the hidden ones.
    std::vector<int> ShownLayout(int barId) const {
        std::vector<int> shown;
        for (const int id : window_->ToolbarLayout(barId)) {
            if (id == 0 || window_->IsButtonShown(barId, id)) {
                shown.push_back(id);
            }
        }
        return shown;
    }

    /// The change made through the dialog as a user makes it: a check box cleared or set, or "Reset
    /// toolbar" with the button's item chosen.
    static void Apply(CustomizeDialog& dialog, int barId, int id, Change change) {
        QTreeWidgetItem* item = dialog.ItemOf(barId, id);
        ASSERT_NE(item, nullptr) << barId << " " << id;
        if (change == Change::kReset) {
            dialog.Tree().setCurrentItem(item);
            dialog.ResetChosen();
        } else {
            item->setCheckState(0, change == Change::kShow ? Qt::Checked : Qt::Unchecked);
        }
    }

    /// The toolbars show what the dialog says, and each box, unless hidden, is on the "Control" toolbar,
    /// filled, and shows the active score's zoom or style; the style box's list opens.
    void ExpectBarsAndBoxes(const std::string& step) {
        SCOPED_TRACE(step);
        for (const int barId : {kControlToolbarId, kNotesToolbarId}) {
            EXPECT_EQ(window_->ToolbarButtons(barId), ShownLayout(barId)) << "bar " << barId;
        }
        const CVarnelView* view = window_->ActiveView();
        ASSERT_NE(view, nullptr);
        // Showing a score in the boxes chooses nothing for it.
        for (std::size_t i = 0; i < kept_.size(); ++i) {
            EXPECT_EQ(children_[i]->GetDocument().GetKompPar().style, kept_[i].style) << "score " << i;
            EXPECT_EQ(children_[i]->GetView().GetZoom(), kept_[i].zoom) << "score " << i;
        }
        QComboBox* zoom = window_->ZoomBox();
        if (!window_->IsButtonShown(kControlToolbarId, cmd::kZoomBox)) {
            EXPECT_EQ(zoom, nullptr) << "a hidden zoom box";
        } else {
            ASSERT_NE(zoom, nullptr) << "the zoom box";
            EXPECT_EQ(zoom->count(), 6);
            EXPECT_EQ(zoom->currentText().toStdString(), zoomtext::FormatZoomText(view->GetZoom()));
        }
        const Stilliste& styles = application_->GetStilliste();
        QComboBox* style = window_->StyleBox();
        if (!window_->IsButtonShown(kControlToolbarId, cmd::kStyleBox)) {
            EXPECT_EQ(style, nullptr) << "a hidden style box";
            return;
        }
        ASSERT_NE(style, nullptr) << "the style box";
        ASSERT_EQ(style->count(), styles.GetSize()) << "the style box is filled";
        for (int i = 0; i < styles.GetSize(); ++i) {
            EXPECT_EQ(style->itemText(i).toStdString(), styles.GetAt(i).name);
        }
        EXPECT_EQ(style->currentIndex(), styles.FindStil(ActiveDoc().GetKompPar().style));
        style->showPopup();
        EXPECT_TRUE(style->view()->isVisible()) << "the style box's list opens";
        style->hidePopup();
    }

    struct Kept {
        std::string style;
        int zoom;
    };

    std::vector<CChildFrame*> children_;
    std::vector<Kept> kept_; ///< each score's style and zoom, as set by the test
};

// The reproduction: "Print" hidden on the bar that holds the boxes.
TEST_F(ToolbarCustomizeTest, HidingPrintLeavesTheStyleBoxFilledWithTheActiveScoresStyle) {
    StartWithTwoScores();
    CustomizeDialog dialog(*window_);
    Apply(dialog, kControlToolbarId, cmd::kPrint, Change::kHide);
    ExpectBarsAndBoxes("Print hidden");
    Activate(0);
    ExpectBarsAndBoxes("the other score in front");
}

// Every button of every bar hidden, shown and the bar reset, with the scores taking turns in front;
// then a seeded walk through combinations of hidden buttons (the boxes among them), zooms changed by
// the view while the zoom box may be hidden, and resets.
TEST_F(ToolbarCustomizeTest, EveryChangeOfEitherBarLeavesBothBoxesShowingTheActiveScore) {
    StartWithTwoScores();
    CustomizeDialog dialog(*window_);
    std::size_t turn = 0;
    for (const int barId : {kControlToolbarId, kNotesToolbarId}) {
        for (const int id : window_->ToolbarLayout(barId)) {
            if (id == 0) {
                continue;
            }
            for (const Change change : {Change::kHide, Change::kShow, Change::kReset}) {
                Activate(turn++ % 2);
                Apply(dialog, barId, id, change);
                ExpectBarsAndBoxes("bar " + std::to_string(barId) + ", " + NameOf(change) + " " +
                                   std::to_string(id));
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }

    constexpr unsigned kSeed = 20240917;
    constexpr int kSteps = 100;
    std::mt19937 random(kSeed);
    const int kZooms[] = {50, 75, 100, 150, 200, 300, 120};
    for (int step = 0; step < kSteps; ++step) {
        const int barId = random() % 2 == 0 ? kControlToolbarId : kNotesToolbarId;
        std::vector<int> ids = window_->ToolbarLayout(barId);
        std::erase(ids, 0);
        // The boxes come up more often than their share.
        const int id = random() % 4 == 0 ? (random() % 2 == 0 ? cmd::kZoomBox : cmd::kStyleBox)
                                         : ids[random() % ids.size()];
        const int draw = static_cast<int>(random() % 10);
        const Change change = draw == 0 ? Change::kReset : draw < 6 ? Change::kHide : Change::kShow;
        // The view's own zoom change reaches the box only while the box is there.
        ZoomInView(random() % 2, kZooms[random() % std::size(kZooms)]);
        Apply(dialog, id == cmd::kZoomBox || id == cmd::kStyleBox ? kControlToolbarId : barId, id, change);
        ExpectBarsAndBoxes("seed " + std::to_string(kSeed) + ", step " + std::to_string(step) + ": " +
                           NameOf(change) + " " + std::to_string(id));
        if (HasFatalFailure()) {
            return;
        }
        Activate(random() % 2);
        ExpectBarsAndBoxes("seed " + std::to_string(kSeed) + ", step " + std::to_string(step) +
                           ", a score in front");
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Hidden buttons, the boxes among them, are hidden again after a restart; a score opened at the start
// is shown in the boxes, and a box shown again afterwards is filled and shows it.
TEST_F(ToolbarCustomizeTest, TheCustomizationOutlivesARestartAndTheBoxesShowTheOpenedScore) {
    Start();
    ASSERT_TRUE(started_);
    const Stilliste& shipped = application_->GetStilliste();
    ASSERT_GE(shipped.GetSize(), 2);
    const std::string styleName = shipped.GetAt(1).name;
    const fs::path score = root_.Path() / "scores" / "styled.vrn";
    {
        fs::create_directories(score.parent_path());
        CVarnelDoc doc;
        doc.OnNewDocument();
        doc.InsertNote(0, 0, 0, 0, 10, 12, false, 0);
        doc.GetKompPar().style = styleName;
        ASSERT_TRUE(doc.OnSaveDocument(score.string()));
    }
    const struct {
        const char* label;
        std::vector<int> control; ///< hidden on the "Control" toolbar at the exit
        std::vector<int> notes;   ///< hidden on the "Notes" toolbar
    } rounds[] = {
        {"Print", {cmd::kPrint}, {}},
        {"Print and the style box", {cmd::kPrint, cmd::kStyleBox}, {cmd::kFermata}},
        {"both boxes", {cmd::kZoomBox, cmd::kStyleBox}, {}},
        {"the zoom box and Cut", {cmd::kZoomBox, cmd::kCut}, {cmd::kFermata, cmd::kJustify}},
        {"nothing", {}, {}},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.label);
        {
            CustomizeDialog dialog(*window_);
            for (const int barId : {kControlToolbarId, kNotesToolbarId}) {
                Apply(dialog, barId, window_->ToolbarLayout(barId).front(), Change::kReset);
            }
            for (const int id : round.control) {
                Apply(dialog, kControlToolbarId, id, Change::kHide);
            }
            for (const int id : round.notes) {
                Apply(dialog, kNotesToolbarId, id, Change::kHide);
            }
        }
        Exit();
        Launch({score.string()});
        ASSERT_TRUE(started_);
        Settle();
        ASSERT_EQ(WindowCount(), 1u);
        ASSERT_EQ(ActiveDoc().GetKompPar().style, styleName);
        const std::set<int> control(round.control.begin(), round.control.end());
        const std::set<int> notes(round.notes.begin(), round.notes.end());
        for (const int id : window_->ToolbarLayout(kControlToolbarId)) {
            EXPECT_EQ(window_->IsButtonShown(kControlToolbarId, id), !control.contains(id)) << id;
        }
        for (const int id : window_->ToolbarLayout(kNotesToolbarId)) {
            EXPECT_EQ(window_->IsButtonShown(kNotesToolbarId, id), !notes.contains(id)) << id;
        }
        ExpectBarsAndBoxes("after the restart");
        // A zoom the view takes while a box may be hidden is shown by the box shown again.
        window_->ActiveView()->SetZoom(200);
        Frame().SetZoomText(200);
        CustomizeDialog dialog(*window_);
        for (const int id : round.control) {
            Apply(dialog, kControlToolbarId, id, Change::kShow);
            ExpectBarsAndBoxes("shown again: " + std::to_string(id));
        }
    }
}

} // namespace
