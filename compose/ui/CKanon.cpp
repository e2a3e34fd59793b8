// The dialog of the canon command: the subject, the entries of the voices and the canon's settings.
#include "compose/ui/CKanon.h"

#include "model/app/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Edits a canon as two lists that share out the four voices: those that enter, in order of entry,
// and those not in use. OnInitDialog cleans the entry fields and Refresh builds both lists from
// them. From then on the buttons change just the lists, and a voice leaves one list as it joins
// the other, so it is never in both. StoreEntries carries the lists back to the fields, through
// KeepEdits or at OK. A Refresh without that step would throw away the moves made since the last
// one.
constexpr int kCaptionId = 33044;
constexpr int kFirstIntervalId = 33045;
constexpr int kIntervals = 12;
constexpr int kFirstFormId = 33058;
constexpr int kForms = 4;
constexpr int kVoices = 4;
constexpr int kTooFewMessageId = 33062;
constexpr int kFewestEntries = 2;
/// The defaults of a new document's canon options.
constexpr int kDefaultMaxLength = 9999;

// Each row carries its numbers under roles that Qt leaves to the application, so the voice and
// form are never parsed from the translated text.
constexpr int kVoiceRole = Qt::UserRole;
constexpr int kFormRole = Qt::UserRole + 1;

int VoiceOf(const QListWidgetItem* item) {
    return item->data(kVoiceRole).toInt();
}
// A row of the spare list has no form stored; reading it would give 0.
int FormOf(const QListWidgetItem* item) {
    return item->data(kFormRole).toInt();
}

QPushButton* Button(QWidget* parent, const char* text, int id) {
    return WithId(new QPushButton(QString::fromUtf8(text), parent), id);
}

/// A label over a control.
QVBoxLayout* Labelled(QWidget* parent, const char* text, QWidget* control) {
    auto* column = new QVBoxLayout;
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(control);
    column->addWidget(label);
    column->addWidget(control);
    return column;
}

/// Selects row `row` of a list, or its last row when there are fewer.
void SelectNear(QListWidget& list, int row) {
    // After the last of four rows is removed, row 3 no longer exists and row 2 is selected. An
    // empty list has nothing to select.
    if (list.count() > 0) {
        list.setCurrentRow(std::min(row, list.count() - 1));
    }
}

} // namespace

CKanon::CKanon(QWidget* parent)
    : FormKompos(kDialogId, {"All", "Current phrase", "Selected range"}, "&Determine", "Default", parent),
      entries_(WithId(new QListWidget(this), kIdEntries)),
      spare_(WithId(new QListWidget(this), kIdSpareVoices)),
      intervals_(WithId(new QComboBox(this), kIdCueInterval)),
      maxLengthEdit_(WithId(new QLineEdit(this), kIdMaxLength)) {
    setWindowTitle(QStringLiteral("Canon"));
    // One row more than the most entries, so neither list needs to scroll. With a line spacing of
    // 16 the height is 5 * 18 = 90 plus the frame at the top and bottom.
    const int rows = kMaxEntries + 1;
    const int rowHeight = entries_->fontMetrics().lineSpacing() + 2;
    for (QListWidget* list : {entries_, spare_}) {
        list->setFixedHeight(rows * rowHeight + 2 * list->frameWidth());
    }
    maxLengthEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    maxLengthEdit_->setMaximumWidth(maxLengthEdit_->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 8);

    auto* entryButtons = new QHBoxLayout;
    QPushButton* up = Button(this, "up", kIdUp);
    QPushButton* down = Button(this, "down", kIdDown);
    QPushButton* modify = Button(this, "Modify subject", kIdModifySubject);
    entryButtons->addWidget(up);
    entryButtons->addWidget(down);
    entryButtons->addWidget(modify);
    QVBoxLayout* entryColumn = Labelled(this, "Entrance voice (subject)", entries_);
    entryColumn->addLayout(entryButtons);
    auto* moveColumn = new QVBoxLayout;
    QPushButton* out = Button(this, ">", kIdOut);
    QPushButton* in = Button(this, "<", kIdIn);
    for (QPushButton* move : {out, in}) {
        move->setFixedWidth(move->fontMetrics().horizontalAdvance(QStringLiteral("<")) * 6);
    }
    moveColumn->addStretch();
    moveColumn->addWidget(out);
    moveColumn->addWidget(in);
    moveColumn->addStretch();
    QVBoxLayout* spareColumn = Labelled(this, "Voice not in use", spare_);
    spareColumn->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addLayout(entryColumn, 3);
    lists->addLayout(moveColumn);
    lists->addLayout(spareColumn, 2);

    auto* settings = new QHBoxLayout;
    auto* intervalLabel = new QLabel(QStringLiteral("Cue interval"), this);
    intervalLabel->setBuddy(intervals_);
    settings->addWidget(intervalLabel);
    settings->addWidget(intervals_, 1);
    settings->addSpacing(12);
    auto* lengthLabel = new QLabel(QStringLiteral("Maximum length"), this);
    lengthLabel->setBuddy(maxLengthEdit_);
    settings->addWidget(lengthLabel);
    settings->addWidget(maxLengthEdit_);
    settings->addWidget(new QLabel(QStringLiteral("Measures"), this));

    ExtraLayout()->addLayout(RhythmRows());
    ExtraLayout()->addLayout(lists);
    ExtraLayout()->addLayout(settings);

    connect(out, &QPushButton::clicked, this, &CKanon::OnOut);
    connect(in, &QPushButton::clicked, this, &CKanon::OnIn);
    connect(up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(down, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(modify, &QPushButton::clicked, this, &CKanon::OnModifySubject);
    // Stored while typing, because Refresh writes `maxLength` back into the field and KeepEdits
    // does not save it.
    connect(maxLengthEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { maxLength = text.trimmed().toInt(); });
}

void CKanon::OnInitDialog() {
    InitCompose();
    setWindowTitle(StringText(kCaptionId));
    // The intervals must be in the list before Refresh, as an index cannot be selected in an empty
    // one.
    intervals_->clear();
    for (int i = 0; i < kIntervals; ++i) {
        intervals_->addItem(StringText(kFirstIntervalId + i));
    }
    // Must come before Refresh, which uses the voices as array indexes without checking them.
    NormaliseEntries();
    Refresh();
}

// Closes the gaps in place: the write position `entryCount` never passes the read position i, so
// no unread entry is overwritten. With valid forms, the voices 2, 2, 5, 0 become 2, 0, since the
// second 2 is a duplicate and 5 is no voice. Fewer than two entries may remain; accept checks for
// that.
void CKanon::NormaliseEntries() {
    // Read before `entryCount` is reset to serve as the write position. A count of 0 still looks
    // at the first two slots.
    const int count = std::clamp(entryCount, kFewestEntries, kMaxEntries);
    std::array<bool, kVoices> entered{};
    entryCount = 0;
    for (int i = 0; i < count; ++i) {
        const int voice = entryVoice[static_cast<std::size_t>(i)];
        const int form = entryForm[static_cast<std::size_t>(i)];
        if (voice < 0 || voice >= kVoices || form < 0 || form >= kForms ||
            entered[static_cast<std::size_t>(voice)]) {
            continue;
        }
        entered[static_cast<std::size_t>(voice)] = true;
        entryVoice[static_cast<std::size_t>(entryCount)] = voice;
        entryForm[static_cast<std::size_t>(entryCount)] = form;
        ++entryCount;
    }
}

// The form must be 0-3 to find its string. The new item belongs to the caller until a list takes
// it over.
QListWidgetItem* CKanon::MakeEntry(int voice, int form) const {
    auto* item = new QListWidgetItem(VoiceName(voice) + QLatin1Char(' ') + QLatin1Char('(') +
                                     StringText(kFirstFormId + form) + QLatin1Char(')'));
    item->setData(kVoiceRole, voice);
    item->setData(kFormRole, form);
    return item;
}

// No form is kept for a voice not in use, so one that leaves the entries and returns starts again
// with form 0.
QListWidgetItem* CKanon::MakeSpare(int voice) const {
    auto* item = new QListWidgetItem(VoiceName(voice));
    item->setData(kVoiceRole, voice);
    return item;
}

void CKanon::Refresh() {
    RefreshRhythms();
    spare_->clear();
    entries_->clear();
    std::array<bool, kVoices> entered{};
    // The lower bound is 0 here, not 2, so that a short list left by NormaliseEntries is shown as
    // it is.
    const int count = std::clamp(entryCount, 0, kMaxEntries);
    for (int i = 0; i < count; ++i) {
        const int voice = entryVoice[static_cast<std::size_t>(i)];
        entries_->addItem(MakeEntry(voice, entryForm[static_cast<std::size_t>(i)]));
        entered[static_cast<std::size_t>(voice)] = true;
    }
    // Going through the voices in ascending order gives the spare list the order that OnOut relies
    // on to find its place.
    for (int v = 0; v < kVoices; ++v) {
        if (!entered[static_cast<std::size_t>(v)]) {
            spare_->addItem(MakeSpare(v));
        }
    }
    intervals_->setCurrentIndex(cueInterval >= 0 && cueInterval < kIntervals ? cueInterval : -1);
    maxLengthEdit_->setText(QString::number(maxLength));
}

// The count fits the arrays because a voice enters at most once and there are four. Slots behind
// `entryCount` keep their old values.
void CKanon::StoreEntries() {
    entryCount = entries_->count();
    for (int i = 0; i < entryCount; ++i) {
        entryVoice[static_cast<std::size_t>(i)] = VoiceOf(entries_->item(i));
        entryForm[static_cast<std::size_t>(i)] = FormOf(entries_->item(i));
    }
}

void CKanon::KeepEdits() {
    StoreEntries();
    cueInterval = intervals_->currentIndex();
}

// Voice i enters at place i with form 0, which uses all four voices and leaves the spare list
// empty.
void CKanon::OnDefaults() {
    entryCount = kMaxEntries;
    for (int i = 0; i < kMaxEntries; ++i) {
        entryVoice[static_cast<std::size_t>(i)] = i;
        entryForm[static_cast<std::size_t>(i)] = 0;
    }
    varyAccompaniment = 0;
    cueInterval = 0;
    maxLength = kDefaultMaxLength;
    // The subject's range and the melody voice keep what the user has chosen so far.
    Refresh();
}

void CKanon::OnOut() {
    const int row = entries_->currentRow();
    if (row < 0) {
        return;
    }
    const int voice = VoiceOf(entries_->item(row));
    int before = 0;
    // Finds the first spare voice that is not smaller. With 0 and 3 in the list, voice 2 stops at
    // row 1 and gives 0, 2, 3.
    while (before < spare_->count() && VoiceOf(spare_->item(before)) < voice) {
        ++before;
    }
    spare_->insertItem(before, MakeSpare(voice));
    spare_->setCurrentRow(before);
    // takeItem hands the item over to the caller, so it must be deleted here. The voice was read
    // from it beforehand.
    delete entries_->takeItem(row);
    SelectNear(*entries_, row);
}

void CKanon::OnIn() {
    const int spareRow = spare_->currentRow();
    if (spareRow < 0) {
        return;
    }
    const int voice = VoiceOf(spare_->item(spareRow));
    // The voice goes in before the selected entry, or at the end when none is selected.
    const int row = entries_->currentRow() >= 0 ? entries_->currentRow() : entries_->count();
    entries_->insertItem(row, MakeEntry(voice, 0));
    entries_->setCurrentRow(row);
    delete spare_->takeItem(spareRow);
    SelectNear(*spare_, spareRow);
}

void CKanon::OnMove(int step) {
    const int row = entries_->currentRow();
    const int target = row + step;
    // The row needs its own test: with nothing selected it is -1, and a step of 1 would give the
    // valid target 0.
    if (row < 0 || target < 0 || target >= entries_->count()) {
        return;
    }
    // The target holds in both directions once the row is taken out: moving A down in A, B, C
    // leaves B, C, and inserting at 1 gives B, A, C.
    QListWidgetItem* item = entries_->takeItem(row);
    entries_->insertItem(target, item);
    entries_->setCurrentRow(target);
}

void CKanon::OnModifySubject() {
    QListWidgetItem* item = entries_->currentItem();
    if (item == nullptr) {
        return;
    }
    // Rebuilt in place: the entry keeps its row and the selection.
    const std::unique_ptr<QListWidgetItem> next(MakeEntry(VoiceOf(item), (FormOf(item) + 1) % kForms));
    item->setText(next->text());
    item->setData(kFormRole, next->data(kFormRole));
}

void CKanon::accept() {
    // The list is counted, not `entryCount`, which may be older than the last moves. OnOut sets no
    // lower limit, so this is where too few entries are stopped.
    if (entries_->count() < kFewestEntries) {
        ShowMessageBoxId(kTooFewMessageId, kMbOk | kMbIconExclamation, 0);
        return;
    }
    // Read into a local, so a refused text does not reach `maxLength` from here.
    int length = maxLength;
    if (!ReadInteger(*maxLengthEdit_, length)) {
        return;
    }
    // The entries are stored once both checks have passed; CKompos::accept then adds the range and
    // melody voice and ends the dialog.
    StoreEntries();
    maxLength = length;
    cueInterval = intervals_->currentIndex();
    TakeVaryAccompaniment();
    CKompos::accept();
}
