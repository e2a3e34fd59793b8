// The dialog of the vary command: the compose choices and which voices are varied, and how.
#include "compose/ui/CVariation.h"

#include "compose/ui/CFilterEdit.h"
#include "model/app/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Adds to the base compose dialog a group that sets how voices are varied: one fixed voice, a
// random alternation among ticked voices, or a typed pattern. Handlers write varyingMode,
// fixedVoice, flags and pattern while the user works, and UpdateVariation carries them back to the
// controls and enables those of the current mode. On OK, accept first tests the fields for the
// current mode, then reads the controls of all three modes and hands over to CKompos::accept.
constexpr int kCaptionId = 33040;
constexpr int kNoVoiceMessageId = 33042;
constexpr int kNoPatternMessageId = 33043;
constexpr int kVoices = 4;
constexpr int kFlags = 5;

} // namespace

const QString CVariation::kVoiceLetters = QStringLiteral("satbSATB \b");

CVariation::CVariation(QWidget* parent)
    : CKompos(kDialogId, parent), modes_(this), fixedList_(WithId(new QComboBox(this), kIdFixedVoice)),
      patternEdit_(WithId(new CFilterEdit(this), kIdPatternEdit)) {
    setWindowTitle(QStringLiteral("Vary"));
    kind = kRealise;
    patternEdit_->SetAllowedCharacters(kVoiceLetters);
    patternEdit_->SetUpperCase(true);
    ranges_.Button(2)->setText(QStringLiteral("Marked section"));
    // The group box is reached as the parent of its first radio button; if that parent is another
    // kind of widget, the cast gives null and the title stays as it was.
    if (auto* melody = qobject_cast<QGroupBox*>(voices_.Button(0)->parentWidget())) {
        melody->setTitle(QStringLiteral("Melody voices"));
    }
    for (int v = 0; v < kVoices; ++v) {
        voices_.Button(v)->setText(VoiceName(v));
    }
    // This dialog has no "None"; its id belongs to the alto box here.
    voices_.Button(kNoVoiceIndex)->setObjectName(QString());
    again_->setText(QStringLiteral("Harmo&nize &again"));

    auto* varied = new QGroupBox(QStringLiteral("Varied voice"), this);
    auto* grid = new QGridLayout(varied);
    const char* const modeTexts[] = {"&Fixed", "&Random alternation between",
                                     "Alternation &pattern (SB SAT)"};
    // m serves as the value of varyingMode, the index in modes_, the grid row and the offset from
    // kIdFixed (158, 159, 160), so reordering the texts would change what each mode means.
    for (int m = 0; m < 3; ++m) {
        QRadioButton* radio =
            modes_.Add(WithId(new QRadioButton(QString::fromUtf8(modeTexts[m]), varied), kIdFixed + m));
        grid->addWidget(radio, m, 0);
        connect(radio, &QRadioButton::clicked, this, [this, m] {
            varyingMode = m;
            UpdateVariation();
        });
    }
    grid->addWidget(fixedList_, 0, 1, Qt::AlignLeft);
    auto* boxes = new QHBoxLayout;
    const char* const flagTexts[kFlags] = {"&Soprano", "&Alto", "&Tenor", "&Bass", "N&o variation"};
    // Listed one by one because the ids are not consecutive: the voices have 272 to 275, but 276
    // belongs to the pattern edit, so the fifth box has 277.
    const int flagIds[kFlags] = {kIdFirstFlag, kIdFirstFlag + 1, kIdFirstFlag + 2, kIdFirstFlag + 3,
                                 kIdNoVariation};
    for (int f = 0; f < kFlags; ++f) {
        flagBoxes_[f] = WithId(new QCheckBox(QString::fromUtf8(flagTexts[f]), varied), flagIds[f]);
        boxes->addWidget(flagBoxes_[f]);
        connect(flagBoxes_[f], &QCheckBox::clicked, this, [this, f](bool on) { flags[f] = on ? 1 : 0; });
    }
    boxes->addStretch();
    grid->addLayout(boxes, 1, 1);
    grid->addWidget(patternEdit_, 2, 1);
    auto* standard = WithId(new QPushButton(QStringLiteral("Default"), varied), kIdDefault);
    grid->addWidget(standard, 3, 1, Qt::AlignRight);
    ExtraLayout()->addWidget(varied);

    connect(fixedList_, &QComboBox::activated, this, [this](int index) { fixedVoice = index; });
    connect(patternEdit_, &QLineEdit::textChanged, this, [this](const QString& text) { pattern = text; });
    connect(standard, &QPushButton::clicked, this, &CVariation::OnDefault);
    // The button box comes from the base and is found by its type; without one the dialog simply
    // lacks the style button.
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        QPushButton* style =
            buttons->addButton(QStringLiteral("&Variation style"), QDialogButtonBox::ResetRole);
        WithId(style, kIdVariationStyle);
        connect(style, &QPushButton::clicked, this, [this] {
            // Calling an empty std::function throws, so the button does nothing when the caller
            // has set no handler.
            if (onVariationStyle) {
                onVariationStyle();
            }
        });
    }
}

void CVariation::OnInitDialog() {
    // The data exchange of the base, without its caption and its "None".
    ranges_.SetChecked(rangeMode);
    voices_.SetChecked(melodyVoice);
    // Hidden, not removed, so the other voice buttons keep their indices.
    voices_.Button(kNoVoiceIndex)->setVisible(false);
    UpdateRadios();
    setWindowTitle(StringText(kCaptionId));
    // Emptied first so that another initialisation does not list the voices twice; the names must
    // be in before UpdateVariation can select one.
    fixedList_->clear();
    for (int v = 0; v < kVoices; ++v) {
        fixedList_->addItem(VoiceName(v));
    }
    UpdateVariation();
}

void CVariation::UpdateVariation() {
    fixedList_->setCurrentIndex(fixedVoice >= 0 && fixedVoice < kVoices ? fixedVoice : -1);
    for (int f = 0; f < kFlags; ++f) {
        flagBoxes_[f]->setChecked(flags[f] != 0);
    }
    // setText moves the cursor to the end and drops the undo history, so it is called only for a
    // differing text.
    if (patternEdit_->text() != pattern) {
        patternEdit_->setText(pattern);
    }
    // With -1 no mode is chosen: the values above are shown, but the radio buttons and the enabled
    // states stay as they are.
    if (varyingMode < 0 || varyingMode > 2) {
        return;
    }
    modes_.SetChecked(varyingMode);
    fixedList_->setEnabled(varyingMode == 0);
    for (QCheckBox* box : flagBoxes_) {
        box->setEnabled(varyingMode == 1);
    }
    patternEdit_->setEnabled(varyingMode == 2);
}

void CVariation::OnDefault() {
    varyingMode = 0;
    fixedVoice = 0;
    flags = {};
    pattern.clear();
    // The range, the melody voice and "Harmonize again" keep what the user has chosen so far.
    UpdateVariation();
}

void CVariation::accept() {
    // flags[4], "No variation", is left out on purpose: ticked alone in random mode it still
    // brings the message, and the return keeps the dialog open.
    const bool voiceChosen = flags[0] != 0 || flags[1] != 0 || flags[2] != 0 || flags[3] != 0;
    if (varyingMode == 1 && !voiceChosen) {
        ShowMessageBoxId(kNoVoiceMessageId, kMbOk | kMbIconExclamation, 0);
        return;
    }
    if (varyingMode == 2 && pattern.isEmpty()) {
        ShowMessageBoxId(kNoPatternMessageId, kMbOk | kMbIconExclamation, 0);
        patternEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    varyingMode = modes_.Checked();
    fixedVoice = fixedList_->currentIndex();
    for (int f = 0; f < kFlags; ++f) {
        flags[f] = flagBoxes_[f]->isChecked() ? 1 : 0;
    }
    // Capitals: the variation reads only those (a pattern from an old file may hold small letters).
    pattern = patternEdit_->text().toUpper();
    CKompos::accept();
}
