// The "Instrument choices" dialog.
#include "exchange/ui/CInstrument.h"

#include "document/CVarnelDoc.h"
#include "model/app/CVarnelApp.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kMaxVolume = 127;

QString NameOr(const std::string& name) {
    return name.empty() ? QStringLiteral("---") : QString::fromStdString(name);
}

} // namespace

CInstrument::CInstrument(QWidget* parent) : HelpDialog(kDialogId, parent) {
    setObjectName(QStringLiteral("instrument133"));
    setWindowTitle(QStringLiteral("Instrument choices"));
    for (TuneVoiceSettings& record : records) {
        record.Init();
    }

    auto* voiceGroup = new QGroupBox(QStringLiteral("Instrument &for"), this);
    auto* voiceLayout = new QHBoxLayout(voiceGroup);
    auto* radios = new QButtonGroup(this);
    const char* names[4] = {"Soprano", "Alto", "Tenor", "Bass"};
    for (int v = 0; v < 4; ++v) {
        auto* radio = new QRadioButton(QString::fromLatin1(names[v]), voiceGroup);
        radio->setObjectName(QString::fromLatin1(kVoiceNames[v]));
        // The button id is the voice index, so idClicked can call ShowVoice directly.
        radios->addButton(radio, v);
        voiceLayout->addWidget(radio);
        voices_[static_cast<std::size_t>(v)] = radio;
    }
    connect(radios, &QButtonGroup::idClicked, this, &CInstrument::ShowVoice);

    device_ = new QPushButton(QStringLiteral("---"), this);
    device_->setObjectName(QString::fromLatin1(kDeviceName));
    sound_ = new QPushButton(QStringLiteral("---"), this);
    sound_->setObjectName(QString::fromLatin1(kSoundName));
    connect(device_, &QPushButton::clicked, this, [this] { Choose(true); });
    connect(sound_, &QPushButton::clicked, this, [this] { Choose(false); });
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QString::fromLatin1(kVolumeName));
    volume_->setRange(0, kMaxVolume);
    volume_->setTickInterval(8);
    volume_->setTickPosition(QSlider::TicksBelow);
    volume_->setSingleStep(5);
    volume_->setPageStep(20);
    volumeValue_ = new QLabel(this);
    volumeValue_->setObjectName(QString::fromLatin1(kVolumeValueName));
    volumeValue_->setMinimumWidth(volumeValue_->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    connect(volume_, &QSlider::valueChanged, this, [this](int value) {
        // Only a move by the user is stored. ShowVoice sets showing_ around its own setValue,
        // since the slider limits what it is given: a stored volume of 200 would otherwise be
        // overwritten with 127 just by being looked at.
        if (!showing_) {
            volumes[static_cast<std::size_t>(shown_)] = value;
        }
        volumeValue_->setText(QString::number(value));
    });
    auto* deviceLabel = new QLabel(QStringLiteral("&Device"), this);
    deviceLabel->setBuddy(device_);
    auto* soundLabel = new QLabel(QStringLiteral("&Sound"), this);
    soundLabel->setBuddy(sound_);
    auto* volumeLabel = new QLabel(QStringLiteral("&Volume"), this);
    volumeLabel->setBuddy(volume_);
    auto* grid = new QGridLayout;
    grid->addWidget(deviceLabel, 0, 0);
    grid->addWidget(device_, 0, 1, 1, 2);
    grid->addWidget(soundLabel, 1, 0);
    grid->addWidget(sound_, 1, 1, 1, 2);
    grid->addWidget(volumeLabel, 2, 0);
    grid->addWidget(volume_, 2, 1);
    grid->addWidget(volumeValue_, 2, 2);
    grid->setColumnStretch(1, 1);

    auto* play = new QGroupBox(QStringLiteral("&Play"), this);
    auto* playLayout = new QHBoxLayout(play);
    const char* tests[4] = {"A,", "A", "a", "a'"};
    for (int k = 0; k < 4; ++k) {
        auto* button = new QPushButton(QString::fromLatin1(tests[k]), play);
        button->setObjectName(QString::fromLatin1(kTestNoteNames[k]));
        // Push buttons in a dialog can take the Enter key when focused; turning this off keeps
        // Enter from sounding a note.
        button->setAutoDefault(false);
        const int pitch = kTestPitches[static_cast<std::size_t>(k)];
        connect(button, &QPushButton::clicked, this, [this, pitch] { PlayTestNote(pitch); });
        playLayout->addWidget(button);
    }
    auto* off = new QPushButton(QStringLiteral("Note &off"), play);
    off->setObjectName(QString::fromLatin1(kNoteOffName));
    off->setAutoDefault(false);
    connect(off, &QPushButton::clicked, this, [] {
        if (CVarnelApp* app = GetVarnelApp()) {
            app->GetBrvtune().Reset();
        }
    });
    playLayout->addSpacing(12);
    playLayout->addWidget(off);

    QDialogButtonBox* buttons = MakeButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(voiceGroup);
    layout->addLayout(grid);
    layout->addWidget(play);
    layout->addWidget(buttons);
    resize(380, sizeHint().height());
}

// Has to run before the dialog is shown, because showEvent displays what is in the copies.
void CInstrument::FromDocument(const CVarnelDoc& doc) {
    for (int v = 0; v < 4; ++v) {
        records[static_cast<std::size_t>(v)] = doc.GetVoiceSettings(v);
        volumes[static_cast<std::size_t>(v)] = doc.GetVolume(v);
    }
}

void CInstrument::ToDocument(CVarnelDoc& doc) const {
    for (int v = 0; v < 4; ++v) {
        // GetVoiceSettings returns a reference here, so the assignment changes the document
        // itself. Volumes go back as stored, so one outside the slider's range that nobody moved
        // returns unchanged.
        doc.GetVoiceSettings(v) = records[static_cast<std::size_t>(v)];
        doc.SetVolume(v, volumes[static_cast<std::size_t>(v)]);
    }
}

void CInstrument::showEvent(QShowEvent* event) {
    // A selectedVoice outside 0 to 3 falls back to the first voice.
    const int voice = selectedVoice >= 0 && selectedVoice < 4 ? selectedVoice : 0;
    voices_[static_cast<std::size_t>(voice)]->setChecked(true);
    // Called explicitly because setChecked does not emit idClicked.
    ShowVoice(voice);
    QDialog::showEvent(event);
}

// Switching voices needs no saving of the previous one: each change is written to the copies as it
// is made. An index outside 0 to 3 is ignored.
void CInstrument::ShowVoice(int voice) {
    if (voice < 0 || voice > 3) {
        return;
    }
    shown_ = voice;
    const auto v = static_cast<std::size_t>(voice);
    showing_ = true;
    // The slider emits no signal when the value stays the same, for instance from one voice at 100
    // to another at 100, so the label is also set directly below.
    volume_->setValue(volumes[v]);
    showing_ = false;
    // The value shown is the slider's own, which keeps to its range.
    volumeValue_->setText(QString::number(volume_->value()));
    device_->setText(NameOr(records[v].GetDeviceName()));
    sound_->setText(NameOr(records[v].GetSoundName()));
}

// Runs the device or the sound chooser for the shown voice. The chooser works on a copy, so a
// cancelled choice leaves the record and the button texts as they were.
void CInstrument::Choose(bool device) {
    CVarnelApp* app = GetVarnelApp();
    if (app == nullptr) {
        return;
    }
    QPushButton* button = device ? device_ : sound_;
    // The chooser gets the button's rectangle in screen coordinates: a button at 300, 200 of size
    // 120 by 24 gives 300, 200, 420, 224.
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    const BrvtuneRect rect{topLeft.x(), topLeft.y(), topLeft.x() + button->width(),
                           topLeft.y() + button->height()};
    TuneVoiceSettings copy = records[static_cast<std::size_t>(shown_)];
    const Brvtune& brvtune = app->GetBrvtune();
    const bool chosen = device ? brvtune.ChooseDevice(this, rect, kChooserFlags, copy)
                               : brvtune.ChooseSound(this, rect, kChooserFlags, copy);
    if (!chosen) {
        return;
    }
    // Both names are refreshed whichever chooser ran, as the whole record is replaced.
    device_->setText(NameOr(copy.GetDeviceName()));
    sound_->setText(NameOr(copy.GetSoundName()));
    records[static_cast<std::size_t>(shown_)] = copy;
}

// Plays one pitch with the shown voice's unsaved settings, so a choice can be heard before it
// reaches the document.
void CInstrument::PlayTestNote(int pitch) {
    CVarnelApp* app = GetVarnelApp();
    if (app == nullptr) {
        return;
    }
    const Brvtune& brvtune = app->GetBrvtune();
    TuneRequest request;
    // The present request is read first, so that fields not set below keep their values.
    brvtune.GetTuneRequest(-1, request);
    request.settings = records[static_cast<std::size_t>(shown_)];
    // Set after the copy, which brings along whatever size the record held.
    request.settings.size = TuneVoiceSettings::kSize;
    // Limited before narrowing to eight bits, where 300 would otherwise wrap round to 44.
    request.volume =
        static_cast<std::uint8_t>(std::clamp(volumes[static_cast<std::size_t>(shown_)], 0, kMaxVolume));
    brvtune.SetTuneRequest(-1, request);
    // The note starts out with the id kNoNote; if it still has that after StartNote, there is
    // nothing to stop.
    TuneNote note{TuneNote::kDefaultPort, static_cast<std::int8_t>(pitch), 2, 0, TuneNote::kNoNote};
    app->StartNote(note);
    if (note.noteId == TuneNote::kNoNote) {
        return; // nothing sounds (no library): nothing to wait for
    }
    // Holds up the window's thread for kTestNoteMs, so clicks made meanwhile are handled only
    // after the note has been stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTestNoteMs));
    brvtune.StopNote(note.noteId);
}
