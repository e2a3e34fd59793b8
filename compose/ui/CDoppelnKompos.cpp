// The dialog of "Double voice": range, the voice to double, the doubling voice and the interval.
#include "compose/ui/CDoppelnKompos.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Lets the user choose a range, a melody voice, a second voice and an interval, with the public
// fields as both input and output. Opening copies fields into the controls and accept copies the
// controls back, so cancelling leaves the fields as they were. The list of second voices depends
// on the checked melody radio, so it is rebuilt at opening and after each click on one.
constexpr int kVoices = 4;
constexpr int kVoiceNameIds[kVoices] = {32884, 32888, 33247, 33041};
/// "Second" to "Octave".
constexpr int kFirstIntervalId = 32827;
constexpr int kIntervals = 7;

} // namespace

CDoppelnKompos::CDoppelnKompos(QWidget* parent)
    : HelpDialog(kDialogId, parent), ranges_(this), voices_(this),
      doubled_(WithId(new QComboBox(this), kIdDoubledVoice)),
      intervals_(WithId(new QComboBox(this), kIdInterval)) {
    setWindowTitle(QStringLiteral("Duplicate voice"));
    auto* melody = new QGroupBox(QStringLiteral("Voice to duplicate"), this);
    auto* voiceColumn = new QVBoxLayout(melody);
    for (int v = 0; v < kVoices; ++v) {
        QRadioButton* radio =
            voices_.Add(WithId(new QRadioButton(StringText(kVoiceNameIds[v]), melody), kIdFirstVoice + v));
        voiceColumn->addWidget(radio);
        // The clicked signal comes from the user's clicks, not from setting a radio in code, which
        // is why OnInitDialog refills the list itself.
        connect(radio, &QRadioButton::clicked, this, [this] { RefillDoubledVoices(); });
    }
    auto* groups = new QHBoxLayout;
    groups->addWidget(MakeRangeGroup(this, ranges_, "all", "current phrase", "marked section"));
    groups->addWidget(melody);
    auto* lists = new QFormLayout;
    lists->addRow(QStringLiteral("Duplicated voice"), doubled_);
    lists->addRow(QStringLiteral("Interval"), intervals_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(lists);
    layout->addWidget(MakeButtons());
}

void CDoppelnKompos::OnInitDialog() {
    ShowRange(ranges_, section);
    voices_.SetChecked(-1);
    const bool voiceGiven = melodyVoice >= 0 && melodyVoice < kVoices;
    if (voiceGiven) {
        voices_.SetChecked(melodyVoice);
    }
    for (int v = 0; v < kVoices; ++v) {
        // Without a melodyVoice in 0-3 the four radios are disabled, so the melody voice cannot be
        // chosen here.
        voices_.Button(v)->setEnabled(voiceGiven);
    }
    intervals_->clear();
    for (int i = 0; i < kIntervals; ++i) {
        intervals_->addItem(StringText(kFirstIntervalId + i));
    }
    // An interval outside 0-6 leaves nothing selected, and accept then stores -1 unless the user
    // picks one.
    intervals_->setCurrentIndex(interval >= 0 && interval < kIntervals ? interval : -1);
    // Must follow the radio setup, because the checked radio decides which voice is left out.
    RefillDoubledVoices();
}

void CDoppelnKompos::RefillDoubledVoices() {
    doubled_->clear();
    for (int v = 0; v < kVoices; ++v) {
        if (!voices_.Button(v)->isChecked()) {
            doubled_->addItem(StringText(kVoiceNameIds[v]));
        }
    }
    doubled_->setCurrentIndex(0);
}

void CDoppelnKompos::accept() {
    section = ranges_.Checked();
    melodyVoice = voices_.Checked();
    // This is a position in the shortened list, not a voice number: with melody voice 1 the list
    // holds voices 0, 2 and 3, so entry 1 means voice 2.
    doubledVoice = doubled_->currentIndex();
    interval = intervals_->currentIndex();
    HelpDialog::accept();
}
