// The accompaniment dialog under scripted input: what it shows for the command's presets, the tempo
// field, the pattern's proposals, the hidden rhythm choice, the voice buttons, the sound button with
// and without the playback library, help and options.
#include "forms/accompaniment/Begleitpatternliste.h"
#include "forms/ui/CBegleitPatDlg.h"
#include "model/app/CVarnelApp.h"
#include "model/app/HelpHandler.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Records the help requests.
class RecordingHelp : public HelpHandler {
public:
    void WinHelp(std::uint32_t data, unsigned command) override { requests.push_back({data, command}); }
    std::vector<std::pair<std::uint32_t, unsigned>> requests;
};

/// Three patterns: tempo 100 with a dotted-quarter rhythm and program 40; tempo 0 with a rhythm of five
/// sixteenths; a waltz with a half-note rhythm and program 0.
Begleitpatternliste ThreePatterns() {
    // All three patterns share this one bar, since the tests differ only in the attributes: tempo,
    // rhythm, program and name.
    const std::string bar =
        "<repeat-pattern><event-list><chord-tone duration=\"48\"/></event-list></repeat-pattern>";
    // The rhythm attribute counts three units to a sixteenth, so 18 is six sixteenths, 15 is five
    // and 24 is eight. The dialog's own conversion works in sixteenths, which is why the tests
    // below speak of 6, 5 and 8.
    const std::string xml =
        "<l><accompaniment-pattern id=\"a\" name=\"First\" beats=\"4\" harmonization-rhythm=\"18\" "
        "tempo=\"100\" "
        "instrument=\"40\">" +
        bar +
        "</accompaniment-pattern><accompaniment-pattern id=\"b\" name=\"No tempo\" beats=\"4\" "
        "harmonization-rhythm=\"15\" tempo=\"0\" instrument=\"3\">" +
        bar +
        "</accompaniment-pattern><accompaniment-pattern id=\"c\" name=\"Third\" beats=\"3\" "
        "harmonization-rhythm=\"24\" tempo=\"150\" instrument=\"0\">" +
        bar + "</accompaniment-pattern></l>";
    Begleitpatternliste list;
    list.ReadXML(*XMLConverter::Parse(xml));
    return list;
}

// Every test gets a new application, help recorder, pattern list and unopened dialog. A test
// writes its presets into the dialog's public fields before Open, acts on widgets found by object
// name, and reads the results back from the same fields.
class AccompanimentDialogTest : public ::testing::Test {
protected:
    AccompanimentDialogTest() : patterns(ThreePatterns()), dialog(patterns) { app.SetHelpHandler(&help); }
    // This body runs before the members are destroyed. Since help goes before app, the application
    // would otherwise hold a pointer to a dead handler while it is itself torn down.
    ~AccompanimentDialogTest() override { app.SetHelpHandler(nullptr); }

    // The check is EXPECT because ASSERT can only be used in a function returning void. A wrong
    // name or widget type therefore reports the name and yields null.
    template <class T>
    T* Find(const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Waiting for exposure lets mouse clicks meet a window that is laid out and on the screen. A
    // failed ASSERT leaves this helper only, not the test that called it.
    void Open() {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    /// Clicks a check box or radio button on its indicator (its middle may lie beyond its text).
    static void Tick(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Goes through the real button, so the dialog's own OK path runs as it does for a user.
    void PressOk() {
        QPushButton* ok = Find<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    /// Types into the tempo field and leaves it.
    void TypeTempo(const QString& text) {
        QLineEdit* tempo = Find<QLineEdit>("tempo");
        tempo->setFocus();
        // With the old text selected, the first typed key replaces it instead of adding to it.
        tempo->selectAll();
        QTest::keyClicks(tempo, text);
        // The line edit reports the end of editing on this event. Sending it directly avoids
        // relying on the window system to move the focus, and sendEvent returns only after the
        // dialog has reacted, so callers can check the tempo at once.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(tempo, &out);
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The application thus exists before any widget, and the patterns exist before the
    // dialog built from them and outlive it.
    CVarnelApp app;
    RecordingHelp help;
    Begleitpatternliste patterns;
    CBegleitPatDlg dialog;
};

// The typed tempo goes to milliseconds per quarter and back, and the fraction is dropped on the
// way. For 290, 60000 / 290 is 206.9, kept as 206, and 60000 / 206 gives 291. For 45, 1333 ms
// leads back to 45.
TEST_F(AccompanimentDialogTest, ATypedTempoIsTakenAsWholeMillisecondsWithinTheirLimits) {
    struct Case {
        const char* typed;
        int tempo;
    };
    // 45 gives 1333 ms; 10 gives 6000, limited to 2000 (30); 400 gives 150, limited to 200 (300); 299
    // gives 200 (300); 290 gives 206 (291); a negative entry gives the shortest quarter; no number or 0
    // keeps the tempo.
    const Case cases[] = {{"45", 45},  {"10", 30}, {"400", 300}, {"299", 300}, {"290", 291},
                          {"-5", 300}, {"0", 100}, {"abc", 100}, {"", 100},    {" 72 bpm", 72}};
    // Must be set before the dialog opens, because the tempo field is disabled without it.
    dialog.adaptTempo = 1;
    Open();
    for (const Case& c : cases) {
        // Without this, an entry that keeps the tempo would keep the previous case's: "0" would
        // find the 300 left by "-5" instead of 100.
        dialog.UpdateControls(); // back to the pattern's 100
        TypeTempo(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.tempoPerMinute, c.tempo) << '"' << c.typed << '"';
        // The field is rewritten with the corrected value, so the user sees 291 after typing 290.
        EXPECT_EQ(Find<QLineEdit>("tempo")->text(), QString::number(c.tempo)) << '"' << c.typed << '"';
    }
}

TEST_F(AccompanimentDialogTest, ClickingAnAdaptBoxResetsTheTempoToThePatterns) {
    dialog.adaptTempo = 0;
    Open();
    QLineEdit* tempo = Find<QLineEdit>("tempo");
    EXPECT_FALSE(tempo->isEnabled());
    Tick(Find<QCheckBox>("adaptTempo"));
    EXPECT_TRUE(tempo->isEnabled());
    TypeTempo("45");
    EXPECT_EQ(dialog.tempoPerMinute, 45);
    // The second click switches the box off again, which discards the typed 45 in both the stored
    // tempo and the field.
    Tick(Find<QCheckBox>("adaptTempo"));
    EXPECT_EQ(dialog.tempoPerMinute, 100);
    EXPECT_EQ(tempo->text(), QStringLiteral("100"));
}

TEST_F(AccompanimentDialogTest, ATempoConfirmedWithEnterCounts) {
    dialog.adaptTempo = 1;
    Open();
    QLineEdit* tempo = Find<QLineEdit>("tempo");
    tempo->selectAll();
    QTest::keyClicks(tempo, "290");
    // No focus change is sent here. The Return key alone has to store the converted tempo, 206 ms
    // or 291, before the dialog closes as accepted.
    QTest::keyClick(tempo, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.tempoPerMinute, 291);
}

TEST_F(AccompanimentDialogTest, APatternWithoutTempoProposesTheDefault) {
    dialog.patternIndex = 1;
    // Neither the preset nor the second pattern supplies a tempo, so the 120 can only be the
    // dialog's default.
    dialog.tempoPerMinute = 0;
    Open();
    EXPECT_EQ(Find<QLineEdit>("tempo")->text(), QStringLiteral("120"));
    PressOk();
    EXPECT_EQ(dialog.tempoPerMinute, 120);
}

TEST_F(AccompanimentDialogTest, ThePatternsRhythmIsSelectedWhenTheListHoldsIt) {
    QComboBox* rhythm = Find<QComboBox>("rhythmList");
    ASSERT_EQ(rhythm->count(), CBegleitPatDlg::kRhythmCount);
    EXPECT_EQ(rhythm->itemText(0), QStringLiteral("Whole note"));
    EXPECT_EQ(rhythm->itemText(6), QStringLiteral("Eighth note"));
    dialog.harmonizeAgain = 1;
    // The preset is a quarter note, four sixteenths, so the dotted quarter found after opening
    // must come from the pattern.
    dialog.rhythmIndex = 4;
    dialog.patternIndex = 0; // 18 units: six sixteenths
    Open();
    EXPECT_EQ(rhythm->currentText(), QStringLiteral("Dotted quarter note"));
    // Five sixteenths are not in the list: it stays where it was.
    Find<QComboBox>("patternList")->setCurrentIndex(1);
    EXPECT_EQ(rhythm->currentText(), QStringLiteral("Dotted quarter note"));
    Find<QComboBox>("patternList")->setCurrentIndex(2);
    // The third pattern's 24 units are eight sixteenths, which is index 2 of the list. The same 2
    // and 8 come back after OK.
    EXPECT_EQ(rhythm->currentText(), QStringLiteral("Half note"));
    PressOk();
    EXPECT_EQ(dialog.patternIndex, 2);
    EXPECT_EQ(dialog.rhythmIndex, 2);
    EXPECT_EQ(dialog.GetHarmonisierungsrhythmus(), 8);
}

TEST_F(AccompanimentDialogTest, RhythmIndexAndSixteenthsConvertByTheTable) {
    // Sixteenths by list index, from the whole note at 0 to the eighth note at 6. The conversions
    // need only the index field, so the dialog is not opened.
    const int table[] = {16, 12, 8, 6, 4, 3, 2};
    for (int i = 0; i < CBegleitPatDlg::kRhythmCount; ++i) {
        dialog.rhythmIndex = i;
        EXPECT_EQ(dialog.GetHarmonisierungsrhythmus(), table[i]);
        dialog.rhythmIndex = 5;
        dialog.SetRhythmIndexFromSixteenths(table[i]);
        EXPECT_EQ(dialog.rhythmIndex, i);
    }
    // A length outside the table leaves the index alone. The argument is in sixteenths, so 24 is
    // no half note here, although a pattern's 24 units are.
    for (const int other : {0, 1, 5, 24, -4}) {
        dialog.rhythmIndex = 3;
        dialog.SetRhythmIndexFromSixteenths(other);
        EXPECT_EQ(dialog.rhythmIndex, 3) << other;
    }
    // Valid indices run from 0 to 6; -1 and 7 lie just outside, and the result is then -1 rather
    // than a table entry.
    for (const int index : {-1, 7, 100}) {
        dialog.rhythmIndex = index;
        EXPECT_EQ(dialog.GetHarmonisierungsrhythmus(), -1) << index;
    }
}

TEST_F(AccompanimentDialogTest, WithoutHarmonizingAgainTheRhythmChoiceIsHiddenButKept) {
    dialog.harmonizeAgain = 1;
    dialog.adaptRhythm = 1;
    Open();
    QCheckBox* adaptRhythm = Find<QCheckBox>("adaptRhythm");
    QComboBox* rhythm = Find<QComboBox>("rhythmList");
    EXPECT_TRUE(adaptRhythm->isVisible());
    EXPECT_TRUE(rhythm->isVisible());
    EXPECT_TRUE(rhythm->isEnabled());
    Tick(adaptRhythm);
    EXPECT_FALSE(rhythm->isEnabled()) << "the list follows its box";
    // Ticks the box again so that it is on when it gets hidden; the 1 expected after OK shows that
    // hiding does not clear it.
    Tick(adaptRhythm);
    Tick(Find<QCheckBox>("harmonizeAgain"));
    EXPECT_FALSE(adaptRhythm->isVisible());
    EXPECT_FALSE(rhythm->isVisible());
    PressOk();
    EXPECT_EQ(dialog.harmonizeAgain, 0);
    EXPECT_EQ(dialog.adaptRhythm, 1);
    // Index 3 is the first pattern's rhythm of six sixteenths, returned although the list was
    // hidden.
    EXPECT_EQ(dialog.rhythmIndex, 3);
}

TEST_F(AccompanimentDialogTest, MarkedSectionIsOfferedOnlyWhenPreset) {
    struct Case {
        int preset;
        const char* checked;
        bool markedEnabled;
        int result;
    };
    // A preset above 2 counts as the marked section and is returned as 2, as the 7 shows.
    const Case cases[] = {{0, "sectionAll", false, 0},
                          {1, "sectionPhrase", false, 1},
                          {2, "sectionMarked", true, 2},
                          {7, "sectionMarked", true, 2}};
    for (const Case& c : cases) {
        CBegleitPatDlg shown(patterns);
        shown.sectionChoice = c.preset;
        shown.show();
        EXPECT_TRUE(shown.findChild<QRadioButton*>(QString::fromUtf8(c.checked))->isChecked()) << c.preset;
        EXPECT_EQ(shown.findChild<QRadioButton*>("sectionMarked")->isEnabled(), c.markedEnabled) << c.preset;
        shown.accept();
        EXPECT_EQ(shown.sectionChoice, c.result) << c.preset;
    }
    // The same dialog shown again for a score without a marked section offers it no more.
    dialog.sectionChoice = 2;
    Open();
    dialog.accept();
    // The button was enabled by the first showing. It must be worked out anew at each showing, not
    // once at construction.
    dialog.sectionChoice = 0;
    Open();
    EXPECT_FALSE(Find<QRadioButton>("sectionMarked")->isEnabled());
}

TEST_F(AccompanimentDialogTest, AMelodyVoiceOutsideTheFourLeavesNoVoiceButton) {
    const char* const names[] = {"voiceSoprano", "voiceAlto", "voiceTenor", "voiceBass"};
    for (const int voice : {0, 2, 3, 4, 5, -1}) {
        CBegleitPatDlg shown(patterns);
        shown.melodyVoice = voice;
        shown.show();
        for (int v = 0; v < 4; ++v) {
            const auto* button = shown.findChild<QRadioButton*>(QString::fromUtf8(names[v]));
            // The four buttons are enabled or disabled together. With voice 4 or -1 no v matches
            // either, so none is checked and the dialog returns -1.
            EXPECT_EQ(button->isEnabled(), voice >= 0 && voice < 4) << voice;
            EXPECT_EQ(button->isChecked(), v == voice) << voice;
        }
        shown.accept();
        EXPECT_EQ(shown.melodyVoice, voice >= 0 && voice < 4 ? voice : -1);
    }
    // A click on a voice button is the melody voice the dialog returns.
    Open();
    Tick(Find<QRadioButton>("voiceBass"));
    PressOk();
    // The voice number is the button's place in the list of names above: soprano is 0 and bass is
    // 3.
    EXPECT_EQ(dialog.melodyVoice, 3);
}

TEST_F(AccompanimentDialogTest, ThePatternListShowsTheLibraryAndAnyIndexIsSafe) {
    // With three patterns the valid indices are 0 to 2. Both -1 and 3 come back as -1, while 2 is
    // kept.
    for (const int index : {-1, 3, 2}) {
        CBegleitPatDlg shown(patterns);
        shown.patternIndex = index;
        shown.show();
        const auto* list = shown.findChild<QComboBox*>("patternList");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(0), QStringLiteral("First"));
        shown.accept();
        EXPECT_EQ(shown.patternIndex, index == 2 ? 2 : -1);
    }
    // With no patterns at all there is nothing to select, and the tempo falls back to the same 120
    // as for a pattern without one.
    const Begleitpatternliste none;
    CBegleitPatDlg empty(none);
    empty.show();
    empty.accept();
    EXPECT_EQ(empty.patternIndex, -1);
    EXPECT_EQ(empty.tempoPerMinute, 120);
}

TEST_F(AccompanimentDialogTest, WithoutThePlaybackLibraryTheSoundIsTheProgramAlone) {
    dialog.adaptInstruments = 1;
    Open();
    EXPECT_EQ(dialog.soundSettings.size, TuneVoiceSettings::kSize);
    EXPECT_EQ(dialog.soundSettings.program, 40);
    EXPECT_EQ(dialog.soundSettings.GetDeviceName(), "");
    EXPECT_EQ(dialog.soundSettings.GetSoundName(), "");
    QPushButton* sound = Find<QPushButton>("sound");
    EXPECT_EQ(sound->text(), QString());
    QTest::mouseClick(sound, Qt::LeftButton);
    EXPECT_EQ(dialog.soundSettings.program, 40) << "choosing changes nothing";
    Find<QComboBox>("patternList")->setCurrentIndex(2);
    // Program 0 is a real program and is taken over from the third pattern, not treated as a
    // missing value that would leave 40 in place.
    EXPECT_EQ(dialog.soundSettings.program, 0);
}

/// The recording library's completion: the sound name from the program and the device name.
void NameTheSound(TuneVoiceSettings* record) {
    std::snprintf(record->soundName, sizeof(record->soundName), "Sound %d on %s", record->program,
                  record->deviceName);
}

/// The recording library's sound chooser: the user picks program 73.
void PickFlute(TuneVoiceSettings* record) {
    record->program = 73;
    std::snprintf(record->soundName, sizeof(record->soundName), "%s", "Flute");
}

TEST_F(AccompanimentDialogTest, TheSoundComesFromTheLibrarysDefaultVoiceAndItsChooser) {
    // The library has to be loaded before the dialog opens, as the default voice is already in the
    // sound settings right after Open.
    ASSERT_EQ(app.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
    {
        // The inner block ends the control object's life before the library is unloaded.
        const RecordingTuneControl control;
        TuneRequest defaultVoice;
        defaultVoice.Reset();
        defaultVoice.settings.SetDeviceName("Synth");
        control.SetRequest(0xFFFF, &defaultVoice);
        control.SetCompleter(&NameTheSound);
        dialog.adaptInstruments = 1;
        Open();
        // The two sources are merged: the device comes from the library's default voice, the
        // program from the pattern. The completer then builds the button's text from both.
        EXPECT_EQ(dialog.soundSettings.program, 40);
        EXPECT_EQ(dialog.soundSettings.GetDeviceName(), "Synth");
        QPushButton* sound = Find<QPushButton>("sound");
        EXPECT_EQ(sound->text(), QStringLiteral("Sound 40 on Synth"));

        // A cancelled chooser changes nothing; it opens at the button's place on the screen.
        ClearRecordedTuneCalls();
        QTest::mouseClick(sound, Qt::LeftButton);
        const QPoint corner = sound->mapToGlobal(QPoint(0, 0));
        char expected[128];
        // The rectangle is left, top, right, bottom in screen coordinates. A button of 80 by 24 at
        // (100, 200) gives " 100 200 180 224 0x0".
        std::snprintf(expected, sizeof(expected), " %d %d %d %d 0x0", corner.x(), corner.y(),
                      corner.x() + sound->width(), corner.y() + sound->height());
        const std::vector<std::string> calls = TakeRecordedTuneCalls();
        ASSERT_EQ(calls.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(calls[0].rfind("C108 ", 0), 0u) << calls[0];
        EXPECT_NE(calls[0].find(expected), std::string::npos) << calls[0];
        EXPECT_EQ(dialog.soundSettings.program, 40);

        control.SetSoundChoice(&PickFlute);
        QTest::mouseClick(sound, Qt::LeftButton);
        EXPECT_EQ(dialog.soundSettings.program, 73);
        // The completer is still installed and would have produced "Sound 73 on Synth"; the
        // chooser's own name must stand.
        EXPECT_EQ(sound->text(), QStringLiteral("Flute"));
        PressOk();
        EXPECT_EQ(dialog.soundSettings.program, 73) << "the chosen sound is returned";
        // The callbacks and the request are taken back while defaultVoice, whose address was
        // handed over, still exists.
        control.SetSoundChoice(nullptr);
        control.SetCompleter(nullptr);
        control.SetRequest(0xFFFF, nullptr);
    }
    app.GetBrvtune().Unload();
}

TEST_F(AccompanimentDialogTest, HelpAndOptionsRunWithTheDialogOpen) {
    int optionsRun = 0;
    dialog.SetOptionsHandler([&] {
        ++optionsRun;
        // Checked inside the handler, so it proves that the dialog is still open while the options
        // run.
        EXPECT_TRUE(dialog.isVisible());
    });
    Open();
    QTest::mouseClick(Find<QPushButton>("options"), Qt::LeftButton);
    EXPECT_EQ(optionsRun, 1);
    QTest::mouseClick(Find<QPushButton>("help"), Qt::LeftButton);
    // The key goes to the pattern list, not to the dialog, so F1 must work from a control inside
    // it.
    QTest::keyClick(Find<QComboBox>("patternList"), Qt::Key_F1);
    // Parentheses make this two equal entries: the help button and F1 must ask for the same topic
    // with the same command.
    const std::vector<std::pair<std::uint32_t, unsigned>> expected(2, {0x20000u + 8067u, kHelpContext});
    EXPECT_EQ(help.requests, expected);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
