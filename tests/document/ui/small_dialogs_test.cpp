// The small dialogs: printout size, parallels, the five-answer message, the voice choice for playing in
// and the tempo (and the help of the modulation dialog beside them).
#include "document/ui/CDruckbild.h"
#include "document/ui/CMeldung.h"
#include "document/ui/CParallelen.h"
#include "document/ui/CStimmeWahl.h"
#include "document/ui/CTempWahl.h"
#include "harmony/ui/CModulation.h"
#include "platform/Random.h"
#include "tests/document/ui/DialogFixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QSlider>
#include <iterator>
#include <vector>

namespace {

// Drives small Qt dialogs as a user would: a test sets a dialog's public fields, shows it, clicks,
// types or leaves an edit, then reads the fields back as the result. The fields go in before show,
// because the controls are filled from them when the dialog opens. Messages and help requests land
// in the fixture's recorders, where the tests compare them. The tempo tests add their own fixture
// with one dialog and readers for its three controls, which must agree after every way of changing
// the tempo.
class SmallDialogsTest : public DialogTest {
protected:
    // The radio button ids as a vector, the form Checked takes; their order follows kIdSizes, from
    // 100 percent down to 25.
    const std::vector<int> sizes{std::begin(CDruckbild::kIdSizes), std::end(CDruckbild::kIdSizes)};
};

// ---- Printout size ----

TEST_F(SmallDialogsTest, PrintSizeOpensWithTheRadioButtonOfItsScale) {
    // Each scale with the buttons expected to be checked. 60 lies in the valid range but has no
    // button of its own, so it opens with none checked and still appears in the edit.
    const std::pair<int, std::vector<int>> cases[] = {{100, {CDruckbild::kIdSizes[0]}},
                                                      {75, {CDruckbild::kIdSizes[1]}},
                                                      {50, {CDruckbild::kIdSizes[2]}},
                                                      {25, {CDruckbild::kIdSizes[3]}},
                                                      {60, {}}};
    for (const auto& [scale, checked] : cases) {
        CDruckbild dialog;
        dialog.scale = scale;
        dialog.show();
        EXPECT_EQ(Control<QLineEdit>(dialog, CDruckbild::kIdScale)->text(), QString::number(scale));
        EXPECT_EQ(Checked(dialog, sizes), checked) << scale;
    }
}

// Steps build on each other in one dialog, so their order matters: each starts from the edit text
// and the buttons the last one left.
TEST_F(SmallDialogsTest, PrintSizeRadioButtonsAndTypingFollowEachOther) {
    CDruckbild dialog;
    dialog.scale = 60;
    dialog.show();
    auto* edit = Control<QLineEdit>(dialog, CDruckbild::kIdScale);
    Click(dialog, CDruckbild::kIdSizes[2]);
    EXPECT_EQ(edit->text(), QStringLiteral("50"));
    EXPECT_EQ(Checked(dialog, sizes), std::vector<int>{CDruckbild::kIdSizes[2]});
    Type(edit, "75");
    // Typing alone unchecks the buttons, since the old choice no longer matches the text; the
    // button for 75 is found when the edit loses the focus.
    EXPECT_TRUE(Checked(dialog, sizes).empty());
    Leave(edit);
    EXPECT_EQ(Checked(dialog, sizes), std::vector<int>{CDruckbild::kIdSizes[1]});
    Type(edit, "19");
    Leave(edit);
    EXPECT_TRUE(Checked(dialog, sizes).empty());
    // Leaving the edit with 19, just under the lower limit of 20, gives no message. The range is
    // enforced at OK, which reports the error and keeps the dialog open.
    EXPECT_TRUE(presenter_.shown.empty());
    Click(dialog, kIdOkButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(presenter_.shown, std::vector<std::string>{"Enter an integer between 20 and 100."});
    // Too large for a 32-bit int, so this covers a number that cannot be converted as well as one
    // out of range. The recorder is not cleared in between, hence two messages.
    Type(edit, "99999999999");
    Click(dialog, kIdOkButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(presenter_.shown.size(), 2u);
    // Blanks around the number are accepted, and scale receives the bare 40.
    Type(edit, " 40 ");
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.scale, 40);
}

// ---- Parallels ----

TEST_F(SmallDialogsTest, ParallelsExchangeTheIndexOfTheirChoice) {
    const std::vector<int> ids = {CParallelen::kIdNone, CParallelen::kIdGenuine,
                                  CParallelen::kIdHiddenSopranoBass, CParallelen::kIdHiddenAllVoices};
    // Starts at -1, a choice that stands for no button, so opening without a preset is covered
    // too.
    for (int preset = -1; preset < 4; ++preset) {
        CParallelen dialog;
        dialog.choice = preset;
        dialog.show();
        const std::vector<int> checked = Checked(dialog, ids);
        // The test for a negative preset must come first: ids[preset] is evaluated only for 0 to
        // 3.
        EXPECT_EQ(checked, preset < 0 ? std::vector<int>{} : std::vector<int>{ids[preset]});
        // Picks a button other than the preset, so an unchanged choice cannot pass: -1 gives 1, 0
        // gives 2, 1 gives 3, 2 gives 0 and 3 gives 1.
        const int chosen = (preset + 2) % 4;
        Click(dialog, ids[chosen]);
        Click(dialog, kIdOkButton);
        EXPECT_EQ(dialog.choice, chosen);
    }
}

// ---- Message ----

TEST_F(SmallDialogsTest, MessageAnswersWithItsButtons) {
    struct Case {
        int id;
        int answer;
        bool accepted;
    };
    // Button id, the answer it must leave, and whether the dialog ends as accepted. Four buttons
    // accept with answers 1 to 4; Cancel rejects with 0.
    const Case cases[] = {
        {8025, 1, true}, {255, 2, true}, {8027, 3, true}, {256, 4, true}, {kIdCancelButton, 0, false}};
    for (const Case& c : cases) {
        CMeldung dialog;
        dialog.caption = "varnel style import";
        dialog.message = "File <b>a&b</b>.sty already exists! Overwrite?";
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("varnel style import"));
        // Shown as it is: a file name is no markup.
        EXPECT_EQ(Control<QLabel>(dialog, CMeldung::kIdText)->textFormat(), Qt::PlainText);
        // QLabel returns the string it was given whatever its format, so this shows the text
        // arrived unaltered, while the format check above shows that the tags are not interpreted.
        EXPECT_EQ(Control<QLabel>(dialog, CMeldung::kIdText)->text(),
                  QStringLiteral("File <b>a&b</b>.sty already exists! Overwrite?"));
        Click(dialog, c.id);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.id;
        EXPECT_EQ(dialog.answer, c.answer) << c.id;
    }
}

// A question shows all of its text, however long (a score place that is a link, with the file it leads
// to, runs over several lines): the text is set when the dialog opens, after its size was first taken.
// Checked on realistic texts and on 40 texts of 1 to 80 words of 1 to 24 letters, some with line ends,
// drawn with seed 8028.
TEST_F(SmallDialogsTest, MessageShowsAllOfItsText) {
    const std::string place = "/home/someone/Documents/varnel lumo 12/Chorales/s1.vrn";
    const std::string linked =
        "File " + place +
        " (a link to /media/stick/backup/chorales from last year/s1.vrn, which does not "
        "exist) already exists! Overwrite?";
    std::vector<std::string> texts = {"File s1.vrn already exists! Overwrite?", linked,
                                      linked + "\n" + linked};
    // The fixed seed draws the same texts in every run, so a failure can be repeated.
    platform::RandomGenerator random(8028);
    for (int i = 0; i < 40; ++i) {
        std::string text;
        const int words = 1 + random.Next() % 80;
        for (int w = 0; w < words; ++w) {
            text += std::string(static_cast<std::size_t>(1 + random.Next() % 24),
                                static_cast<char>('a' + w % 26));
            // About one gap in fifteen is a line end, which mixes forced breaks with wrapped
            // lines.
            text += random.Next() % 15 == 0 ? '\n' : ' ';
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        CMeldung dialog;
        dialog.caption = "varnel style import";
        dialog.message = text;
        dialog.show();
        // Lets pending layout and resize events run, so that the heights below are the settled
        // ones.
        QApplication::processEvents();
        const QLabel* label = Control<QLabel>(dialog, CMeldung::kIdText);
        // Compares the label's real height with the height its text needs when wrapped at the
        // present width.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the text is cut";
        // The same check for the whole dialog, margins and buttons included, so that a tall label
        // is not gained by squeezing the rest.
        EXPECT_GE(dialog.height(), dialog.layout()->totalHeightForWidth(dialog.width()));
        dialog.close();
    }
}

// The close box takes the same path as rejecting: QDialog turns a close into reject.
TEST_F(SmallDialogsTest, MessageClosedByItsCloseBoxGivesNoAnswer) {
    CMeldung dialog;
    dialog.show();
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.answer, CMeldung::kNoAnswer);
}

// ---- Voice for playing in ----

TEST_F(SmallDialogsTest, VoiceChoiceShowsThePresetAndGivesTheChosenVoice) {
    const int ids[] = {155, 156, 157, 158};
    for (int preset = 0; preset < 4; ++preset) {
        CStimmeWahl dialog;
        dialog.voice = preset;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Playing in"));
        EXPECT_EQ(Checked(dialog, {155, 156, 157, 158}), std::vector<int>{ids[preset]});
        // Chooses the mirrored voice, 0 against 3 and 1 against 2, which never equals the preset.
        Click(dialog, ids[3 - preset]);
        Click(dialog, kIdOkButton);
        EXPECT_EQ(dialog.voice, 3 - preset);
    }
    CStimmeWahl wrong;
    // A voice outside 0 to 3 must not survive: OK without any click gives voice 0.
    wrong.voice = 9;
    wrong.show();
    Click(wrong, kIdOkButton);
    EXPECT_EQ(wrong.voice, 0);
}

TEST_F(SmallDialogsTest, HelpAsksForTheDialogsOwnContext) {
    CDruckbild print;
    CParallelen parallels;
    CModulation modulation;
    CStimmeWahl voice;
    CTempWahl tempo;
    const std::pair<QDialog*, int> cases[] = {
        {&print, 147}, {&parallels, 167}, {&modulation, 132}, {&voice, 137}, {&tempo, 138}};
    for (const auto& [dialog, id] : cases) {
        // The recorder is shared by all the dialogs, so it is emptied to leave just the requests
        // of this one.
        help_.calls.clear();
        dialog->show();
        Click(*dialog, kIdHelpButton);
        QTest::keyClick(dialog, Qt::Key_F1);
        const std::pair<std::uint32_t, unsigned> expected{kHelpDialogBase + id, kHelpContext};
        // The button and F1 must send the same request, hence the expected pair twice.
        EXPECT_EQ(help_.calls, (std::vector<std::pair<std::uint32_t, unsigned>>{expected, expected})) << id;
    }
}

// ---- Tempo ----

class TempoTest : public SmallDialogsTest {
protected:
    void Open(int tempo) {
        dialog_.tempo = tempo;
        dialog_.show();
    }
    QString Milliseconds() const { return Control<QLineEdit>(dialog_, CTempWahl::kIdMilliseconds)->text(); }
    QString PerMinute() const { return Control<QLineEdit>(dialog_, CTempWahl::kIdPerMinute)->text(); }
    // The position runs against the tempo: it is 2000 minus the milliseconds, so 500 ms stands at
    // 1500.
    int Slider() const { return Control<QSlider>(dialog_, CTempWahl::kIdSlider)->value(); }

    CTempWahl dialog_;
};

TEST_F(TempoTest, OpensWithTheLimitedTempoInAllThreeControls) {
    // Given tempo, tempo after limiting to 200 to 2000 ms, and 60000 divided by it: 100 is raised
    // to 200, which shows as 300 per minute.
    const std::tuple<int, int, const char*> cases[] = {
        {500, 500, "120"}, {100, 200, "300"}, {5000, 2000, "30"}};
    for (const auto& [given, shown, perMinute] : cases) {
        CTempWahl dialog;
        dialog.tempo = given;
        dialog.show();
        EXPECT_EQ(dialog.tempo, shown);
        EXPECT_EQ(Control<QLineEdit>(dialog, CTempWahl::kIdMilliseconds)->text(), QString::number(shown));
        EXPECT_EQ(Control<QLineEdit>(dialog, CTempWahl::kIdPerMinute)->text(),
                  QString::fromLatin1(perMinute));
        auto* slider = Control<QSlider>(dialog, CTempWahl::kIdSlider);
        EXPECT_EQ(slider->value(), 2000 - shown);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 1800);
        EXPECT_EQ(slider->tickInterval(), 100);
        EXPECT_EQ(slider->singleStep(), 10);
        EXPECT_EQ(slider->pageStep(), 100);
    }
}

TEST_F(TempoTest, PerMinuteTypedAndLeft) {
    struct Case {
        const char* typed;
        int tempo;
        const char* perMinute;
    };
    // The tempo is 60000 divided by the number typed, then limited: 7 gives 8571, cut to 2000,
    // which shows as 30. 0 and "fast" give no usable divisor and keep the 750 set before. -5 ends
    // at the fast limit. " 90 bpm" reads its leading number, giving 666 in whole milliseconds.
    const Case cases[] = {{"120", 500, "120"},         {"7", 2000, "30"},     {"0", 750, "80"},
                          {"fast", 750, "80"},         {"400", 200, "300"},   {"-5", 200, "300"},
                          {"99999999999", 200, "300"}, {" 90 bpm", 666, "90"}};
    for (const Case& c : cases) {
        Open(750);
        Type(Control<QLineEdit>(dialog_, CTempWahl::kIdPerMinute), c.typed);
        Leave(Control<QLineEdit>(dialog_, CTempWahl::kIdPerMinute));
        EXPECT_EQ(dialog_.tempo, c.tempo) << c.typed;
        EXPECT_EQ(Milliseconds(), QString::number(c.tempo)) << c.typed;
        EXPECT_EQ(PerMinute(), QString::fromLatin1(c.perMinute)) << c.typed;
        EXPECT_EQ(Slider(), 2000 - c.tempo) << c.typed;
    }
}

TEST_F(TempoTest, MillisecondsTypedAndLeft) {
    // An empty edit ends at the lower limit of 200, unlike the per-minute edit, which keeps the
    // tempo when it reads no number. Text after the digits is ignored.
    const std::pair<const char*, int> cases[] = {
        {"600", 600}, {"150", 200}, {"99999999999", 2000}, {"", 200}, {"1000ms", 1000}};
    for (const auto& [typed, tempo] : cases) {
        Open(500);
        Type(Control<QLineEdit>(dialog_, CTempWahl::kIdMilliseconds), typed);
        Leave(Control<QLineEdit>(dialog_, CTempWahl::kIdMilliseconds));
        EXPECT_EQ(dialog_.tempo, tempo) << typed;
        EXPECT_EQ(Milliseconds(), QString::number(tempo));
        EXPECT_EQ(PerMinute(), QString::number(60000 / tempo));
        EXPECT_EQ(Slider(), 2000 - tempo);
    }
}

TEST_F(TempoTest, SliderEndsAndSteps) {
    struct Case {
        int position;
        const char* milliseconds;
        const char* perMinute;
    };
    const Case cases[] = {{1800, "200", "300"}, {0, "2000", "30"}, {1500, "500", "120"}};
    Open(1000);
    auto* slider = Control<QSlider>(dialog_, CTempWahl::kIdSlider);
    // Opened at 1000 ms, the slider stands at 1000. Right adds 10, so 2000 - 1010 gives 990; Page
    // Up adds 100 more and gives 890.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Milliseconds(), QStringLiteral("990"));
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(Milliseconds(), QStringLiteral("890"));
    for (const Case& c : cases) {
        slider->setValue(c.position);
        EXPECT_EQ(Milliseconds(), QString::fromLatin1(c.milliseconds));
        EXPECT_EQ(PerMinute(), QString::fromLatin1(c.perMinute));
    }
}

TEST_F(TempoTest, TheMillisecondsStandingAtCloseAreTheResult) {
    // Typed and confirmed at once, while the edit still has the focus.
    Open(500);
    Type(Control<QLineEdit>(dialog_, CTempWahl::kIdMilliseconds), "150");
    // Called directly, so the edit never loses the focus; accept itself must read the text and
    // limit 150 to 200.
    dialog_.accept();
    EXPECT_EQ(dialog_.tempo, 200);

    CTempWahl dialog;
    dialog.tempo = 500;
    dialog.show();
    Type(Control<QLineEdit>(dialog, CTempWahl::kIdMilliseconds), "99999999999");
    // Rejecting takes the standing text too: the result is the limited 2000, not the 500 set at
    // the start.
    dialog.reject();
    EXPECT_EQ(dialog.tempo, 2000);

    CTempWahl never;
    never.tempo = 640;
    // Without show the edits were never filled from the tempo, so closing must leave 640 alone
    // rather than read them.
    never.reject();
    EXPECT_EQ(never.tempo, 640);
}

} // namespace
