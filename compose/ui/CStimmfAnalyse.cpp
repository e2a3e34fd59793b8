// The dialog of the voice-leading examination: range, a new harmonic analysis and its chord scheme.
#include "compose/ui/CStimmfAnalyse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

// The constructor builds and wires the widgets, OnInitDialog fills them from the public fields and
// accept reads them back, so a caller sets the fields before the dialog opens and reads them after
// OK. Toggling the box writes reanalyse at once, while range and scheme stay in their controls
// until OK.
CStimmfAnalyse::CStimmfAnalyse(QWidget* parent)
    : HelpDialog(kDialogId, parent), ranges_(this),
      reanalyseBox_(WithId(new QCheckBox(QStringLiteral("Newly analyze harmonies"), this), kIdReanalyse)),
      schemes_(WithId(new QComboBox(this), kIdChordSchemes)) {
    setWindowTitle(QStringLiteral("Examine composition"));
    connect(reanalyseBox_, &QCheckBox::toggled, this, [this](bool on) {
        reanalyse = on ? 1 : 0;
        schemes_->setEnabled(on);
    });
    auto* scheme = new QFormLayout;
    scheme->addRow(QStringLiteral("Chord scheme"), schemes_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeRangeGroup(this, ranges_, "all", "current phrase", "marked section"));
    layout->addWidget(reanalyseBox_);
    layout->addLayout(scheme);
    layout->addWidget(MakeButtons());
}

void CStimmfAnalyse::OnInitDialog() {
    ShowRange(ranges_, rangeMode);
    reanalyseBox_->setChecked(reanalyse != 0);
    FillChordSchemes(*schemes_, chordScheme);
    // Needed besides the toggled handler, which runs only on a change: with reanalyse 0 and the
    // box already clear, setChecked emits nothing and the list would stay enabled.
    schemes_->setEnabled(reanalyse != 0);
}

void CStimmfAnalyse::accept() {
    rangeMode = ranges_.Checked();
    reanalyse = reanalyseBox_->isChecked() ? 1 : 0;
    chordScheme = schemes_->currentIndex();
    HelpDialog::accept();
}
