// The accompaniment dialog.
#include "forms/ui/CBegleitPatDlg.h"

#include "forms/accompaniment/Begleitpatternliste.h"
#include "model/app/CVarnelApp.h"
#include "model/app/StringTable.h"
#include "model/values/Lengths.h"
#include "model/xml/XmlNumber.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

// Builds a Qt dialog whose public fields carry the values in and out. The controls are created
// once, filled from the fields when the dialog is shown, and read back when it closes with OK. In
// between, UpdateControls reacts to pattern, check box and voice changes by setting which controls
// apply and loading the selected pattern's rhythm, tempo and sound. rhythmIndex, tempoPerMinute
// and soundSettings are thus working values that change while the dialog is open; the other
// choices are written on OK. The rhythm table links list rows to sixteenths, so its order is the
// meaning of rhythmIndex.
struct RhythmRow {
    int stringId;
    int sixteenths;
};

/// The harmonic rhythms of list 152, by index.
constexpr std::array<RhythmRow, CBegleitPatDlg::kRhythmCount> kRhythms{{
    {33078, 16}, // "Whole note"
    {33068, 12}, // "Dotted half notes"
    {33009, 8},  // "Half note"
    {33032, 6},  // "Dotted quarter note"
    {33010, 4},  // "Quarter note"
    {33033, 3},  // "Dotted eighth note"
    {33011, 2},  // "Eighth note"
}};

/// The tempo shown when a pattern proposes none (0 or below would be divided by later).
constexpr int kDefaultTempo = 120;
// The two limits correspond to 300 and 30 quarter notes per minute.
constexpr int kShortestQuarterMs = 200;
constexpr int kLongestQuarterMs = 2000;
constexpr int kMillisecondsPerMinute = 60000;

/// The next radio of `group` (its index the button's order), named `name`.
QRadioButton* AddRadio(RadioGroup& group, QVBoxLayout& layout, const char* text, const char* name) {
    auto* button = new QRadioButton(QString::fromUtf8(text));
    button->setObjectName(QString::fromUtf8(name));
    group.Add(button);
    layout.addWidget(button);
    return button;
}

QCheckBox* MakeCheck(const char* text, const char* name) {
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

} // namespace

// Creates the controls but does not fill them from the fields. The caller sets the fields after
// construction, and showEvent picks them up.
CBegleitPatDlg::CBegleitPatDlg(const Begleitpatternliste& patterns, QWidget* parent)
    : QDialog(parent), patterns_(patterns) {
    soundSettings.Init();
    // Modal to its owner only, so that the help window it opens stays usable.
    setWindowModality(Qt::WindowModal);
    BuildControls();
}

CBegleitPatDlg::~CBegleitPatDlg() = default;

void CBegleitPatDlg::BuildControls() {
    setWindowTitle(QStringLiteral("Accompanying pattern"));
    setObjectName(QStringLiteral("accompanimentDialog"));

    auto* range = new QGroupBox(QStringLiteral("Range"));
    auto* rangeLayout = new QVBoxLayout(range);
    AddRadio(sectionGroup_, *rangeLayout, "all", "sectionAll");
    AddRadio(sectionGroup_, *rangeLayout, "current phrase", "sectionPhrase");
    // Stays disabled until OnInitDialog finds that the caller asked for a marked section.
    AddRadio(sectionGroup_, *rangeLayout, "marked section", "sectionMarked")->setEnabled(false);

    auto* voices = new QGroupBox(QStringLiteral("Melody voice"));
    auto* voiceLayout = new QVBoxLayout(voices);
    AddRadio(voiceGroup_, *voiceLayout, "Soprano", "voiceSoprano");
    AddRadio(voiceGroup_, *voiceLayout, "Alto", "voiceAlto");
    AddRadio(voiceGroup_, *voiceLayout, "Tenor", "voiceTenor");
    AddRadio(voiceGroup_, *voiceLayout, "Bass", "voiceBass");

    auto* top = new QHBoxLayout;
    top->addWidget(range);
    top->addWidget(voices);

    // The names are in place before the dialog is first laid out, so the list is as wide as the longest.
    patternList_ = new QComboBox;
    patternList_->setObjectName(QStringLiteral("patternList"));
    patternList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // List rows and library indices are the same numbers, which lets patternIndex and GetAt use
    // the current row directly. Sorting the list would break that.
    for (int i = 0; i < patterns_.GetSize(); ++i) {
        patternList_->addItem(QString::fromStdString(patterns_.GetAt(i)->name));
    }
    harmonize_ = MakeCheck("harmonize again", "harmonizeAgain");
    adaptRhythm_ = MakeCheck("Adapt harmonization rhythm", "adaptRhythm");
    rhythmList_ = new QComboBox;
    rhythmList_->setObjectName(QStringLiteral("rhythmList"));
    // Filled in table order, so the list's row is the index into kRhythms.
    for (const RhythmRow& row : kRhythms) {
        rhythmList_->addItem(QString::fromUtf8(LoadStringText(row.stringId)));
    }
    adaptTempo_ = MakeCheck("Adapt tempo (quarter notes)", "adaptTempo");
    tempo_ = new QLineEdit;
    tempo_->setObjectName(QStringLiteral("tempo"));
    // Lets eventFilter see the field's focus loss, which triggers the tempo conversion.
    tempo_->installEventFilter(this);
    adaptInstruments_ = MakeCheck("Adapt accompanying instruments", "adaptInstruments");
    sound_ = new QPushButton(QStringLiteral("---"));
    sound_->setObjectName(QStringLiteral("sound"));
    // Without this, a dialog's push button can become the default one and take the Enter key away
    // from OK. Options and Help are treated alike.
    sound_->setAutoDefault(false);

    // The rhythm choice belongs to "harmonize again": indented below it.
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(adaptRhythm_);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Accompanying style")), 0, 0);
    grid->addWidget(patternList_, 0, 1);
    grid->addWidget(harmonize_, 1, 0, 1, 2);
    grid->addLayout(indented, 2, 0);
    grid->addWidget(rhythmList_, 2, 1);
    grid->addWidget(adaptTempo_, 3, 0);
    grid->addWidget(tempo_, 3, 1);
    grid->addWidget(adaptInstruments_, 4, 0);
    grid->addWidget(sound_, 4, 1);
    grid->setColumnStretch(1, 1);

    auto* options = new QPushButton(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("options"));
    options->setAutoDefault(false);
    auto* help = new QPushButton(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("help"));
    help->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(options);
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(options, &QPushButton::clicked, this, &CBegleitPatDlg::OnOptions);
    connect(help, &QPushButton::clicked, this, &CBegleitPatDlg::OnHelp);
    connect(sound_, &QPushButton::clicked, this, &CBegleitPatDlg::OnSoundButton);
    // Connected after the list is filled: adding the first item to an empty combo box selects it
    // and emits this signal, which would run UpdateControls during construction.
    connect(patternList_, &QComboBox::currentIndexChanged, this, &CBegleitPatDlg::UpdateControls);
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(harmonize_), static_cast<QAbstractButton*>(adaptTempo_),
          static_cast<QAbstractButton*>(adaptInstruments_), static_cast<QAbstractButton*>(adaptRhythm_)}) {
        // The clicked signal comes from the user and not from setChecked, so OnInitDialog can set
        // the boxes without running UpdateControls for each of them.
        connect(button, &QAbstractButton::clicked, this, &CBegleitPatDlg::UpdateControls);
    }
    connect(&voiceGroup_.Group(), &QButtonGroup::buttonClicked, this, &CBegleitPatDlg::UpdateControls);
}

// Index 3 gives 6 sixteenths, a dotted quarter. The -1 result also covers a list without a
// selection, for which SaveControls stores -1.
int CBegleitPatDlg::GetHarmonisierungsrhythmus() const {
    if (rhythmIndex < 0 || rhythmIndex >= kRhythmCount) {
        return -1;
    }
    return kRhythms[static_cast<std::size_t>(rhythmIndex)].sixteenths;
}

// Searches for an exact match: 12 sets index 1, while 5 is not in the table and changes nothing.
void CBegleitPatDlg::SetRhythmIndexFromSixteenths(int sixteenths) {
    for (std::size_t i = 0; i < kRhythms.size(); ++i) {
        if (kRhythms[i].sixteenths == sixteenths) {
            rhythmIndex = static_cast<int>(i);
            return;
        }
    }
}

void CBegleitPatDlg::showEvent(QShowEvent* event) {
    // Fills the controls once per opening. A further show event before done, such as after
    // restoring a minimised window, must not overwrite what the user has entered.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

// The fields are saved before the base call, because that hides the dialog and emits its finished
// signals, whose receivers may read them. Clearing the flag makes the next opening load the fields
// anew.
void CBegleitPatDlg::done(int result) {
    if (result == QDialog::Accepted) {
        SaveControls();
    }
    initialised_ = false;
    QDialog::done(result);
}

void CBegleitPatDlg::OnInitDialog() {
    // Values other than 0 and 1 count as a marked section, and the third radio can be chosen in
    // that case alone.
    const bool marked = sectionChoice != 0 && sectionChoice != 1;
    sectionGroup_.Button(2)->setEnabled(marked);
    sectionGroup_.SetChecked(marked ? 2 : sectionChoice);
    harmonize_->setChecked(harmonizeAgain != 0);
    // A melody voice outside the group disables the whole group and leaves it without a choice, so
    // the user cannot pick one.
    const bool voiceKnown = melodyVoice >= 0 && melodyVoice < voiceGroup_.Count();
    for (int v = 0; v < voiceGroup_.Count(); ++v) {
        voiceGroup_.Button(v)->setEnabled(voiceKnown);
    }
    voiceGroup_.SetChecked(voiceKnown ? melodyVoice : -1);
    {
        // Blocks the list's signal, since UpdateControls would otherwise run before the check
        // boxes below hold their values. It is called once at the end instead.
        const QSignalBlocker quiet(patternList_);
        patternList_->setCurrentIndex(patternIndex >= 0 && patternIndex < patterns_.GetSize() ? patternIndex
                                                                                              : -1);
    }
    adaptRhythm_->setChecked(adaptRhythm != 0);
    rhythmList_->setCurrentIndex(rhythmIndex >= 0 && rhythmIndex < kRhythmCount ? rhythmIndex : -1);
    adaptTempo_->setChecked(adaptTempo != 0);
    adaptInstruments_->setChecked(adaptInstruments != 0);
    UpdateControls();
}

// Runs on each pattern change and on clicks on the check boxes and voices, and loads the pattern's
// proposals each time. A tempo typed or a sound chosen earlier is then replaced by the pattern's.
void CBegleitPatDlg::UpdateControls() {
    rhythmList_->setEnabled(adaptRhythm_->isChecked());
    adaptRhythm_->setVisible(harmonize_->isChecked());
    rhythmList_->setVisible(harmonize_->isChecked());
    tempo_->setEnabled(adaptTempo_->isChecked());
    sound_->setEnabled(adaptInstruments_->isChecked());

    const Begleitpattern* pattern = patterns_.GetAt(patternList_->currentIndex());
    // With no pattern selected, the controls' state is already set above, and rhythm, tempo and
    // sound keep their values.
    if (pattern == nullptr) {
        return;
    }
    // A rhythm the list does not hold leaves the user's choice as it stands.
    if (rhythmList_->currentIndex() >= 0) {
        // The list's current row is stored first, because SetRhythmIndexFromSixteenths leaves
        // rhythmIndex alone for a length outside the table, and the next line writes it back to
        // the list.
        rhythmIndex = rhythmList_->currentIndex();
    }
    SetRhythmIndexFromSixteenths(UnitsToSixteenths(pattern->harmonizationRhythm));
    rhythmList_->setCurrentIndex(rhythmIndex >= 0 && rhythmIndex < kRhythmCount ? rhythmIndex : -1);

    tempoPerMinute = pattern->tempo > 0 ? pattern->tempo : kDefaultTempo;
    ShowTempo();

    // The library's default voice with the pattern's program, completed by the library. Without the
    // library the record keeps the program and empty names.
    TuneVoiceSettings settings;
    settings.Init();
    if (const CVarnelApp* app = GetVarnelApp(); app != nullptr) {
        TuneRequest request;
        request.Reset();
        app->GetBrvtune().GetTuneRequest(-1, request);
        // The whole record is copied before the program is replaced, since the lookup below needs
        // the device name that came with it.
        settings = request.settings;
        settings.program = pattern->instrument;
        app->LookupInstrument(settings.GetDeviceName(), pattern->instrument, settings);
    } else {
        settings.program = pattern->instrument;
    }
    soundSettings = settings;
    sound_->setText(QString::fromStdString(soundSettings.GetSoundName()));
}

// The round trip through whole milliseconds can shift the number: 290 gives 206 ms and comes back
// as 291. Typing 500 gives 120 ms, is raised to 200 and shows 300; typing 10 ends at 30. Zero is
// skipped because it would be a divisor, and the lower limit keeps the second division from
// meeting one.
void CBegleitPatDlg::OnKillfocusTempo() {
    const int typed = ParseDecimal(tempo_->text().toStdString());
    if (typed != 0) {
        const int milliseconds =
            std::clamp(kMillisecondsPerMinute / typed, kShortestQuarterMs, kLongestQuarterMs);
        tempoPerMinute = kMillisecondsPerMinute / milliseconds;
    }
    // Also runs when nothing usable was typed, so the field returns to the tempo in force.
    ShowTempo();
}

void CBegleitPatDlg::ShowTempo() {
    // Remembered together with the field's text, so that any difference between the two means the
    // user has typed. Setting the text elsewhere without this would look like typing to
    // SaveControls.
    shownTempo_ = QString::number(tempoPerMinute);
    tempo_->setText(shownTempo_);
}

void CBegleitPatDlg::OnSoundButton() {
    CVarnelApp* app = GetVarnelApp();
    if (app == nullptr) {
        return;
    }
    // The chooser works on a copy, so soundSettings and the button's text change just when it
    // reports success.
    TuneVoiceSettings chosen = soundSettings;
    chosen.size = TuneVoiceSettings::kSize;
    // The button's corner is turned into screen coordinates, as its own position is relative to
    // its parent widget.
    const QPoint corner = sound_->mapToGlobal(QPoint(0, 0));
    const BrvtuneRect button{corner.x(), corner.y(), corner.x() + sound_->width(),
                             corner.y() + sound_->height()};
    if (app->GetBrvtune().ChooseSound(static_cast<QWidget*>(this), button, 0, chosen)) {
        soundSettings = chosen;
        sound_->setText(QString::fromStdString(soundSettings.GetSoundName()));
    }
}

void CBegleitPatDlg::OnOptions() {
    // Calling an empty std::function would throw, so without a handler the button does nothing.
    if (optionsHandler_) {
        optionsHandler_();
    }
}

void CBegleitPatDlg::OnHelp() {
    ShowDialogHelp(kDialogId);
}

// Observes the focus loss without consuming it: the event goes on to the line edit, which needs it
// for its own focus handling.
bool CBegleitPatDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tempo_ && event->type() == QEvent::FocusOut) {
        OnKillfocusTempo();
    }
    return QDialog::eventFilter(watched, event);
}

void CBegleitPatDlg::keyPressEvent(QKeyEvent* event) {
    // The help key, from whichever control has the focus (none of them takes it).
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        event->accept();
        return;
    }
    // Other keys must reach the base class, which handles Enter and Escape for the dialog.
    QDialog::keyPressEvent(event);
}

void CBegleitPatDlg::SaveControls() {
    // A tempo typed and confirmed with the Enter key counts as if the field had lost the focus.
    if (tempo_->text() != shownTempo_) {
        OnKillfocusTempo();
    }
    sectionChoice = sectionGroup_.Checked();
    melodyVoice = voiceGroup_.Checked();
    harmonizeAgain = harmonize_->isChecked() ? 1 : 0;
    // Here and for the rhythm, a list without a selection stores -1, so users of these indices
    // must expect it.
    patternIndex = patternList_->currentIndex();
    adaptRhythm = adaptRhythm_->isChecked() ? 1 : 0;
    rhythmIndex = rhythmList_->currentIndex();
    adaptTempo = adaptTempo_->isChecked() ? 1 : 0;
    adaptInstruments = adaptInstruments_->isChecked() ? 1 : 0;
}
