// The voice choice for playing in.
#include "document/ui/CStimmeWahl.h"

#include "model/app/StringTable.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Asks for one of four voices by radio button. `voice` carries the preset in and the answer out,
// and it equals the button's position, so the names must stay in this order.
CStimmeWahl::CStimmeWahl(QWidget* parent) : HelpDialog(kDialogId, parent), voices_(this) {
    setWindowTitle(QStringLiteral("Select voice"));
    auto* frame = new QGroupBox(QStringLiteral("Input to which voice?"), this);
    auto* column = new QVBoxLayout(frame);
    const char* const names[] = {"Soprano", "Alto", "Tenor", "Bass"};
    for (int v = 0; v < 4; ++v) {
        // Ids run on from kIdFirstVoice: tenor, v = 2, gets 157.
        column->addWidget(
            voices_.Add(WithId(new QRadioButton(QString::fromLatin1(names[v]), frame), kIdFirstVoice + v)));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(MakeButtons());
}

void CStimmeWahl::OnInitDialog() {
    // A preset of 7 or -1 selects button 0, so one button is checked from the start.
    voices_.SetChecked(voice >= 0 && voice < voices_.Count() ? voice : 0);
    setWindowTitle(QString::fromUtf8(LoadStringText(kCaptionId)));
}

void CStimmeWahl::accept() {
    voice = voices_.Checked();
    HelpDialog::accept();
}
