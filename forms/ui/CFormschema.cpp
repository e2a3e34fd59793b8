// The template page: a template's head fields shown in an edit, three lists and a digit field.
#include "forms/ui/CFormschema.h"

#include "forms/ui/FormPageSupport.h"
#include "model/ui/DialogSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

/// The entry of a denominator: the whole part of its base-2 logarithm plus 0.5; -1 outside the list.
int DenominatorIndex(int value) {
    // The logarithm has no finite value here, and converting such a result to int is undefined.
    if (value <= 0) {
        return -1;
    }
    // 8 gives 3 + 0.5, floored to 3, the fourth entry; 32 gives 5, which is past the last entry
    // and becomes -1.
    const int index = static_cast<int>(std::floor(std::log2(static_cast<double>(value)) + 0.5));
    return index >= 0 && index <= 4 ? index : -1;
}

} // namespace

CFormschema::CFormschema(QWidget* parent) : QWidget(parent) {
    using namespace formpage;
    setObjectName(QString::number(kDialogId));
    name_ = WithId(new QLineEdit(this), kIdName);
    voices_ = DropDown(this, kIdVoices);
    // The entries start at 2, so an index is the voice count minus 2; LoadFrom and SaveTo both
    // rely on this.
    FillList(*voices_, {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    numerator_ = DropDown(this, kIdNumerator);
    for (int n = 1; n <= 16; ++n) {
        numerator_->addItem(QString::number(n));
    }
    denominator_ = DropDown(this, kIdDenominator);
    // Entry i must be 2 to the power i, because ChosenMetre turns the index back into a
    // denominator by shifting.
    for (const int d : {1, 2, 4, 8, 16}) {
        denominator_->addItem(QString::number(d));
    }
    subject_ = DigitEdit(this, kIdSubject);
    // A combo box selects its first entry when filled; -1 clears that until a record is loaded.
    for (QComboBox* list : {voices_, numerator_, denominator_}) {
        list->setCurrentIndex(-1);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Signature"), this), 0, 0);
    grid->addWidget(name_, 0, 1, 1, 4);
    AddRow(*grid, 1, QStringLiteral("Number of voices"), voices_);
    auto* metre = new QHBoxLayout;
    metre->addWidget(numerator_);
    metre->addWidget(new QLabel(QStringLiteral("/"), this));
    metre->addWidget(denominator_);
    grid->addWidget(new QLabel(QStringLiteral("Measure"), this), 2, 0);
    grid->addLayout(metre, 2, 1);
    // The metre is passed as a function, not a value, since at this point the lists have no
    // selection yet.
    auto* button = DurationButton(this, kIdDurationButton, *subject_, [this] { return ChosenMetre(); });
    AddRow(*grid, 3, QStringLiteral("Duration of subject"), subject_,
           new QLabel(QStringLiteral("16th"), this), button);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(4, 1);
}

// Starts from the metre of the record shown and replaces only the parts with a selection;
// denominator index 3 gives 1 << 3 = 8.
Taktart CFormschema::ChosenMetre() const {
    Taktart metre = shown_.GetTaktart();
    if (const int n = numerator_->currentIndex(); n >= 0) {
        metre.numerator = n + 1;
    }
    if (const int d = denominator_->currentIndex(); d >= 0) {
        metre.denominator = 1 << d;
    }
    return metre;
}

void CFormschema::LoadFrom(const FormschemaData& record) {
    // Kept whole, so that ChosenMetre has a metre to fall back on where a list shows no selection.
    shown_ = record;
    name_->setText(QString::fromStdString(record.Bezeichnung));
    formpage::ShowIndex(*voices_, record.AnzahlStimmen - 2);
    formpage::ShowIndex(*numerator_, record.TaktZaehler - 1);
    formpage::ShowIndex(*denominator_, DenominatorIndex(record.TaktNenner));
    subject_->setText(QString::number(record.Themadauer));
}

void CFormschema::SaveTo(FormschemaData& record) const {
    record.Bezeichnung = name_->text().toStdString();
    if (const int v = voices_->currentIndex(); v >= 0) {
        record.AnzahlStimmen = v + 2;
    }
    const Taktart metre = ChosenMetre();
    // The fallback in ChosenMetre comes from shown_, not from the record passed in, so without a
    // selection the record's own field is left alone.
    if (numerator_->currentIndex() >= 0) {
        record.TaktZaehler = metre.numerator;
    }
    if (denominator_->currentIndex() >= 0) {
        record.TaktNenner = metre.denominator;
    }
    record.Themadauer = formpage::ReadNumber(*subject_);
}

void CFormschema::OnDuration() {
    // Uses the lists as they stand, including choices not yet written to a record.
    formpage::RunDuration(this, *subject_, ChosenMetre());
}
