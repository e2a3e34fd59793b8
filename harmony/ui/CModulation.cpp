// The modulation dialog and its choice-to-key rule.
#include "harmony/ui/CModulation.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// German note names, as the symbols' keys are spelled: "B" is B flat, "h" is B.
constexpr const char* kLabels[CModulation::kChoiceCount] = {
    "C-Maj",  "G-Maj",  "D-Maj",  "A-Maj",  "E-Maj",  "B-Maj", "F#-Maj", "C#-Maj", "F-Maj",  "B-Maj",
    "Eb-Maj", "Ab-Maj", "Db-Maj", "Gb-Maj", "Cb-Maj", "a-min", "e-min",  "h-min",  "f#-min", "c#-min",
    "g#-min", "d#-min", "a#-min", "d-min",  "g-min",  "c-min", "f-min",  "b-min",  "eb-min", "ab-min"};

constexpr int kKeysPerMode = 15;
constexpr int kMostSharps = 7;
constexpr int kFirstButtonId = 101;
// The button of "d#-min" has an id of its own instead of 122.
constexpr int kDisMinorChoice = 21;
constexpr int kDisMinorButtonId = 135;

} // namespace

CModulation::CModulation(QWidget* parent) : HelpDialog(kDialogId, parent), keys_(this) {
    setWindowTitle(QStringLiteral("Modulation"));
    auto* grid = new QGridLayout;
    for (int choice = 0; choice < kChoiceCount; ++choice) {
        auto* button = WithId(new QRadioButton(QString::fromLatin1(kLabels[choice]), this), ButtonId(choice));
        grid->addWidget(keys_.Add(button), choice % kKeysPerMode, choice / kKeysPerMode);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeButtons());
}

int CModulation::ButtonId(int choice) {
    return choice == kDisMinorChoice ? kDisMinorButtonId : kFirstButtonId + choice;
}

void CModulation::OnInitDialog() {
    keys_.SetChecked(keyChoice);
}

void CModulation::accept() {
    keyChoice = keys_.Checked();
    HelpDialog::accept();
}

Tonart ModulationKey(int choice) {
    if (choice < 0 || choice >= CModulation::kChoiceCount) {
        return Tonart();
    }
    const int r = choice % kKeysPerMode;
    const int accidentals = r <= kMostSharps ? r : kMostSharps - r;
    return Tonart(accidentals, choice >= kKeysPerMode);
}
