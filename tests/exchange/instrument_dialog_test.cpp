// Tests of the "Instrument choices" dialog with the recording playback library, by scripted clicks.
#include "exchange/ui/CInstrument.h"
#include "tests/exchange/EinspielenFixture.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <chrono>

namespace {

class InstrumentDialogTest : public DocumentTest {
protected:
    InstrumentDialogTest() {
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow; after a failed load the test still runs on.
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        app_.SetHelpHandler(&help);
        // The voice number is part of both names, so a label alone tells which voice's record is
        // on show.
        for (int v = 0; v < 4; ++v) {
            doc->GetVoiceSettings(v).Init();
            doc->GetVoiceSettings(v).SetDeviceName("Device " + std::to_string(v));
            doc->GetVoiceSettings(v).SetSoundName("Sound " + std::to_string(v));
        }
        doc->SetVolume(1, 64);
        doc->SetVolume(3, 127);
        dialog.FromDocument(*doc);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ClearRecordedTuneCalls();
    }
    template <class T>
    T* Child(const char* name) const {
        // Gives null when no child has this name and type; Text relies on that to tell a label
        // from a button.
        return dialog.findChild<T*>(name);
    }
    QString Text(const char* name) const {
        if (auto* label = Child<QLabel>(name)) {
            return label->text();
        }
        return Child<QPushButton>(name)->text();
    }
    /// Clicks a button (a radio button on its circle).
    void Click(const char* name) {
        // A radio button reacts only on its circle and text, so in a wide one a click at the
        // centre could miss; 6 pixels from the left edge hits.
        QAbstractButton* button = Child<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    CInstrument dialog;
    RecordingHelp help;
};

TEST_F(InstrumentDialogTest, TheShownVoiceFollowsTheRadioButtons) {
    // The order 1, 3, 0 ends on the voice shown at the start, so going back to a voice is covered
    // too. Voice 0 was given no volume and shows 100.
    const struct {
        const char* radio;
        int voice;
        const char* volume;
        const char* device;
    } cases[] = {{CInstrument::kVoiceNames[1], 1, "64", "Device 1"},
                 {CInstrument::kVoiceNames[3], 3, "127", "Device 3"},
                 {CInstrument::kVoiceNames[0], 0, "100", "Device 0"}};
    EXPECT_EQ(Text(CInstrument::kVolumeValueName), "100");
    for (const auto& c : cases) {
        Click(c.radio);
        EXPECT_EQ(dialog.ShownVoice(), c.voice);
        EXPECT_EQ(Text(CInstrument::kVolumeValueName), c.volume) << c.radio;
        EXPECT_EQ(Child<QSlider>(CInstrument::kVolumeName)->value(), std::stoi(c.volume));
        EXPECT_EQ(Text(CInstrument::kDeviceName), c.device);
        EXPECT_EQ(Text(CInstrument::kSoundName), QString("Sound %1").arg(c.voice));
    }
}

TEST_F(InstrumentDialogTest, TheVolumeLabelShowsTheSlidersOwnPosition) {
    dialog.volumes[2] = 200; // a stored volume outside the slider's range
    Click(CInstrument::kVoiceNames[2]);
    // The slider stops at 127, and the label follows it. The stored 200 must survive being shown;
    // only a move of the slider may overwrite it.
    EXPECT_EQ(Text(CInstrument::kVolumeValueName), "127");
    EXPECT_EQ(dialog.volumes[2], 200);
    QSlider* slider = Child<QSlider>(CInstrument::kVolumeName);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageDown);
    // A page step is 20 and starts from the slider's position, not the stored 200: 127 - 20 = 107.
    // The arrow key then takes 5, giving 102.
    EXPECT_EQ(dialog.volumes[2], 107);
    EXPECT_EQ(Text(CInstrument::kVolumeValueName), "107");
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(dialog.volumes[2], 102);
    EXPECT_EQ(dialog.volumes[1], 64);
}

TEST_F(InstrumentDialogTest, AChosenDeviceChangesOnlyTheDialogsCopy) {
    Click(CInstrument::kVoiceNames[1]);
    Click(CInstrument::kDeviceName);
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    ASSERT_EQ(calls.size(), 1u);
    QPushButton* button = Child<QPushButton>(CInstrument::kDeviceName);
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    // "C107 <owner> <left> <top> <right> <bottom> <flags>"
    EXPECT_EQ(calls[0].substr(calls[0].find(' ', calls[0].find(' ') + 1) + 1),
              QString("%1 %2 %3 %4 0x10000")
                  .arg(at.x())
                  .arg(at.y())
                  .arg(at.x() + button->width())
                  .arg(at.y() + button->height())
                  .toStdString());
    EXPECT_EQ(Text(CInstrument::kDeviceName), "Chosen device");
    EXPECT_EQ(dialog.records[1].GetDeviceName(), "Chosen device");
    EXPECT_EQ(doc->GetVoiceSettings(1).GetDeviceName(), "Device 1");
    dialog.reject();
    EXPECT_EQ(doc->GetVoiceSettings(1).GetDeviceName(), "Device 1");
    dialog.ToDocument(*doc); // what the command does after OK
    EXPECT_EQ(doc->GetVoiceSettings(1).GetDeviceName(), "Chosen device");
    EXPECT_EQ(doc->GetVolume(1), 64);
}

TEST_F(InstrumentDialogTest, ACancelledChooserChangesNothing) {
    Click(CInstrument::kVoiceNames[2]);
    const TuneVoiceSettings before = dialog.records[2];
    Click(CInstrument::kSoundName); // the recording library's sound chooser is always cancelled
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("C108 ", 0), 0u);
    EXPECT_EQ(Text(CInstrument::kSoundName), "Sound 2");
    // Comparing the whole record byte by byte also catches a change in a field that no label
    // shows.
    EXPECT_EQ(std::memcmp(&before, &dialog.records[2], sizeof(before)), 0);
}

TEST_F(InstrumentDialogTest, ATestNoteSoundsFor400Milliseconds) {
    Click(CInstrument::kVoiceNames[1]);
    const auto start = std::chrono::steady_clock::now();
    Click(CInstrument::kTestNoteNames[0]); // "A,"
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The click returns only after the note has ended, so the time around it measures the note's
    // length.
    EXPECT_GE(elapsed, std::chrono::milliseconds(400));
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    // The order matters: the 1 that C20 returns is the number C22 is given at the end.
    const std::vector<std::string> expected = {"C18 65535 ref=11", "C17 65535 ref=11", "C18 65535 ref=11",
                                               "C20 h=65535 p=-9 a=2 x=0 id=65535 -> 1", "C22 1"};
    EXPECT_EQ(calls, expected);
    // The default port now holds the alto's record and volume.
    TuneRequest port;
    app_.GetBrvtune().GetTuneRequest(-1, port);
    EXPECT_EQ(int{port.volume}, 64);
    EXPECT_EQ(port.settings.GetSoundName(), "Sound 1");
    const int size = port.settings.size; // a packed field: copied before comparing
    EXPECT_EQ(size, 384);
    // Empties the log after the query above, so the first pass of the loop counts only its own
    // click.
    ClearRecordedTuneCalls();

    const struct {
        const char* button;
        int pitch;
    } others[] = {{CInstrument::kTestNoteNames[1], -2},
                  {CInstrument::kTestNoteNames[2], 5},
                  {CInstrument::kTestNoteNames[3], 12}};
    for (const auto& o : others) {
        Click(o.button);
        const std::vector<std::string> lines = TakeRecordedTuneCalls();
        ASSERT_EQ(lines.size(), 5u);
        // The " a=2" after the number ends the match: "p=5" alone would also be found in "p=55".
        EXPECT_NE(lines[3].find("p=" + std::to_string(o.pitch) + " a=2"), std::string::npos) << lines[3];
    }
}

TEST_F(InstrumentDialogTest, NoteOffResetsTheLibraryAndHelpOpensTheTopic) {
    Click(CInstrument::kNoteOffName);
    EXPECT_EQ(TakeRecordedTuneCalls(), std::vector<std::string>{"C25"});
    QTest::keyClick(&dialog, Qt::Key_F1);
    // F1 reaches the handler that the fixture registered, with the dialog's number added to the
    // common help base.
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].first, kHelpDialogBase + CInstrument::kDialogId);
}

TEST_F(InstrumentDialogTest, WithoutTheLibraryNothingChangesAndNothingSounds) {
    app_.GetBrvtune().Unload();
    ClearRecordedTuneCalls();
    const auto start = std::chrono::steady_clock::now();
    Click(CInstrument::kDeviceName);
    Click(CInstrument::kTestNoteNames[2]);
    // Without a library the test note must not wait out its 400 milliseconds either. No radio
    // button was clicked, so voice 0 is the one checked.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(Text(CInstrument::kDeviceName), "Device 0");
    EXPECT_EQ(dialog.records[0].GetDeviceName(), "Device 0");
}

} // namespace
