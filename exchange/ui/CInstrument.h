// The "Instrument choices" dialog: each voice's output device, sound and volume, with test notes.
#pragma once

#include "model/sound/TuneRecords.h"
#include "model/ui/DialogSupport.h"

#include <array>

class CVarnelDoc;
class QAbstractButton;
class QLabel;
class QPushButton;
class QSlider;

/// Works on copies: the command copies the document's four sound records and volumes in, shows the
/// dialog modally and copies them back only after OK. The device and sound buttons open the playback
/// library's choosers; the test buttons sound a note with the shown voice's settings on the library's
/// default port (which the main frame sets back after the dialog).
class CInstrument final : public HelpDialog {
public:
    static constexpr int kDialogId = 133;
    /// The flags the choosers are opened with.
    static constexpr std::uint32_t kChooserFlags = 0x10000;
    /// How long a test note sounds, ms.
    static constexpr int kTestNoteMs = 400;
    /// The test buttons' pitches, diatonic steps from middle C: "A,", "A", "a", "a'".
    static constexpr std::array<int, 4> kTestPitches = {-9, -2, 5, 12};

    // The object names of the controls: their kind and their control id.
    /// The voice radio buttons, soprano to bass.
    static constexpr const char* kVoiceNames[4] = {"radio146", "radio147", "radio148", "radio149"};
    static constexpr const char* kDeviceName = "button8023";
    static constexpr const char* kSoundName = "button8024";
    static constexpr const char* kVolumeName = "slider193";
    static constexpr const char* kVolumeValueName = "static194";
    /// The test buttons, in the order of their pitches.
    static constexpr const char* kTestNoteNames[4] = {"button189", "button190", "button191", "button192"};
    static constexpr const char* kNoteOffName = "button188";

    explicit CInstrument(QWidget* parent = nullptr);

    /// Copies the document's four records and volumes in.
    void FromDocument(const CVarnelDoc& doc);
    /// Copies them into the document (after OK); the command then marks it modified.
    void ToDocument(CVarnelDoc& doc) const;

    /// Makes voice 0-3 the shown one: the slider at its volume, the value beside it as the slider
    /// shows it, the device and sound names on their buttons.
    void ShowVoice(int voice);
    /// Sounds a test note with the shown voice's record and volume for 400 ms (blocking).
    void PlayTestNote(int pitch);
    int ShownVoice() const { return shown_; }

    std::array<TuneVoiceSettings, 4> records{};
    std::array<int, 4> volumes = {100, 100, 100, 100};
    int selectedVoice = 0; ///< the radio buttons' choice when the dialog opens

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Opens the device (C107) or sound (C108) chooser below its button; a choice replaces the record.
    void Choose(bool device);

    std::array<QAbstractButton*, 4> voices_{};
    QPushButton* device_;
    QPushButton* sound_;
    QSlider* volume_;
    QLabel* volumeValue_;
    int shown_ = 0;
    bool showing_ = false;
};
