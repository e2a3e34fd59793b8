// The dialog of "Describe harmonies": the part of the score to analyse and the chord schema in use.
#include "compose/ui/CHarmanalyse.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

// Shows the section and chord schema the caller has set and copies both back at OK, though the
// user can change only the section.
CHarmanalyse::CHarmanalyse(QWidget* parent)
    : HelpDialog(kDialogId, parent), ranges_(this), schemes_(WithId(new QComboBox(this), kIdChordSchemes)) {
    setWindowTitle(QStringLiteral("Harmonic analysis"));
    auto* scheme = new QFormLayout;
    scheme->addRow(QStringLiteral("Chord scheme"), schemes_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeRangeGroup(this, ranges_, "All", "Current phrase", "Selection"));
    layout->addLayout(scheme);
    layout->addWidget(MakeButtons());
}

void CHarmanalyse::OnInitDialog() {
    ShowRange(ranges_, section);
    FillChordSchemes(*schemes_, schema);
    schemes_->setEnabled(false);
}

// A disabled list still reports its current index, so `schema` comes back as the row
// FillChordSchemes left selected, or -1 without one.
void CHarmanalyse::accept() {
    section = ranges_.Checked();
    schema = schemes_->currentIndex();
    HelpDialog::accept();
}
