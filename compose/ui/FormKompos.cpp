// What the canon and fugue dialogs share: the subject, the rhythms of the document and their buttons.
#include "compose/ui/FormKompos.h"

#include "compose/ComposeUi.h"
#include "compose/OptionEntries.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Holds what two dialogs share: a subject range, a melody voice and the rhythms kept by the host.
// Buttons that act on the document go through RunOnHost, which calls KeepEdits, runs the command
// and then Refresh, so the names shown are those after the command. A derived class supplies
// Refresh, OnDefaults and Overlap, and has to put the RhythmRows grid into a layout, since the
// grid is created without a parent.
constexpr int kVoices = 4;

/// The name of a harmonisation rhythm in sixteenths; empty for a value without one.
QString HarmonyRhythmName(int sixteenths) {
    // A negative entry means there is no name. It is tested before the cast because -1 as
    // std::size_t would index far outside kAnalysisNameIds.
    const int entry = RhythmEntryOf(sixteenths, -1);
    return entry >= 0 ? StringText(kAnalysisNameIds[static_cast<std::size_t>(entry)]) : QString();
}

/// The name of a variation rhythm: only dotted eighth, quarter, dotted quarter and half notes.
QString VariationRhythmName(int sixteenths) {
    // Filters first, then delegates: 6 is looked up by HarmonyRhythmName, while 2 gives an empty
    // text without any lookup.
    const bool named = sixteenths == 3 || sixteenths == 4 || sixteenths == 6 || sixteenths == 8;
    return named ? HarmonyRhythmName(sixteenths) : QString();
}

// Returns the edit it was given, so the call can wrap the creation in the constructor's
// initialiser list.
QLineEdit* ShownOnly(QLineEdit* edit) {
    edit->setEnabled(false);
    return edit;
}

} // namespace

FormKompos::FormKompos(int dialogId, const char* const (&ranges)[3], const char* determine,
                       const char* defaults, QWidget* parent)
    : CKompos(dialogId, parent),
      varyBox_(WithId(new QCheckBox(QStringLiteral("Vary accompaniment"), this), kIdVaryAccompaniment)),
      harmonyRhythm_(ShownOnly(WithId(new QLineEdit(this), kIdHarmonyRhythm))),
      variationRhythm_(ShownOnly(WithId(new QLineEdit(this), kIdVariationRhythm))),
      variationStyle_(WithId(new QPushButton(QStringLiteral("&Variation style"), this), kIdVariationStyle)),
      rhythmRows_(new QGridLayout) {
    for (int r = 0; r < 3; ++r) {
        ranges_.Button(r)->setText(QString::fromUtf8(ranges[r]));
    }
    if (auto* subject = qobject_cast<QGroupBox*>(ranges_.Button(0)->parentWidget())) {
        subject->setTitle(QStringLiteral("Subject"));
    }
    for (int v = 0; v < kVoices; ++v) {
        voices_.Button(v)->setText(VoiceName(v));
    }
    auto* determineButton = WithId(new QPushButton(QString::fromUtf8(determine), this), kIdDetermine);
    rhythmRows_->addWidget(varyBox_, 0, 0, 1, 2);
    rhythmRows_->addWidget(variationStyle_, 0, 2);
    rhythmRows_->addWidget(new QLabel(QStringLiteral("Harmonization rhythm:"), this), 1, 0);
    rhythmRows_->addWidget(harmonyRhythm_, 1, 1);
    rhythmRows_->addWidget(determineButton, 1, 2);
    rhythmRows_->addWidget(new QLabel(QStringLiteral("Variation rhythm:"), this), 2, 0);
    rhythmRows_->addWidget(variationRhythm_, 2, 1);
    rhythmRows_->setColumnStretch(1, 1);

    // Works without a host too, as only a field of the dialog changes. KeepEdits precedes Refresh
    // because Refresh redraws the controls from the fields.
    connect(varyBox_, &QCheckBox::clicked, this, [this](bool on) {
        varyAccompaniment = on ? 1 : 0;
        KeepEdits();
        Refresh();
    });
    connect(determineButton, &QPushButton::clicked, this, [this] {
        // The range fields are read at the click, not when the button is connected. Overlap()
        // yields a reference to the derived dialog's value, and the Refresh that follows shows it
        // if it changed.
        RunOnHost([this](ComposeDialogHost& view) {
            view.ProposeRhythm(rangeStart, rangeEnd, varyAccompaniment, Overlap());
        });
    });
    connect(variationStyle_, &QPushButton::clicked, this,
            [this] { RunOnHost([](ComposeDialogHost& view) { view.RunVariationsmodell(); }); });
    onOptions = [this] { RunOnHost([](ComposeDialogHost& view) { view.RunOptionen(); }); };
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        QPushButton* standard = buttons->addButton(QString::fromUtf8(defaults), QDialogButtonBox::ResetRole);
        WithId(standard, kIdDefaults);
        // OnDefaults is pure virtual here, so it is called from the click, when the derived dialog
        // is fully built, and not during this constructor.
        connect(standard, &QPushButton::clicked, this, [this] { OnDefaults(); });
    }
}

template <class Command>
void FormKompos::RunOnHost(Command command) {
    // Leaves before KeepEdits, so without a host neither the fields nor the controls change.
    if (host == nullptr) {
        return;
    }
    KeepEdits();
    command(*host);
    Refresh();
}

void FormKompos::InitCompose() {
    ranges_.SetChecked(rangeMode);
    voices_.SetChecked(melodyVoice);
    voices_.Button(kNoVoiceIndex)->setVisible(false);
    UpdateRadios();
}

void FormKompos::RefreshRhythms() {
    // Only the names need the host; the box and the style button depend on varyAccompaniment alone
    // and are refreshed in either case.
    if (host != nullptr) {
        harmonyRhythm_->setText(HarmonyRhythmName(host->HarmonyRhythm()));
        variationRhythm_->setText(VariationRhythmName(host->VariationRhythm()));
    }
    varyBox_->setChecked(varyAccompaniment != 0);
    variationStyle_->setEnabled(varyAccompaniment != 0);
}

void FormKompos::TakeVaryAccompaniment() {
    varyAccompaniment = varyBox_->isChecked() ? 1 : 0;
}
