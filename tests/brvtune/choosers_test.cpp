// Tests of the playback library's own windows, driven by scripted input: the sound and device choosers and
// the music input/output dialog, opened through the program's binding.
#include "platform/IniFile.h"
#include "tests/brvtune/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace {

/// Runs `script` on the modal window named `name` once it is shown (the chooser runs its own loop).
void WhenShown(const char* name, std::function<void(QDialog&)> script) {
    // The zero-delay timer fires once an event loop runs, so this must be called before the
    // blocking chooser call, whose own loop then runs the script. The script is copied into the
    // timer's lambda, but what it captured by reference must live until the chooser returns.
    QTimer::singleShot(0, [name, script] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), name);
        script(*dialog);
    });
}

// GoogleTest builds a new fixture for each test, so each one loads the library afresh. The
// constructor can't abort a test, which is why the result is kept in `loaded` and asserted in
// SetUp, where a fatal failure skips the test body.
class ChoosersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library_.loaded); }

    LoadedLibrary library_;
    const BrvtuneRect button_{120, 80, 260, 104};
};

// The rows share one record and depend on their order: after the cancelled first row the second
// opens at program 0, and the third opens at 40, the pick before it.
TEST_F(ChoosersTest, TheSoundChooserSetsProgramAndNameOnlyWhenPicked) {
    TuneVoiceSettings record;
    record.Init();
    record.program = 0;
    record.SetSoundName("before");
    const struct {
        const char* label;
        int row;
        Qt::Key key;
        bool chosen;
        int program;
        const char* sound;
    } cases[] = {
        {"Escape cancels", 40, Qt::Key_Escape, false, 0, "before"},
        {"Enter picks", 40, Qt::Key_Return, true, 40, "Violin"},
        {"another pick", 73, Qt::Key_Return, true, 73, "Flute"},
    };
    for (const auto& c : cases) {
        // The row is moved before the key is sent, so the Escape case proves that a changed
        // selection alone leaves the record as it was.
        WhenShown("brvtuneSoundChooser", [&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>("choices");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 128);
            EXPECT_EQ(list->currentRow(), record.program) << "opens at the record's sound";
            EXPECT_EQ(dialog.pos(), QPoint(button_.left, button_.bottom)) << "opens below its button";
            list->setCurrentRow(c.row);
            QTest::keyClick(list, c.key);
        });
        EXPECT_EQ(library_.binding.ChooseSound(nullptr, button_, 0x10000, record), c.chosen) << c.label;
        EXPECT_EQ(record.program, c.program) << c.label;
        EXPECT_EQ(record.GetSoundName(), c.sound) << c.label;
    }
}

TEST_F(ChoosersTest, TheDeviceChooserOffersTheSynthesizer) {
    TuneVoiceSettings record;
    record.Init();
    record.SetDeviceName("Old device");
    // The old device name is not among the choices. Return is sent without setting a row, so the
    // list must open with its single entry current.
    WhenShown("brvtuneDeviceChooser", [](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("choices");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "FluidSynth");
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_TRUE(library_.binding.ChooseDevice(nullptr, button_, 0x10000, record));
    EXPECT_EQ(record.GetDeviceName(), "FluidSynth");
}

TEST_F(ChoosersTest, TheMusicDialogKeepsItsChoicesInItsOwnSettings) {
    // LoadedLibrary's constructor has set XDG_CONFIG_HOME by now. A file left there by an earlier
    // run would make the check after the cancel fail, so it is removed first.
    const std::filesystem::path ini =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "varnel" / "brvtune.ini";
    std::filesystem::remove(ini);
    WhenShown("brvtuneMusicIoDialog", [](QDialog& dialog) {
        auto* output = dialog.findChild<QComboBox*>("audioOutput");
        ASSERT_NE(output, nullptr);
        output->setCurrentIndex(output->findData("none"));
        dialog.reject();
    });
    EXPECT_EQ(library_.binding.MainDlgOpen(nullptr, 1, 5963779), 0);
    EXPECT_FALSE(std::filesystem::exists(ini)) << "cancel keeps nothing";

    WhenShown("brvtuneMusicIoDialog", [](QDialog& dialog) {
        auto* output = dialog.findChild<QComboBox*>("audioOutput");
        auto* input = dialog.findChild<QComboBox*>("midiInput");
        auto* status = dialog.findChild<QLabel*>("status");
        ASSERT_TRUE(output && input && status);
        EXPECT_EQ(input->itemText(0), "All MIDI inputs");
        // The status reads "none" because LoadedLibrary sets the audio driver so. It is checked
        // before the combo box is changed.
        EXPECT_TRUE(status->text().contains("Audio output: none")) << status->text().toStdString();
        output->setCurrentIndex(output->findData("alsa"));
        dialog.accept();
    });
    EXPECT_EQ(library_.binding.MainDlgOpen(nullptr, 1, 5963779), 1);
    // The fallback "-" marks a key that is not in the file, so a stored value can be told from a
    // missing one.
    EXPECT_EQ(platform::GetProfileString(ini, "Output", "Driver", "-"), "alsa");
    EXPECT_EQ(platform::GetProfileString(ini, "Input", "Source", "-"), "-")
        << "the input choice did not change";
    std::filesystem::remove(ini);
}

} // namespace
