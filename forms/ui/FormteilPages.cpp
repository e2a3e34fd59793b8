// The four part pages: controls, what each shows of a part record, and what it writes back.
#include "forms/ui/FormteilPages.h"

#include "document/ui/SpinEdit.h"
#include "model/app/StringTable.h"
#include "model/ui/DialogSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace formpage;

namespace {

// Moves the values of a part record into controls and back. Three layers share the work: the
// subject variant's controls, the episode controls added for canon and sequence, and the fields of
// the single page. Base constructors only create controls; the derived page then installs a grid
// and places them in its own order. Loading turns a value into a list index by adding an offset,
// and saving subtracts the same offset, so both sides of a pair must change together. A list
// without a selection leaves its record field untouched.
constexpr int kMaxEntries = 99;

QLabel* Unit(QWidget* parent) {
    return new QLabel(QStringLiteral("16th"), parent);
}

/// A signed length shown as its magnitude, with the first or the second entry of its sign list.
void ShowSigned(QLineEdit& field, QComboBox& sign, int value, bool firstEntry) {
    field.setText(MagnitudeText(value));
    ShowIndex(sign, firstEntry ? 0 : 1);
}

/// The field's number with the sign of its list: `firstSign` for the first entry, the other for the
/// second; `current` without a choice.
int ReadSigned(const QLineEdit& field, const QComboBox& sign, int firstSign, int current) {
    // Without a chosen sign the typed digits are ignored too, as the number alone would be
    // ambiguous.
    const int index = ChosenIndex(sign);
    if (index < 0) {
        return current;
    }
    // With "8" in the field and a `firstSign` of -1, the first entry gives -8 and the second gives
    // 8.
    return ReadNumber(field) * (index == 0 ? firstSign : -firstSign);
}

/// Shows `value` as the list index `value + offset`; reads it back (a list without selection keeps it).
void ShowValue(QComboBox& list, int value, int offset = 0) {
    // With offset 1 the value -1 shows entry 0 and 4 shows entry 5; `ReadValue` turns 5 back into
    // 4.
    ShowIndex(list, value + offset);
}

void ReadValue(const QComboBox& list, int& value, int offset = 0) {
    if (const int index = ChosenIndex(list); index >= 0) {
        value = index - offset;
    }
}

QCheckBox* Check(QWidget* parent, int id, const char* text) {
    return CheckBox(parent, id, QString::fromUtf8(text));
}

constexpr std::array<const char*, 4> kVoiceTexts = {"1st voice", "2nd voice", "3rd voice", "4th voice"};

} // namespace

// --- the subject variant --------------------------------------------------------------------------------

VariantPage::VariantPage(int dialogId, int secondSignId, QWidget* parent) : FormteilPage(dialogId, parent) {
    // No layout is made here, because the derived pages arrange these controls differently. The
    // constructor of a derived page must place them.
    mode_ = DropDown(this, 362);
    FillModeList(*mode_);
    comes_ = Check(this, 361, "Comes");
    inversion_ = Check(this, 288, "Inversion");
    noteValue_ = DropDown(this, 365);
    FillNoteValueList(*noteValue_);
    duration_ = DigitEdit(this, kIdDuration);
    durationSign_ = DropDown(this, kIdDurationSign);
    FillList(*durationSign_,
             {QString::fromUtf8(LoadStringText(33172)), QString::fromUtf8(LoadStringText(secondSignId))});
    position_ = DropDown(this, kIdPosition);
    FillPositionList(*position_);
    pedal_ = DropDown(this, kIdPedal);
    FillPedalPointList(*pedal_, true);
}

void VariantPage::ClearLists() {
    // Qt selects the first entry when an empty combo box gets its first item, so a filled list
    // never starts without a choice. The search covers the lists of derived pages as well, which
    // is why this has to run after the last list has been created.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        list->setCurrentIndex(-1);
    }
}

void VariantPage::LoadVariant(const FormteilData& record) {
    ShowValue(*mode_, record.Geschlechtsart);
    comes_->setChecked(record.Comes == 1);
    inversion_->setChecked(record.Umkehrung == 1);
    ShowValue(*noteValue_, record.Notenwertaenderung);
    // Zero counts as the second entry, and reads back as 0 under either sign. A length of -16
    // shows as "16" with the second entry and is read back as -16.
    ShowSigned(*duration_, *durationSign_, record.Dauer, record.Dauer > 0);
    ShowValue(*position_, record.Lage);
    // The list begins with the "no pedal point" entry, so -1 selects that one and 0 the first
    // semitone step. `SaveVariant` must use the same offset.
    ShowValue(*pedal_, record.Orgelpunkt, 1);
    LoadActiveVoices(record);
}

void VariantPage::SaveVariant(FormteilData& record) const {
    ReadValue(*mode_, record.Geschlechtsart);
    record.Comes = comes_->isChecked() ? 1 : 0;
    record.Umkehrung = inversion_->isChecked() ? 1 : 0;
    ReadValue(*noteValue_, record.Notenwertaenderung);
    // The record's own length is handed in as the fallback for a sign list without a choice.
    record.Dauer = ReadSigned(*duration_, *durationSign_, 1, record.Dauer);
    ReadValue(*position_, record.Lage);
    ReadValue(*pedal_, record.Orgelpunkt, 1);
    SaveActiveVoices(record);
}

// --- subject entry --------------------------------------------------------------------------------------

CFormteilThema::CFormteilThema(QWidget* parent) : VariantPage(kDialogId, 33178, parent) {
    voice_ = DropDown(this, kIdVoice);
    FillVoiceList(*voice_);
    leading_ = Check(this, 364, "Leading");
    interval_ = DropDown(this, 367);
    FillIntervalList(*interval_, true);
    stretto_ = DigitEdit(this, kIdStretto);
    strettoSign_ = DropDown(this, kIdStrettoSign);
    FillList(*strettoSign_,
             {QString::fromUtf8(LoadStringText(33179)), QString::fromUtf8(LoadStringText(33180))});
    // Runs once the page's last list exists and before the voice list is connected, so clearing it
    // does not trigger `UpdateVoiceChecks` while the check boxes are still missing.
    ClearLists();

    auto* grid = new QGridLayout(this);
    AddRow(*grid, 0, QStringLiteral("Subject voice"), voice_, leading_);
    AddRow(*grid, 1, QStringLiteral("Major and minor"), mode_, comes_);
    AddRow(*grid, 2, QStringLiteral("Transposition"), interval_, inversion_);
    AddRow(*grid, 3, QStringLiteral("Change of note value"), noteValue_);
    AddRow(*grid, 4, QStringLiteral("Duration"), duration_, Unit(this),
           DurationButton(this, kIdDurationButton, *duration_, [this] { return timeSignature; }));
    AddRow(*grid, 5, QString(), durationSign_);
    AddRow(*grid, 6, QStringLiteral("Stretto"), stretto_, Unit(this),
           DurationButton(this, kIdStrettoButton, *stretto_, [this] { return timeSignature; }));
    AddRow(*grid, 7, QString(), strettoSign_);
    AddRow(*grid, 8, QStringLiteral("Pitch"), position_);
    AddRow(*grid, 9, QStringLiteral("Pedal point"), pedal_);
    grid->addWidget(MakeActiveVoices(kVoiceTexts), 10, 0, 1, 4);
    grid->setRowStretch(11, 1);
    // Connected after `MakeActiveVoices`, since the handler dereferences all four check boxes.
    connect(voice_, &QComboBox::currentIndexChanged, this, [this] { UpdateVoiceChecks(); });
}

void CFormteilThema::LoadFrom(const FormteilData& record) {
    LoadVariant(record);
    ShowValue(*voice_, record.Themastimme);
    leading_->setChecked(record.Fuehrend == 1);
    ShowValue(*interval_, record.Intervall);
    // The sign is reversed compared with the duration: a negative value belongs to the first
    // entry. So -8 shows as "8" with the first entry, and `SaveTo` passes -1 as `firstSign` to get
    // -8 back.
    ShowSigned(*stretto_, *strettoSign_, record.Engfuehrung, record.Engfuehrung < 0);
    // Needed although the list is connected: Qt sends no signal when the new record has the same
    // voice as the last one, yet `LoadVariant` has just set the ticks afresh and may have cleared
    // that voice's box.
    UpdateVoiceChecks();
}

void CFormteilThema::SaveTo(FormteilData& record) const {
    SaveVariant(record);
    ReadValue(*voice_, record.Themastimme);
    record.Fuehrend = leading_->isChecked() ? 1 : 0;
    ReadValue(*interval_, record.Intervall);
    record.Engfuehrung = ReadSigned(*stretto_, *strettoSign_, -1, record.Engfuehrung);
}

void CFormteilThema::UpdateVoiceChecks() {
    // Without a selection this is -1, which matches no voice, so all the boxes are enabled.
    const int chosen = ChosenIndex(*voice_);
    for (int v = 0; v < static_cast<int>(activeVoices_.size()); ++v) {
        QCheckBox& box = *activeVoices_[static_cast<std::size_t>(v)];
        if (v == chosen) {
            // The tick is what `SaveActiveVoices` reads, so the voice that carries the subject is
            // stored as active. It stays ticked when another voice is chosen later; only the lock
            // is lifted.
            box.setChecked(true);
            box.setEnabled(false);
        } else {
            box.setEnabled(true);
        }
    }
}

// --- canon and sequence ---------------------------------------------------------------------------------

EpisodePage::EpisodePage(int dialogId, QWidget* parent) : VariantPage(dialogId, 33173, parent) {
    startVoice_ = DropDown(this, 378);
    FillVoiceList(*startVoice_);
    count_ = WithId(new SpinEdit(1, kMaxEntries, this), 392);
    count_->SetDigitsOnly(true);
    count_->setAlignment(Qt::AlignRight);
    // The arrows' control and the edit inside it carry separate ids; this one names the edit that
    // holds the number.
    WithId(&count_->Edit(), kIdCount);
}

void EpisodePage::AddEpisodeRows(int row) {
    // The derived constructor must have installed its `QGridLayout` before calling this, because
    // the cast is not checked. Rows `row` to `row + 5` are filled here. The caller puts the active
    // voices in `row + 6`: row 10 for the canon, which starts at 4, and row 11 for the sequence,
    // which starts at 5.
    auto* grid = static_cast<QGridLayout*>(layout());
    AddRow(*grid, row, QStringLiteral("Number of cues"), count_, inversion_);
    AddRow(*grid, row + 1, QStringLiteral("Change of note value"), noteValue_);
    AddRow(*grid, row + 2, QStringLiteral("Duration"), duration_, Unit(this),
           DurationButton(this, kIdDurationButton, *duration_, [this] { return timeSignature; }));
    AddRow(*grid, row + 3, QString(), durationSign_);
    AddRow(*grid, row + 4, QStringLiteral("Position"), position_);
    AddRow(*grid, row + 5, QStringLiteral("Pedal point"), pedal_);
    // The empty row below the active voices takes the spare height, so the rows above stay
    // together.
    grid->setRowStretch(row + 7, 1);
    // By now the derived page has created its own lists too, so they are cleared along with the
    // shared ones.
    ClearLists();
}

void EpisodePage::LoadEpisode(const FormteilData& record) {
    LoadVariant(record);
    ShowValue(*startVoice_, record.Startstimme);
    count_->Edit().setText(MagnitudeText(record.AnzahlEinsaetze));
}

void EpisodePage::SaveEpisode(FormteilData& record) const {
    SaveVariant(record);
    ReadValue(*startVoice_, record.Startstimme);
    // Unlike the lists, the count has no state that keeps the old value: an empty field stores 0.
    record.AnzahlEinsaetze = ReadNumber(count_->Edit());
}

CFormteilKanon::CFormteilKanon(QWidget* parent) : EpisodePage(kDialogId, parent) {
    startInterval_ = DropDown(this, kIdStartInterval);
    FillIntervalList(*startInterval_, true);
    entryInterval_ = DropDown(this, kIdEntryInterval);
    FillIntervalList(*entryInterval_, false);
    // The grid has to exist before `AddEpisodeRows`, which fetches it through `layout()`.
    auto* grid = new QGridLayout(this);
    AddRow(*grid, 0, QStringLiteral("Initial voice"), startVoice_);
    AddRow(*grid, 1, QStringLiteral("Major and minor"), mode_, comes_);
    AddRow(*grid, 2, QStringLiteral("Initial interval"), startInterval_);
    AddRow(*grid, 3, QStringLiteral("Initial interval"), entryInterval_);
    AddEpisodeRows(4);
    grid->addWidget(MakeActiveVoices(kVoiceTexts), 10, 0, 1, 4);
}

void CFormteilKanon::LoadFrom(const FormteilData& record) {
    LoadEpisode(record);
    ShowValue(*startInterval_, record.Startintervall);
    // This list lacks the prime, so entry 0 stands for 1: the value 4 shows entry 3. A value of 0
    // finds no entry, shows no selection and is kept on saving.
    ShowValue(*entryInterval_, record.Einsatzintervall, -1);
}

void CFormteilKanon::SaveTo(FormteilData& record) const {
    SaveEpisode(record);
    ReadValue(*startInterval_, record.Startintervall);
    ReadValue(*entryInterval_, record.Einsatzintervall, -1);
}

CFormteilSequenz::CFormteilSequenz(QWidget* parent) : EpisodePage(kDialogId, parent) {
    interval_ = DropDown(this, 367);
    FillIntervalList(*interval_, true);
    degree_ = DropDown(this, kIdDegree);
    for (int n = 1; n <= 7; ++n) {
        // The entries count from 1, and so does the stored degree; loading and saving therefore
        // shift by -1.
        degree_->addItem(QStringLiteral("%1. %2").arg(n).arg(QString::fromUtf8(LoadStringText(33175))));
    }
    direction_ = DropDown(this, kIdDirection);
    const QString up = QString::fromUtf8(LoadStringText(33176));
    const QString down = QString::fromUtf8(LoadStringText(33177));
    // The order is fixed by `DirectionIndex` and `DirectionOf`: three upward steps for 3, 2, 1,
    // then three downward ones for -1, -2, -3. The step texts mirror each other around the middle.
    for (const auto& [step, way] :
         {std::pair{32829, up}, {32828, up}, {32827, up}, {32827, down}, {32828, down}, {32829, down}}) {
        direction_->addItem(QString::fromUtf8(LoadStringText(step)) + QLatin1Char(' ') + way);
    }
    auto* grid = new QGridLayout(this);
    AddRow(*grid, 0, QStringLiteral("Leading voice"), startVoice_);
    AddRow(*grid, 1, QStringLiteral("Major and minor"), mode_, comes_);
    AddRow(*grid, 2, QStringLiteral("Transposition"), interval_);
    AddRow(*grid, 3, QStringLiteral("Initial interval"), degree_);
    AddRow(*grid, 4, QStringLiteral("Orientation"), direction_);
    AddEpisodeRows(5);
    grid->addWidget(MakeActiveVoices({"1st Voice", "2nd Voice", "3rd Voice", "4th Voice"}), 11, 0, 1, 4);
}

int CFormteilSequenz::DirectionIndex(int richtung) {
    // Two formulas are needed because the list has no entry for 0. 3 gives 0 and 1 gives 2, while
    // -1 gives 3 and -3 gives 5. Values beyond the list, such as 4 or -4, give -1 or 6 and end as
    // no selection.
    const int index = richtung > 0 ? 3 - richtung : 2 - richtung;
    return index >= 0 && index <= 5 ? index : -1;
}

int CFormteilSequenz::DirectionOf(int index) {
    // Reverses the mapping: 0 gives 3, 2 gives 1, 3 gives -1 and 5 gives -3. The index must be 0
    // to 5; a missing selection has to be caught by the caller.
    return index <= 2 ? 3 - index : 2 - index;
}

void CFormteilSequenz::LoadFrom(const FormteilData& record) {
    LoadEpisode(record);
    ShowValue(*interval_, record.Intervall);
    ShowValue(*degree_, record.Startstufe, -1);
    ShowIndex(*direction_, DirectionIndex(record.Richtung));
}

void CFormteilSequenz::SaveTo(FormteilData& record) const {
    SaveEpisode(record);
    ReadValue(*interval_, record.Intervall);
    ReadValue(*degree_, record.Startstufe, -1);
    // Without this check an index of -1 would be turned into 4, a direction the list does not
    // have.
    if (const int index = ChosenIndex(*direction_); index >= 0) {
        record.Richtung = DirectionOf(index);
    }
}

// --- fermata --------------------------------------------------------------------------------------------

CFormteilFermate::CFormteilFermate(QWidget* parent) : FormteilPage(kDialogId, parent) {
    // This page does not build on the variant page and makes no voice check boxes, so
    // `LoadActiveVoices` and `SaveActiveVoices` must not be called from it.
    root_ = DropDown(this, kIdRoot);
    // Without the "no pedal point" entry the index is the stored root itself, and no offset is
    // used below.
    FillPedalPointList(*root_, false);
    mode_ = DropDown(this, 362);
    FillModeList(*mode_);
    duration_ = DigitEdit(this, kIdDuration);
    // Both lists are cleared by hand, as `ClearLists` belongs to the variant page.
    root_->setCurrentIndex(-1);
    mode_->setCurrentIndex(-1);
    auto* grid = new QGridLayout(this);
    AddRow(*grid, 0, QStringLiteral("Root"), root_);
    AddRow(*grid, 1, QStringLiteral("Major or minor"), mode_);
    AddRow(*grid, 2, QStringLiteral("Duration"), duration_, Unit(this),
           DurationButton(this, kIdDurationButton, *duration_, [this] { return timeSignature; }));
    grid->setRowStretch(3, 1);
}

void CFormteilFermate::LoadFrom(const FormteilData& record) {
    ShowValue(*root_, record.Grundton);
    ShowValue(*mode_, record.Geschlechtsart);
    duration_->setText(QString::number(record.Dauer));
}

void CFormteilFermate::SaveTo(FormteilData& record) const {
    ReadValue(*root_, record.Grundton);
    ReadValue(*mode_, record.Geschlechtsart);
    // There is no sign list here, so the field's number is stored as it is read, and an empty
    // field gives 0.
    record.Dauer = ReadNumber(*duration_);
}
