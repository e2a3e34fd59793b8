// The dialog of the fugue command: the subject, the template, the voices of the template and the
// subject overlap.
#include "compose/ui/CFuge.h"

#include "compose/ComposeUi.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/ui/CDauer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

namespace {

// Edits a `FugeFields` record through lists and a number field. The template, voice and overlap
// controls write a choice into `fields` as soon as the user makes it, and Refresh writes `fields`
// back to the controls, so a refresh between two edits loses nothing. OnInitDialog has to fill the
// lists and bring the indexes into range before its Refresh, which can select only rows that
// exist. OnEdit may change the template list itself, so it fills the list and looks up the
// template again. At OK, accept checks the overlap before it copies the controls into `fields`.
constexpr int kCaptionId = 33069;
constexpr int kVoices = 4;

QLabel* LabelFor(QWidget* parent, const char* text, QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(control);
    return label;
}

} // namespace

CFuge::CFuge(QWidget* parent)
    : FormKompos(kDialogId, {"all", "Current phrase", "Selection"}, "Determine", "Standard", parent),
      templateList_(WithId(new QComboBox(this), kIdTemplate)),
      overlapEdit_(WithId(new QLineEdit(this), kIdOverlap)) {
    setWindowTitle(QStringLiteral("Fugue"));
    // Digits alone can be typed, so no minus sign gets in, but the field may still be empty or
    // hold a number too large for an int.
    overlapEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    overlapEdit_->setMaximumWidth(overlapEdit_->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 8);
    auto* duration = WithId(new QPushButton(QStringLiteral("..."), this), kIdDuration);
    duration->setMaximumWidth(duration->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    auto* overlapRow = new QHBoxLayout;
    overlapRow->addWidget(LabelFor(this, "Subject overlap:", overlapEdit_));
    overlapRow->addWidget(overlapEdit_);
    overlapRow->addWidget(new QLabel(QStringLiteral("16th"), this));
    overlapRow->addWidget(duration);
    overlapRow->addStretch();

    auto* edit = WithId(new QPushButton(QStringLiteral("&Edit"), this), kIdEdit);
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(templateList_, 1);
    templateRow->addWidget(edit);
    // The width follows the 28 characters set below instead of the longest display name, so a long
    // name does not widen the dialog.
    templateList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    templateList_->setMinimumContentsLength(28);

    auto* allocation = new QGroupBox(QStringLiteral("Voice allocation"), this);
    auto* grid = new QGridLayout(allocation);
    const char* const labels[kVoiceLists] = {"1st voice", "2nd voice", "3rd voice", "4th voice"};
    for (int k = 0; k < kVoiceLists; ++k) {
        QComboBox* list = WithId(new QComboBox(allocation), VoiceListId(k));
        // A hidden list keeps its place, so that the group does not change its shape.
        QSizePolicy policy = list->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        list->setSizePolicy(policy);
        voiceLists_[static_cast<std::size_t>(k)] = list;
        // Two voices to a row, each a label with its list: k = 2 gives row 1, columns 0 and 1; k =
        // 3 gives row 1, columns 2 and 3.
        grid->addWidget(LabelFor(allocation, labels[k], list), k / 2, (k % 2) * 2);
        grid->addWidget(list, k / 2, (k % 2) * 2 + 1);
        // `activated` reports choices of the user and not setCurrentIndex, so Refresh does not set
        // off this handler. k is captured by value because the loop variable is gone when it runs.
        connect(list, &QComboBox::activated, this,
                [this, k](int index) { fields.voiceAllocation[static_cast<std::size_t>(k)] = index; });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    ExtraLayout()->addLayout(RhythmRows());
    ExtraLayout()->addLayout(overlapRow);
    ExtraLayout()->addWidget(LabelFor(this, "Form schema [order of voice entry]:", templateList_));
    ExtraLayout()->addLayout(templateRow);
    ExtraLayout()->addWidget(allocation);

    // Another template may have another number of voices, so the refresh shows or hides the voice
    // lists to match.
    connect(templateList_, &QComboBox::activated, this, [this](int index) {
        fields.templateIndex = index;
        Refresh();
    });
    // toInt gives 0 for an empty or overflowing text. That value serves until OK, where accept
    // reads the text again.
    connect(overlapEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { fields.overlap = text.trimmed().toInt(); });
    connect(edit, &QPushButton::clicked, this, &CFuge::OnEdit);
    connect(duration, &QPushButton::clicked, this, &CFuge::OnDuration);
}

// A missing list counts as an empty one, so loops over the templates need no null check of their
// own.
int CFuge::TemplateCount() const {
    return templates != nullptr ? templates->GetSize() : 0;
}

void CFuge::OnInitDialog() {
    InitCompose();
    setWindowTitle(StringText(kCaptionId));
    FillTemplates();
    // An index of 5 in a list of three templates becomes 0; with no templates it becomes -1.
    if (fields.templateIndex < 0 || fields.templateIndex >= TemplateCount()) {
        fields.templateIndex = TemplateCount() > 0 ? 0 : -1;
    }
    for (int k = 0; k < kVoiceLists; ++k) {
        QComboBox* list = voiceLists_[static_cast<std::size_t>(k)];
        list->clear();
        for (int v = 0; v < kVoices; ++v) {
            list->addItem(VoiceName(v));
        }
        // A reference, so the correction lands in `fields`. Lists are corrected one by one without
        // comparing them: an allocation starting 1, 9 becomes 1, 1.
        int& voice = fields.voiceAllocation[static_cast<std::size_t>(k)];
        if (voice < 0 || voice >= kVoices) {
            voice = k;
        }
    }
    Refresh();
}

// Rows are added in the order of `templates`, so a row number is also an index for GetAt. Filling
// changes the row selected in the list, so a Refresh has to follow.
void CFuge::FillTemplates() {
    templateList_->clear();
    for (int i = 0; i < TemplateCount(); ++i) {
        templateList_->addItem(QString::fromStdString(templates->GetAt(i)->GetDisplayName()));
    }
}

// Six voices in a template still show four lists, and a count of 0 or less hides them all.
int CFuge::ShownVoiceLists() const {
    const Formschema* chosen = templates != nullptr ? templates->GetAt(fields.templateIndex) : nullptr;
    return chosen != nullptr ? std::clamp(chosen->AnzahlStimmen, 0, kVoiceLists) : kVoiceLists;
}

void CFuge::Refresh() {
    RefreshRhythms();
    templateList_->setCurrentIndex(fields.templateIndex >= 0 && fields.templateIndex < templateList_->count()
                                       ? fields.templateIndex
                                       : -1);
    const int shown = ShownVoiceLists();
    for (int k = 0; k < kVoiceLists; ++k) {
        QComboBox* list = voiceLists_[static_cast<std::size_t>(k)];
        const int voice = fields.voiceAllocation[static_cast<std::size_t>(k)];
        list->setCurrentIndex(voice >= 0 && voice < kVoices ? voice : -1);
        // Hiding a list leaves its value in `fields`, so the choice is back when a template with
        // more voices is selected.
        list->setVisible(k < shown);
    }
    overlapEdit_->setText(QString::number(fields.overlap));
}

void CFuge::OnDefaults() {
    fields.templateIndex = TemplateCount() > 0 ? 0 : -1;
    fields.varyAccompaniment = 1;
    // Each template voice gets the score voice of the same number: 0 to 0, 1 to 1 and so on.
    for (int k = 0; k < kVoiceLists; ++k) {
        fields.voiceAllocation[static_cast<std::size_t>(k)] = k;
    }
    fields.overlap = 0;
    // The subject's range and the melody voice keep what the user has chosen so far.
    Refresh();
}

void CFuge::OnEdit() {
    if (host == nullptr || templates == nullptr) {
        return;
    }
    const Formschema* selected = templates->GetAt(templateList_->currentIndex());
    // The name is copied before the editor gets the list, so it does not depend on `selected`
    // still existing afterwards.
    const std::string before = selected != nullptr ? selected->Bezeichnung : std::string();
    std::string name = before;
    if (!host->EditTemplates(*templates, name)) {
        return;
    }
    FillTemplates();
    const QString wanted = QString::fromStdString(name.empty() ? before : name);
    // The first template stands in when no name matches below.
    fields.templateIndex = TemplateCount() > 0 ? 0 : -1;
    for (int i = 0; i < templateList_->count(); ++i) {
        // Rows carry display names while `before` is a Bezeichnung, hence the comparison of
        // beginnings. The first match wins, so the order of the list decides between names that
        // begin alike.
        if (templateList_->itemText(i).startsWith(wanted)) {
            fields.templateIndex = i;
            break;
        }
    }
    Refresh();
}

// The overlap goes in and comes out as a total of sixteenths; the metre comes from the host, and
// without one the dialog keeps its own initial values.
void CFuge::OnDuration() {
    CDauer duration(this);
    if (host != nullptr) {
        host->GetMetre(duration.numerator, duration.denominator);
    }
    duration.total = overlapEdit_->text().trimmed().toInt();
    if (duration.exec() != QDialog::Accepted) {
        return;
    }
    fields.overlap = duration.total;
    // setText does not emit textEdited, so the field and the text are both set here.
    overlapEdit_->setText(QString::number(fields.overlap));
}

void CFuge::accept() {
    int read = fields.overlap;
    if (!ReadInteger(*overlapEdit_, read)) {
        return;
    }
    // The subject the radios choose now: its length bounds the overlap.
    if (host != nullptr) {
        // The radios are asked directly, since CKompos::accept copies them into its fields only at
        // the end. With a longest overlap of 12, 12 passes and 13 is refused; a negative limit
        // refuses every value. Without a host no limit is checked.
        const int longest = host->LongestSubjectOverlap(ranges_.Checked(), voices_.Checked());
        if (read < 0 || read > longest) {
            RefuseEdit(*overlapEdit_, SubjectOverlapRefusal(longest));
            return;
        }
    }
    fields.overlap = read;
    fields.templateIndex = templateList_->currentIndex();
    // Hidden lists are read too, so `voiceAllocation` is filled for all four voices whatever the
    // template.
    for (int k = 0; k < kVoiceLists; ++k) {
        fields.voiceAllocation[static_cast<std::size_t>(k)] =
            voiceLists_[static_cast<std::size_t>(k)]->currentIndex();
    }
    TakeVaryAccompaniment();
    // Comes last because it stores the radios and then ends the dialog.
    CKompos::accept();
}
