// The variation model dialog: variation style, variation rhythm and the first motif tone.
#include "compose/ui/CVarOption.h"

#include "compose/OptionEntries.h"
#include "styles/Variationsstilliste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets the user pick a variation style, a rhythm that fits it and the first-tone flag. Handlers
// write the user's choices to the public fields and UpdateDisplay redraws the controls from them;
// at OK the direction turns and accept reads the controls. The rhythm is kept as a list entry,
// which SetVariationRhythm and GetVariationRhythm convert from and to sixteenths by the chosen
// style's motifLength, so style has to be set before either is called.
constexpr int kQuarterNoteId = 33010;
constexpr int kHalfNoteId = 33009;
constexpr int kDottedEighthId = 33033;
constexpr int kDottedQuarterId = 33032;

} // namespace

CVarOption::CVarOption(QWidget* parent)
    : HelpDialog(kDialogId, parent), styles(&GetVariationsstilliste()),
      styleList_(WithId(new QComboBox(this), kIdStyle)), rhythms_(WithId(new QComboBox(this), kIdRhythm)),
      firstTone_(WithId(new QCheckBox(QStringLiteral("Determine &first motif tone"), this), kIdFirstTone)),
      descriptionEdit_(WithId(new QPlainTextEdit(this), kIdDescription)) {
    setWindowTitle(QStringLiteral("Variation model"));
    descriptionEdit_->setReadOnly(true);
    descriptionEdit_->setFixedHeight(descriptionEdit_->fontMetrics().lineSpacing() * 4 + 12);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Variation style:"), styleList_);
    fields->addRow(QStringLiteral("&Description:"), descriptionEdit_);
    fields->addRow(QStringLiteral("Variation &rhythm:"), rhythms_);
    QDialogButtonBox* buttons = MakeButtons();
    QPushButton* standard = buttons->addButton(QStringLiteral("&Standard"), QDialogButtonBox::ResetRole);
    WithId(standard, kIdStandard);
    connect(standard, &QPushButton::clicked, this, [this] {
        style = 0;
        rhythmEntry = 0;
        firstMotifTone = 0;
        description.clear();
        UpdateDisplay();
    });
    // activated fires only when the user chooses, so the setCurrentIndex calls in UpdateDisplay do
    // not come back here. rhythmEntry is left alone: going with entry 1 from a motifLength of 4 to
    // one of 6 leaves a single item, and the list then shows no selection.
    connect(styleList_, &QComboBox::activated, this, [this](int index) {
        style = index;
        UpdateDisplay();
    });
    connect(rhythms_, &QComboBox::activated, this, [this](int index) { rhythmEntry = index; });
    connect(firstTone_, &QCheckBox::clicked, this, [this](bool on) { firstMotifTone = on ? 1 : 0; });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(firstTone_);
    layout->addWidget(buttons);
}

const VariationsstilEintrag& CVarOption::Chosen() const {
    // Static because a reference is returned: with an empty list the caller still gets an entry
    // that outlives the call.
    static const VariationsstilEintrag kNone;
    return styles->IsEmpty() ? kNone : styles->GetAt(style);
}

void CVarOption::SetVariationRhythm(int sixteenths) {
    rhythmEntry = VariationRhythmEntryOf(Chosen().motifLength, sixteenths, rhythmEntry);
}

int CVarOption::GetVariationRhythm() const {
    return VariationRhythmValueOf(Chosen().motifLength, rhythmEntry);
}

void CVarOption::OnInitDialog() {
    styleList_->clear();
    for (int i = 0; i < styles->GetSize(); ++i) {
        styleList_->addItem(QString::fromStdString(styles->GetAt(i).name));
    }
    // Must follow the filling, as UpdateDisplay checks style against the number of items in the
    // list.
    UpdateDisplay();
}

void CVarOption::UpdateDisplay() {
    // Clearing drops the list's selection but not rhythmEntry, which only a user's choice or the
    // default button changes in the handlers, so the entry can be selected again once the new
    // items are in.
    rhythms_->clear();
    switch (Chosen().motifLength) {
    case 3:
        rhythms_->addItem(StringText(kDottedEighthId));
        rhythms_->addItem(StringText(kDottedQuarterId));
        break;
    case 4:
        rhythms_->addItem(StringText(kQuarterNoteId));
        rhythms_->addItem(StringText(kHalfNoteId));
        break;
    case 6:
        rhythms_->addItem(StringText(kDottedQuarterId));
        break;
    default:
        break;
    }
    styleList_->setCurrentIndex(style >= 0 && style < styleList_->count() ? style : -1);
    description = QString::fromStdString(Chosen().description);
    descriptionEdit_->setPlainText(description);
    rhythms_->setCurrentIndex(rhythmEntry >= 0 && rhythmEntry < rhythms_->count() ? rhythmEntry : -1);
    firstTone_->setChecked(firstMotifTone != 0);
}

// Takes what the lists show, not what the fields held: a rhythmEntry of 1 left over beside a
// one-item list is stored as -1.
void CVarOption::accept() {
    style = styleList_->currentIndex();
    rhythmEntry = rhythms_->currentIndex();
    firstMotifTone = firstTone_->isChecked() ? 1 : 0;
    HelpDialog::accept();
}
