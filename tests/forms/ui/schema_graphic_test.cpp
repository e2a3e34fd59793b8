// The fugue schema window: its title, what it paints, clicks by mouse on blocks and on the mode button,
// the owners of the editor and of the score, the play cursor with its scrolling, placement and closing.
#include "forms/fugue/Formschema.h"
#include "forms/fugue/Thema.h"
#include "forms/ui/CFugenSchemaGrafik.h"
#include "forms/ui/CFugenSchemaScrollWnd.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Click {
    int node, rowVoice, start16;
    bool operator==(const Click&) const = default;
};

class RecordingOwner : public SchemaGraphicOwner {
public:
    void OnSchemaBlockClicked(int node, int rowVoice, int start16) override {
        clicks.push_back({node, rowVoice, start16});
    }
    void OnSchemaGraphicClosed() override { ++closed; }
    std::vector<Click> clicks;
    int closed = 0;
};

/// Entries of `length` sixteenths one after the other in voices 0, 1, 2, 3, ..., nodes 1, 2, ..., each
/// section `perSection` entries long.
std::unique_ptr<Formschema> Entries(int count, int length = 16, int perSection = 100) {
    auto schema = std::make_unique<Formschema>();
    schema->Bezeichnung = "Four entries";
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<Thema>();
        entry->Themastimme = i % 4;
        entry->start = i * length;
        entry->length = length;
        entry->editorNode = i + 1;
        entry->abschnitt = i / perSection;
        schema->Add(std::move(entry));
    }
    return schema;
}

class SchemaGraphicTest : public ::testing::Test {
protected:
    SchemaGraphicTest() : graphic(nullptr, &owner) {
        graphic.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&graphic));
    }
    QWidget& View() { return *graphic.GetScrollView().viewport(); }
    void ClickAt(int x, int y) { QTest::mouseClick(&View(), Qt::LeftButton, {}, QPoint(x, y)); }
    QColor PixelAt(int x, int y) { return View().grab().toImage().pixelColor(x, y); }

    RecordingOwner owner;
    CFugenSchemaGrafik graphic;
};

TEST_F(SchemaGraphicTest, TitleAndPaintedBlocks) {
    EXPECT_EQ(graphic.windowTitle(), QStringLiteral("---"));
    graphic.SetFormschema(Entries(2), 2);
    EXPECT_EQ(graphic.windowTitle(), QStringLiteral("Four entries"));
    EXPECT_EQ(graphic.GetScrollView().geometry(), QRect(0, 0, graphic.width(), graphic.height() - 10));
    // The first entry's tile: the left-edge bar and the lower colour of a subject, the upper colour.
    EXPECT_EQ(PixelAt(81, 40), QColor(0xFF, 0, 0));
    EXPECT_EQ(PixelAt(100, 22), QColor(0xFF, 0xB4, 0xB4));
    // The highlighted second entry is framed one pixel inside in black.
    EXPECT_EQ(PixelAt(113, 100), QColor(Qt::black));
    EXPECT_EQ(PixelAt(0, 300), QColor(Qt::white));
    graphic.SetFormschema(nullptr, 0);
    EXPECT_EQ(graphic.windowTitle(), QStringLiteral("---"));
    EXPECT_EQ(PixelAt(100, 40), QColor(Qt::white));
}

TEST_F(SchemaGraphicTest, ClicksReachTheOwnerAndTheModeButtonToggles) {
    graphic.SetFormschema(Entries(2), 0);
    ClickAt(112, 40);
    ClickAt(113, 100);
    ClickAt(60, 40);
    EXPECT_EQ(owner.clicks, (std::vector<Click>{{1, 100, 0}, {2, 101, 16}}));
    const QSize client = View().size();
    ClickAt(client.width() - 8, client.height() - 8);
    EXPECT_TRUE(graphic.GetChart().GetSectionBands());
    EXPECT_EQ(owner.clicks.size(), 2u);
}

TEST_F(SchemaGraphicTest, ScoreOwnerMovesVoiceAndCaret) {
    std::vector<int> voices;
    std::vector<int> times;
    ScoreSchemaOwner score([&voices](int v) { voices.push_back(v); },
                           [&times](int t) { times.push_back(t); });
    score.OnSchemaBlockClicked(0, 1, 20);
    score.OnSchemaBlockClicked(0, -1, 20);
    score.OnSchemaBlockClicked(0, 101, 20);
    EXPECT_EQ(voices, std::vector<int>{1});
    EXPECT_EQ(times, std::vector<int>{60});
    // The fugue command's window: rows ordered by the score voices (1, 3); a click in row 0 is the alto.
    CFugenSchemaGrafik window(nullptr, &score);
    auto schema = Entries(2);
    schema->AnzahlStimmen = 2;
    const SchemaRowOrder order = OrderRowsByScoreVoice({3, 1, 0, 0}, 2);
    window.SetFormschema(std::move(schema), 0, 16, order.voiceRow.data(), order.rowVoices);
    window.OnContentClick(120, 40);
    EXPECT_EQ(voices.back(), 1);
    EXPECT_EQ(times.back(), 48);
}

TEST_F(SchemaGraphicTest, PlayCursorMovesAndScrolls) {
    graphic.SetFormschema(Entries(60, 16, 10), 0);
    CFugenSchemaScrollWnd& view = graphic.GetScrollView();
    graphic.SetPlayPosition(0);
    ASSERT_TRUE(view.GetCursor().has_value());
    EXPECT_EQ(*view.GetCursor(), (SchemaRect{80, 20, 82, 248}));
    // Painted inverted: black over the white gap between the first two rows.
    EXPECT_EQ(PixelAt(80, 72), QColor(Qt::black));
    EXPECT_EQ(PixelAt(82, 72), QColor(Qt::white));
    graphic.SetPlayPosition(3 * 400);
    EXPECT_EQ(view.GetCursor()->left, 880);
    EXPECT_EQ(view.GetScroll().x, 878);
    graphic.SetPlayPosition(-1);
    EXPECT_EQ(view.GetCursor()->left, 80);
    EXPECT_EQ(view.GetScroll().x, 0);
    // In bands: the fourth section's band lies 3 x 270 pixels down.
    graphic.ToggleSectionBands();
    graphic.SetPlayPosition(3 * (3 * 160 + 8));
    EXPECT_EQ(*view.GetCursor(), (SchemaRect{96, 830, 98, 1058}));
    EXPECT_EQ(view.GetScroll().y, std::min(830 - 18, view.verticalScrollBar()->maximum()));
    EXPECT_GT(view.GetScroll().y, 0);
    // Without a template there is no cursor.
    graphic.SetFormschema(nullptr, 0);
    graphic.SetPlayPosition(0);
    EXPECT_FALSE(view.GetCursor().has_value());
}

TEST_F(SchemaGraphicTest, CloseHidesAndTellsTheOwner) {
    graphic.Close();
    EXPECT_FALSE(graphic.isVisible());
    EXPECT_EQ(owner.closed, 1);
    graphic.show();
    FugueSchemaDisplay& display = graphic;
    display.SetPlayPosition(0);
    display.Close();
    EXPECT_FALSE(graphic.isVisible());
    EXPECT_EQ(owner.closed, 2);
}

TEST_F(SchemaGraphicTest, PlacedBesideTheOwner) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    graphic.PlaceWindow(QRect(10, 50, 200, 400));
    EXPECT_EQ(graphic.pos(), QPoint(210, 50));
    EXPECT_EQ(graphic.size(), QSize(500, 500));
    // Beside an owner that reaches the screen's right edge it stands at that edge; on a screen too low
    // for its 500 pixels from 300 down it rises, so that all of it is on the screen.
    graphic.PlaceWindow(QRect(10, 600, screen.width() - 100, 400));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(graphic.frameGeometry().right(), available.right());
    EXPECT_TRUE(available.contains(graphic.frameGeometry()));
    EXPECT_EQ(graphic.size(), QSize(500, 500));
}

} // namespace
