// The key page: its placement, the key buttons and the keys that choose them, the picture buttons,
// and the key signature drawn on the small staff.
#include "document/ui/COwnRadioButton.h"
#include "document/ui/DocumentOptions.h"
#include "document/ui/KeyArtwork.h"
#include "model/ui/MusicFont.h"
#include "tests/document/ui/DialogFixture.h"

#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Opens the options sheet on its key page and checks it from outside: which button is checked,
// what clicks and keys do, where the controls stand and which pixels are painted. A score's key
// goes in through doc, OpenKeyPage builds a sheet from it, and results are read from the controls
// or, after OK and WriteTo, from doc. The page takes its key when the sheet is built, so a test
// sets the key first and opens a new sheet for each case. The last test needs no score and drives
// a single button on a plain widget.
class KeyPageTest : public DialogTest {
protected:
    /// The sheet of the score on the key page, shown.
    std::unique_ptr<DocumentOptions> OpenKeyPage() {
        auto options = std::make_unique<DocumentOptions>(*doc, DocumentOptions::kKeyPage, nullptr);
        options->Sheet().show();
        return options;
    }

    /// The indices of the key buttons that are checked.
    static std::vector<int> CheckedButtons(const CTonartPage& page) {
        // Gathers every checked index instead of stopping at the first, so a comparison with a
        // one-element list also fails when two buttons are checked or none is.
        std::vector<int> checked;
        for (int i = 0; i < kKeyButtonCount; ++i) {
            if (Control<COwnRadioButton>(page, CTonartPage::kIdFirstKey + i)->IsChecked()) {
                checked.push_back(i);
            }
        }
        return checked;
    }

    /// Dark pixels in the box where the n-th accidental's body stands (its glyph origin at x, y), the
    /// staff lines left out.
    static int InkAt(const QImage& image, int x, int y) {
        // These rows are dark with or without a sign; skipping them lets an empty place count
        // exactly 0. For y = 164 the box spans rows 156 to 167, and without 161 and 167 there
        // remain 10 rows of 4 pixels.
        constexpr int kStaffRows[] = {155, 161, 167, 173, 179};
        int ink = 0;
        for (int row = y - 8; row <= y + 3; ++row) {
            if (std::find(std::begin(kStaffRows), std::end(kStaffRows), row) != std::end(kStaffRows)) {
                continue;
            }
            for (int column = x + 1; column <= x + 4; ++column) {
                ink += qGray(image.pixel(column, row)) < 100 ? 1 : 0;
            }
        }
        return ink;
    }
};

// The y of each sharp and flat of a signature: the staff position itself (the first sharp on the top
// line at 155, the first flat on the middle line at 167), 3 pixels a step.
constexpr int kSharpYs[] = {155, 164, 152, 161, 170, 158, 167};
// A smaller y is higher: the second flat stands three steps above the first, 167 - 9 = 158, and
// the third four steps below that, 158 + 12 = 170.
constexpr int kFlatYs[] = {167, 158, 170, 161, 173, 164, 176};

TEST_F(KeyPageTest, OpensWithTheButtonOfTheScoresKey) {
    struct Case {
        int accidentals;
        int index;
    };
    // Indices 0 to 7 equal the number of sharps. From 8 on the index is the number of accidentals
    // plus 15, so seven flats are -7 + 15 = 8 and one flat is 14.
    const Case cases[] = {{0, 0}, {3, 3}, {7, 7}, {-7, 8}, {-3, 12}, {-1, 14}};
    for (const Case& c : cases) {
        doc->SetKey(Tonart(c.accidentals, false));
        auto options = OpenKeyPage();
        EXPECT_EQ(CheckedButtons(options->KeyPage()), std::vector<int>{c.index}) << c.accidentals;
        EXPECT_EQ(CTonartPage::KeyOfIndex(c.index), c.accidentals);
        EXPECT_EQ(CTonartPage::IndexOfKey(c.accidentals), c.index);
        options->Sheet().reject();
    }
}

TEST_F(KeyPageTest, ButtonsAndKeysChooseTheKey) {
    struct Case {
        int from;
        int control; ///< a button's id, or 0 for the key below
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    // The two picture buttons and the arrow keys step through the 15 indices as a ring: 14 goes on
    // to 0 and 0 goes back to 14, while 7 to 8 turns seven sharps into seven flats. Letters choose
    // a key directly, F and B giving one and two flats (14 and 13); A, E and Ctrl+C leave index 9
    // as it was. Id 106 is the button of index 5.
    const Case cases[] = {
        {7, 8024, Qt::Key_unknown, Qt::NoModifier, 8},  {8, 8023, Qt::Key_unknown, Qt::NoModifier, 7},
        {0, 8023, Qt::Key_unknown, Qt::NoModifier, 14}, {14, 8024, Qt::Key_unknown, Qt::NoModifier, 0},
        {3, 0, Qt::Key_Right, Qt::NoModifier, 4},       {0, 0, Qt::Key_Left, Qt::NoModifier, 14},
        {9, 0, Qt::Key_C, Qt::NoModifier, 0},           {9, 0, Qt::Key_G, Qt::ShiftModifier, 1},
        {9, 0, Qt::Key_D, Qt::NoModifier, 2},           {9, 0, Qt::Key_F, Qt::NoModifier, 14},
        {9, 0, Qt::Key_B, Qt::NoModifier, 13},          {9, 0, Qt::Key_A, Qt::NoModifier, 9},
        {9, 0, Qt::Key_E, Qt::NoModifier, 9},           {9, 0, Qt::Key_C, Qt::ControlModifier, 9},
        {9, 106, Qt::Key_unknown, Qt::NoModifier, 5},
    };
    for (const Case& c : cases) {
        doc->SetKey(Tonart(CTonartPage::KeyOfIndex(c.from), false));
        auto options = OpenKeyPage();
        CTonartPage& page = options->KeyPage();
        if (c.control != 0) {
            Click(page, c.control);
        } else {
            // The key goes to a radio button, which would take the arrows for itself.
            QTest::keyClick(Control<QRadioButton>(page, CTonartPage::kIdUp), c.key, c.modifiers);
        }
        EXPECT_EQ(CheckedButtons(page), std::vector<int>{c.expected})
            << "from " << c.from << " control " << c.control << " key " << c.key;
        options->Sheet().reject();
    }
}

// The first round presses OK with nothing touched, which must leave the note alone as well as the
// key. The second steps from index 12 to 13, two flats, and 135 makes the key minor.
TEST_F(KeyPageTest, OkWritesTheCheckedKeyOrKeepsAnUntouchedOne) {
    doc->SetKey(Tonart(-3, false));
    AddNote(0, 0, 14, 48);
    const CNotePause before = doc->GetNotePause(0, 0);
    {
        auto options = OpenKeyPage();
        Click(options->Sheet(), kIdOkButton);
        options->WriteTo(*doc);
    }
    EXPECT_EQ(doc->GetKey(), Tonart(-3, false));
    EXPECT_EQ(doc->GetNotePause(0, 0).line, before.line);
    EXPECT_EQ(doc->GetNotePause(0, 0).pitch, before.pitch);
    {
        auto options = OpenKeyPage();
        Click(options->KeyPage(), 8024);
        Click(options->KeyPage(), 135);
        Click(options->Sheet(), kIdOkButton);
        options->WriteTo(*doc);
    }
    EXPECT_EQ(doc->GetKey(), Tonart(-2, true));
}

TEST_F(KeyPageTest, ControlsStandWhereThePageWidthPutsThem) {
    auto options = OpenKeyPage();
    const CTonartPage& page = options->KeyPage();
    const int wp = page.width();
    // The circle picture has a fixed size, so the width left over is split in two: the key buttons
    // shift with it by m / 2, while rectangles written with wp alone follow the page's edges or
    // its middle.
    const int m = wp - kCircleOfFifthsSize.width();
    const int y0 = kCircleOfFifthsSize.height() + 190;
    struct Case {
        int id;
        QRect rect;
    };
    const Case cases[] = {
        {131, {20, y0 - 105, 140, 30}},
        {132, {wp / 2 - 60, y0 - 105, 120, 30}},
        {133, {wp - 160, y0 - 105, 140, 30}},
        {316, {10, y0 - 120, wp - 20, 55}},
        {134, {140, y0 - 165, 60, 30}},
        {135, {wp - 180, y0 - 165, 60, 30}},
        {317, {100, y0 - 180, wp - 200, 55}},
        {8023, {m / 2, y0 - 220, 28, 28}},
        {8024, {wp - m / 2 - 28, y0 - 220, 28, 28}},
        {101, {m / 2 + 166, 45, 30, 30}},
        {109, {m / 2 + 210, 233, 30, 30}},
        {115, {m / 2 + 110, 59, 30, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Control<QWidget>(page, c.id)->geometry(), c.rect) << c.id;
    }
    EXPECT_EQ(page.StaffX0(), kCircleOfFifthsSize.width() / 2 + m / 2 - 47);
}

TEST_F(KeyPageTest, TheStaffShowsTheSignatureOfTheCheckedKey) {
    ASSERT_TRUE(ShippedMusicFont().IsLoaded()) << "the music font is fetched by tools/install-deps";
    struct Case {
        int accidentals;
        const char* name;
    };
    const Case cases[] = {
        {-3, "E flat major"}, {0, "C major"}, {2, "D major"}, {-7, "C flat major"}, {7, "C sharp major"}};
    for (const Case& c : cases) {
        doc->SetKey(Tonart(c.accidentals, false));
        auto options = OpenKeyPage();
        CTonartPage& page = options->KeyPage();
        const QImage image = page.grab().toImage();
        const bool sharps = c.accidentals > 0;
        const int count = sharps ? c.accidentals : -c.accidentals;
        // Worked out from the page's width without asking StaffX0, so a wrong value there cannot
        // hide itself. The n-th sign's origin lies 33 + 8 * n further right: the third flat of E
        // flat major is at x0 + 49, y 170.
        const int x0 =
            kCircleOfFifthsSize.width() / 2 + (page.width() - kCircleOfFifthsSize.width()) / 2 - 47;
        for (int n = 0; n < count; ++n) {
            const int y = (sharps ? kSharpYs : kFlatYs)[n];
            EXPECT_GT(InkAt(image, x0 + 33 + 8 * n, y), 6) << c.name << " sign " << n;
        }
        // With seven signs there is no next place, and index 7 would run past both tables.
        if (count < 7) {
            // Nothing where the next sign of either kind would stand.
            EXPECT_EQ(InkAt(image, x0 + 33 + 8 * count, kSharpYs[count]), 0) << c.name;
            EXPECT_EQ(InkAt(image, x0 + 33 + 8 * count, kFlatYs[count]), 0) << c.name;
        }
        options->Sheet().reject();
    }
}

TEST_F(KeyPageTest, UncheckedButtonsShowThePictureBeneathThem) {
    doc->SetKey(Tonart(-3, false));
    auto options = OpenKeyPage();
    CTonartPage& page = options->KeyPage();
    const KeyArtwork artwork = LoadKeyArtwork();
    ASSERT_FALSE(artwork.circle.isNull()) << "data/keys/ holds the pictures";
    const QImage shown = page.grab().toImage();
    const QImage circle = artwork.circle.toImage();
    // Three flats check button 12, so that one shows its own highlighted picture; 0 and 5 stay
    // unchecked.
    const QImage highlighted = artwork.highlighted[12].toImage();
    const int m = page.width() - circle.width();
    struct Case {
        int index;
        const QImage* expected; ///< what the button's centre shows
    };
    const Case cases[] = {{0, &circle}, {5, &circle}, {12, &highlighted}};
    for (const Case& c : cases) {
        const QRect button = Control<QWidget>(page, CTonartPage::kIdFirstKey + c.index)->geometry();
        const QPoint centre = button.center();
        // The circle lies at (m / 2, 10) on the page, a highlighted picture at its button's
        // corner. Button 0 is centred on (m / 2 + 180, 59), which is (180, 49) in the circle.
        const QPoint inExpected =
            c.expected == &circle ? centre - QPoint(m / 2, 10) : centre - button.topLeft();
        EXPECT_EQ(QColor(shown.pixel(centre)).name(), QColor(c.expected->pixel(inExpected)).name())
            << c.index;
    }
}

// Plain colours tell what is painted: red is the parent showing through, green the unchecked
// picture and blue the checked one.
TEST(OwnRadioButtonTest, TakesTheSizeOfItsPictureAndKeepsItsOwnState) {
    QPixmap small(20, 10);
    small.fill(Qt::green);
    QPixmap large(30, 30);
    large.fill(Qt::blue);
    QWidget parent;
    parent.resize(60, 60);
    parent.setStyleSheet(QStringLiteral("background: red"));
    auto* button = new COwnRadioButton(&parent);
    button->move(5, 5);
    // With no unchecked picture, the size has to come from the checked one.
    button->SetBitmaps(QPixmap(), large);
    EXPECT_EQ(button->size(), QSize(30, 30));
    EXPECT_EQ(button->pos(), QPoint(5, 5));
    parent.show();
    EXPECT_EQ(QColor(parent.grab().toImage().pixel(20, 20)), QColor(Qt::red));
    button->SetChecked(true);
    EXPECT_TRUE(button->IsChecked());
    EXPECT_EQ(QColor(parent.grab().toImage().pixel(20, 20)), QColor(Qt::blue));
    // A click reports itself and leaves the state to the owner.
    int clicks = 0;
    QObject::connect(button, &COwnRadioButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->IsChecked());
    button->SetBitmaps(small, large);
    // The button is still checked here, yet it takes the size of the unchecked picture now that
    // there is one.
    EXPECT_EQ(button->size(), QSize(20, 10));
    button->SetChecked(false);
    // Probes (10, 10) because the smaller button ends at x 24, y 14, short of the earlier (20,
    // 20).
    EXPECT_EQ(QColor(parent.grab().toImage().pixel(10, 10)), QColor(Qt::green));
}

} // namespace
