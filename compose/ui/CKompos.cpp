// The compose dialog: which part of the score to work on and which voice carries the melody.
#include "compose/ui/CKompos.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

/// Captions of the three command kinds.
constexpr int kFirstCaptionId = 33005;
constexpr int kVoiceRadios = 4;
constexpr int kNoVoice = 4;

} // namespace

CKompos::CKompos(int dialogId, QWidget* parent)
    : HelpDialog(dialogId, parent), ranges_(this), voices_(this),
      again_(WithId(new QCheckBox(QStringLiteral("Harmoni&ze again"), this), kIdHarmonizeAgain)),
      extra_(new QVBoxLayout) {
    setWindowTitle(QStringLiteral("Compose"));
    auto* melody = new QGroupBox(QStringLiteral("Melody voice"), this);
    auto* voiceColumn = new QVBoxLayout(melody);
    const char* const names[] = {"&Soprano", "&Alto", "&Tenor", "&Bass"};
    for (int v = 0; v < kVoiceRadios; ++v) {
        voiceColumn->addWidget(
            voices_.Add(WithId(new QRadioButton(QString::fromLatin1(names[v]), melody), kIdFirstVoice + v)));
    }
    voiceColumn->addWidget(voices_.Add(WithId(new QRadioButton(QStringLiteral("None"), melody), kIdNoVoice)));

    auto* groups = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(MakeRangeGroup(this, ranges_, "A&ll", "&Current phrase", "&Marked section"));
    left->addWidget(again_);
    left->addStretch();
    groups->addLayout(left);
    groups->addWidget(melody);

    QDialogButtonBox* buttons = MakeButtons();
    AddOptionsButton(*buttons, onOptions);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(extra_);
    layout->addWidget(buttons);
}

void CKompos::OnInitDialog() {
    if (kind >= kHarmonize && kind <= kPassingNotes) {
        setWindowTitle(StringText(kFirstCaptionId + kind));
    }
    // The data exchange: radio groups by index, the box by value.
    ranges_.SetChecked(rangeMode);
    voices_.SetChecked(melodyVoice);
    again_->setChecked(harmonizeAgain != 0);
    // Only the realisation of chords may run without a melody voice.
    voices_.Button(kNoVoice)->setVisible(kind == kRealise);
    UpdateRadios();
}

void CKompos::UpdateRadios() {
    ShowRange(ranges_, rangeMode);
    again_->setVisible(kind == kRealise);
    again_->setChecked(harmonizeAgain != 0);
    const bool voiceGiven = melodyVoice >= 0 && melodyVoice < kVoiceRadios;
    for (int v = 0; v < kVoiceRadios; ++v) {
        QRadioButton* radio = voices_.Button(v);
        if (radio->isChecked()) {
            // Turned off without touching "None", which the data exchange may have checked.
            voices_.Group().setExclusive(false);
            radio->setChecked(false);
            voices_.Group().setExclusive(true);
        }
        radio->setEnabled(voiceGiven);
    }
    if (voiceGiven) {
        voices_.Button(melodyVoice)->setChecked(true);
    }
}

void CKompos::accept() {
    rangeMode = ranges_.Checked();
    harmonizeAgain = again_->isChecked() ? 1 : 0;
    melodyVoice = voices_.Checked();
    HelpDialog::accept();
}
