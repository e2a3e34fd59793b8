// The harmonisation options dialog: style, harmonic rhythm, analysis span, strategy, cadences, number
// of voices and close position.
#include "compose/ui/styles/COptionen.h"

#include "compose/OptionEntries.h"
#include "model/options/KompPar.h"
#include "model/options/StyleNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Adds the buttons in the order of the list, and that position is what the strategy and cadence
// fields hold: kIdNever stands third in its list, so it is entry 2. Reordering a list changes what
// the values mean.
QGroupBox* MakeRadioGroup(QWidget* parent, const char* title, RadioGroup& radios,
                          std::initializer_list<std::pair<int, const char*>> buttons) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    auto* column = new QVBoxLayout(group);
    for (const auto& [id, text] : buttons) {
        column->addWidget(radios.Add(WithId(new QRadioButton(QString::fromUtf8(text), group), id)));
    }
    return group;
}

} // namespace

COptionen::COptionen(int dialogId, QWidget* parent)
    : HelpDialog(dialogId, parent), styles_(WithId(new QComboBox(this), kIdStyle)),
      rhythms_(WithId(new QComboBox(this), kIdRhythm)), analyses_(WithId(new QComboBox(this), kIdAnalysis)),
      voices_(WithId(new QComboBox(this), kIdVoices)),
      narrowBox_(WithId(new QCheckBox(QStringLiteral("Prefer &narrow range"), this), kIdNarrow)),
      strategies_(this), cadences_(this) {
    setWindowTitle(QStringLiteral("Options"));
    auto* lists = new QFormLayout;
    lists->addRow(QStringLiteral("Harmonization &style:"), styles_);
    lists->addRow(QStringLiteral("Harmonization &rhythm:"), rhythms_);
    lists->addRow(QStringLiteral("Space for harmonic anal&ysis:"), analyses_);
    lists->addRow(QStringLiteral("Nr of Voices"), voices_);
    styles_->setMinimumContentsLength(24);
    styles_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    QDialogButtonBox* buttons = MakeButtons();
    QPushButton* standard = buttons->addButton(QStringLiteral("Standard"), QDialogButtonBox::ResetRole);
    WithId(standard, kIdStandard);
    connect(standard, &QPushButton::clicked, this, [this] { OnStandard(); });
    // `activated` fires for a choice by the user but not for setCurrentIndex, so UpdateDisplay can
    // select a style without loading its preset over the fields.
    connect(styles_, &QComboBox::activated, this, [this](int index) { OnStyleChosen(index); });
    // Recorded at once, because LoadPreset keeps the present entry when a preset's value is not in
    // the list, and that must be the entry last picked.
    connect(rhythms_, &QComboBox::activated, this, [this](int index) { rhythmEntry = index; });
    connect(analyses_, &QComboBox::activated, this, [this](int index) { analysisEntry = index; });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(MakeRadioGroup(
        this, "Strategies", strategies_,
        {{kIdBest, "Use &best solution"}, {kIdAlternatives, "Permit &alternative solutions"}}));
    layout->addWidget(
        MakeRadioGroup(this, "Insert cadences", cadences_,
                       {{kIdOverall, "&Overall"}, {kIdPhraseEnd, "At phrase &end"}, {kIdNever, "Ne&ver"}}));
    layout->addWidget(narrowBox_);
    layout->addWidget(buttons);
}

void COptionen::SetHarmonisationRhythm(int sixteenths) {
    rhythmEntry = RhythmEntryOf(sixteenths, rhythmEntry);
}

int COptionen::GetHarmonisationRhythm() const {
    return RhythmValueOf(rhythmEntry);
}

void COptionen::SetAnalysisSpace(int sixteenths) {
    analysisEntry = AnalysisEntryOf(sixteenths, analysisEntry);
}

int COptionen::GetAnalysisSpace() const {
    return AnalysisValueOf(analysisEntry);
}

// Changes the fields but not the controls, which follow at the next UpdateDisplay; call it before
// the dialog runs.
void COptionen::SetFields(const OptionenFields& fields) {
    style = fields.style;
    rhythmEntry = fields.rhythmEntry;
    analysisEntry = fields.analysisEntry;
    strategy = fields.strategy;
    narrow = fields.narrow;
    cadence = fields.cadence;
    voicesEntry = fields.voicesEntry;
}

OptionenFields COptionen::Fields() const {
    return {style, rhythmEntry, analysisEntry, strategy, narrow, cadence, voicesEntry};
}

// Clears each list before filling it, so that a second run does not double the entries.
void COptionen::OnInitDialog() {
    styles_->clear();
    for (int i = 0; i < styleList.GetSize(); ++i) {
        styles_->addItem(QString::fromStdString(styleList.GetAt(i).name));
    }
    styles_->setEnabled(!styleLocked);
    rhythms_->clear();
    analyses_->clear();
    // One pass serves both lists: the rhythm names are the leading part of the analysis names, and
    // the names past the rhythm values go to the analysis list alone.
    for (std::size_t i = 0; i < kAnalysisNameIds.size(); ++i) {
        const QString name = StringText(kAnalysisNameIds[i]);
        if (i < kRhythmValues.size()) {
            rhythms_->addItem(name);
        }
        analyses_->addItem(name);
    }
    if (cadence == -1) {
        // Cadences are not offered: "Never" is the only, fixed answer.
        cadences_.Button(0)->setEnabled(false);
        cadences_.Button(1)->setEnabled(false);
        cadences_.Button(2)->setEnabled(false);
        // Outlasts the UpdateDisplay below, which does not touch the group while cadence is -1.
        cadences_.SetChecked(2);
    }
    voices_->clear();
    for (int n = kFewestVoices; n < kFewestVoices + kVoicesEntries; ++n) {
        voices_->addItem(QString::number(n));
    }
    // Has to come last: a combo box selects its first item as it is filled, and this replaces that
    // with the field's entry or with none.
    UpdateDisplay();
}

void COptionen::UpdateDisplay() {
    const auto select = [](QComboBox& list, int entry) {
        // An entry outside the list, such as -1 for no style, leaves the box blank, and OK then
        // reads -1 back.
        list.setCurrentIndex(entry >= 0 && entry < list.count() ? entry : -1);
    };
    select(*styles_, style);
    select(*rhythms_, rhythmEntry);
    select(*analyses_, analysisEntry);
    select(*voices_, voicesEntry);
    strategies_.SetChecked(strategy == 0 ? 0 : 1);
    narrowBox_->setChecked(narrow != 0);
    if (cadence >= 0 && cadence <= kCadenceNever) {
        cadences_.SetChecked(cadence);
    }
}

void COptionen::LoadPreset(const KompPar& preset) {
    SetHarmonisationRhythm(preset.distance);
    SetAnalysisSpace(preset.ana_distance);
    strategy = preset.choice;
    narrow = preset.narrow;
    if (cadence != -1) {
        cadence = preset.cadence;
    }
    // List entries count from the fewest voices, 2: a preset for 4 voices gives entry 2.
    voicesEntry = preset.nr_of_voices - kFewestVoices;
}

void COptionen::OnStyleChosen(int index) {
    style = index;
    if (index >= 0 && index < styleList.GetSize()) {
        LoadPreset(styleList.GetAt(index).komp);
    }
    UpdateDisplay();
}

void COptionen::OnStandard() {
    // Stays at its built-in defaults when the style is locked or the list has no Pop style; in the
    // second case `style` is negative and the style box goes blank.
    KompPar preset;
    if (!styleLocked) {
        style = styleList.FindStil(kPopStyleName);
        if (style >= 0) {
            preset = styleList.GetAt(style).komp;
        }
    }
    LoadPreset(preset);
    UpdateDisplay();
}

// Reads the controls back before the base class closes the dialog, so the caller finds the fields
// ready. After Cancel they may still have changed, since picking a style or a rhythm writes them
// at once; use them only after OK.
void COptionen::accept() {
    style = styles_->currentIndex();
    rhythmEntry = rhythms_->currentIndex();
    analysisEntry = analyses_->currentIndex();
    strategy = strategies_.Checked();
    narrow = narrowBox_->isChecked() ? 1 : 0;
    cadence = cadences_.Checked();
    voicesEntry = voices_->currentIndex();
    HelpDialog::accept();
}
