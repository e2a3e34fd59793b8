// The style modification dialog.
#include "compose/ui/styles/CStilaenderung.h"

#include "compose/training/StilTraining.h"
#include "compose/ui/styles/CStilparam.h"
#include "compose/ui/styles/DialogParts.h"
#include "compose/ui/styles/StilaenderungListCtrl.h"
#include "compose/ui/styles/StyleOptions.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/ui/ComposeDialogSupport.h"
#include "styles/Stilliste.h"
#include "styles/StyleNameHold.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Indexed by `mode`, one caption for each value from kNewStyle to kChangeStyle.
constexpr int kCaptionIds[] = {32911, 32912, 32914};
constexpr int kScoresFilterId = 32902;
constexpr int kAddTitleId = 32918;
constexpr int kNameInUseId = 32919;
constexpr int kNoTrainingScoreId = 32920;

std::string ProgramDataFolder() {
    const CVarnelApp* app = GetVarnelApp();
    return app != nullptr ? app->GetProgramDataFolder() : std::string();
}

} // namespace

std::string& CStilaenderung::LastScorePath() {
    static std::string path;
    return path;
}

CStilaenderung::CStilaenderung(const StyleWindowServices& services, int dialogId, QWidget* parent)
    : HelpDialog(dialogId, parent), services_(services), list_(new StilaenderungListCtrl(this)),
      name_(WithId(new QLineEdit(this), kIdName)), delete_(MakeIdButton("&Delete", kIdDelete, this)),
      training_(MakeIdButton("Trai&ning", kIdTraining, this)), test_(MakeIdButton("Te&st", kIdTest, this)),
      schema_(WithId(new QComboBox(this), kIdSchema)), layout_(new QVBoxLayout(this)),
      buttons_(MakeButtons()) {
    setWindowTitle(QStringLiteral("Modify harmonizing style"));
    setAcceptDrops(true);
    FillChordSchemes(*schema_, -1);
    QPushButton* add = MakeIdButton("&Add", kIdAdd, this);
    QPushButton* options = MakeIdButton("&Options", kIdOptions, this);
    QPushButton* learning = MakeIdButton("&Learning parameters", kIdLearning, this);

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("Style &name"), name_);
    auto* scores = new QGridLayout;
    scores->addWidget(list_, 0, 0, 5, 1);
    scores->addWidget(add, 0, 1);
    scores->addWidget(delete_, 1, 1);
    scores->addWidget(training_, 2, 1);
    scores->addWidget(test_, 3, 1);
    scores->setRowStretch(4, 1);
    auto* settings = new QHBoxLayout;
    auto* schemaLabel = new QLabel(QStringLiteral("Chord &schema"), this);
    schemaLabel->setBuddy(schema_);
    settings->addWidget(schemaLabel);
    settings->addWidget(schema_);
    settings->addStretch(1);
    settings->addWidget(options);
    settings->addWidget(learning);
    layout_->addLayout(names);
    layout_->addWidget(new QLabel(QStringLiteral("Example files (drop varnel files here as well):"), this));
    layout_->addLayout(scores, 1);
    layout_->addLayout(settings);
    layout_->addWidget(buttons_);

    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { UpdateOk(!text.isEmpty()); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateRowButtons(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(delete_, &QPushButton::clicked, this, [this] {
        list_->RemoveSelected();
        UpdateRowButtons();
    });
    connect(training_, &QPushButton::clicked, this, [this] { list_->SetSelectedType(true); });
    connect(test_, &QPushButton::clicked, this, [this] { list_->SetSelectedType(false); });
    connect(schema_, &QComboBox::currentIndexChanged, this, [this](int index) { schemaChoice_ = index; });
    connect(options, &QPushButton::clicked, this, [this] { OnOptions(); });
    connect(learning, &QPushButton::clicked, this, [this] { OnLearningParameters(); });
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored; filling the dialog again then would throw away the typed name and the listed scores. A
// show by the program does start afresh, so `mode` and `sourceIndex` must be set before it.
void CStilaenderung::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        Initialise();
    }
    HelpDialog::showEvent(event);
}

void CStilaenderung::Initialise() {
    // From here on `source_` stays as the style was and `edited` collects the changes; Finish
    // hands both to NeedsAnalysis to decide whether an analysis is due.
    PrepareStyleChange(services_.catalogue, mode, sourceIndex, source_, edited);
    if (mode >= kNewStyle && mode <= kChangeStyle) {
        setWindowTitle(StringText(kCaptionIds[mode]));
    }
    name_->setText(QString::fromStdString(edited.name));
    // The name is what is typed first.
    name_->setFocus(Qt::OtherFocusReason);
    list_->SetRows(RowsOfStyle(source_));
    list_->SizeColumns();
    FillChordSchemes(*schema_, source_.akkordschema);
    // Set after the fill, because index changes during it also arrive in schemaChoice_ through the
    // connected signal.
    schemaChoice_ = source_.akkordschema;
    // Needed besides the textChanged connection: an empty name put into an empty box changes
    // nothing and sends no signal, and OK would stay enabled.
    UpdateOk(!name_->text().isEmpty());
    UpdateRowButtons();
}

void CStilaenderung::UpdateOk(bool nameGiven) {
    // A button row without an OK button gives null here, and the call then does nothing.
    if (QPushButton* ok = buttons_->button(QDialogButtonBox::Ok)) {
        ok->setEnabled(nameGiven);
    }
}

void CStilaenderung::UpdateRowButtons() {
    const bool selected = list_->HasSelection();
    delete_->setEnabled(selected);
    training_->setEnabled(selected);
    test_->setEnabled(selected);
}

void CStilaenderung::OnAdd() {
    std::string& last = LastScorePath();
    const std::vector<std::string> chosen =
        services_.files.OpenFiles(this, LoadStringText(kAddTitleId), LoadStringText(kScoresFilterId),
                                  last.empty() ? ProgramDataFolder() : last, true);
    if (chosen.empty()) {
        return;
    }
    const std::string refusal = AddRows(chosen);
    last = chosen.back();
    if (!refusal.empty()) {
        ShowMessageBox(refusal, kMbOk | kMbIconExclamation, 0);
    }
}

// Works on a copy of the rows so that AddScoreRows can compare the new paths with the listed ones,
// then puts only the appended rows into the list. With 3 rows listed and 2 paths given, one of
// them listed already, the copy grows to 4 and only rows[3] is added. This relies on AddScoreRows
// appending at the end.
std::string CStilaenderung::AddRows(const std::vector<std::string>& paths) {
    std::vector<ScoreRow> rows = list_->Rows();
    const std::size_t before = rows.size();
    std::string refusal;
    AddScoreRows(rows, paths, &refusal);
    for (std::size_t i = before; i < rows.size(); ++i) {
        list_->AddRow(rows[i]);
    }
    return refusal;
}

// Answers true for data with URLs even when all of them are skipped and no row is added; dropEvent
// accepts or ignores the drop by this answer.
bool CStilaenderung::DropFiles(const QMimeData& dropped) {
    if (!dropped.hasUrls()) {
        return false;
    }
    std::vector<std::string> paths;
    for (const QUrl& url : dropped.urls()) {
        if (!url.isLocalFile()) {
            continue;
        }
        const std::string path = url.toLocalFile().toStdString();
        if (IsScoreFileName(path)) {
            paths.push_back(path);
        }
    }
    const std::string refusal = AddRows(paths);
    if (!refusal.empty()) {
        // Said once the drop has ended: a box in the middle of it would hold up the program it came from.
        QMetaObject::invokeMethod(
            this, [refusal] { ShowMessageBox(refusal, kMbOk | kMbIconExclamation, 0); },
            Qt::QueuedConnection);
    }
    return true;
}

void CStilaenderung::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        // Forced to a copy, because a source program told of a move might remove the original
        // files after the drop.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Qt asks again while the pointer moves, so the answer repeats that of dragEnterEvent; file names
// are not looked at until the drop.
void CStilaenderung::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CStilaenderung::dropEvent(QDropEvent* event) {
    if (DropFiles(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CStilaenderung::OnOptions() {
    // The name comes from the box, since typing does not update `edited.name`.
    EditStyleOptions(this, edited, name_->text().toStdString(), CadencesOffered(services_));
}

void CStilaenderung::OnLearningParameters() {
    CStilparam dialog(CStilparam::kDialogId, this);
    dialog.name = name_->text().toStdString();
    dialog.iterations = edited.anzEpochen;
    dialog.netSize = edited.anzVerborgeneNeuronen;
    dialog.complexity = edited.weightDecay;
    // Only OK carries the three values back, so Cancel leaves `edited` as it was.
    if (dialog.exec() == QDialog::Accepted) {
        edited.anzEpochen = dialog.iterations;
        edited.anzVerborgeneNeuronen = dialog.netSize;
        edited.weightDecay = dialog.complexity;
    }
}

// Runs in a fixed order: checks, analysis if needed, then the file names. A refusal returns false
// with the dialog still open, so the user can correct the entries and press OK again.
bool CStilaenderung::Finish() {
    const std::string name = name_->text().toStdString();
    // The name, the rows and the chord schema reach `edited` only through this call, so it has to
    // come before NeedsAnalysis and Analyse, which work on `edited`.
    switch (ValidateStyleChange(services_.catalogue, mode, sourceIndex, source_, name, list_->Rows(),
                                schemaChoice_, edited)) {
    case StyleChangeProblem::kNameInUse:
        ShowMessageBoxId(kNameInUseId, kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleChangeProblem::kUnsafeName:
        ShowMessageBox(UnsafeStyleNameText(name), kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleChangeProblem::kNameNotKept:
    case StyleChangeProblem::kScoreNotKept:
        // Validation returns just the kind of problem, so the wording is worked out again here;
        // value_or covers the case that no text comes back.
        ShowMessageBox(UnkeptTextRefusal(name, list_->Rows()).value_or(std::string()),
                       kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleChangeProblem::kNameTooLong:
        ShowMessageBox(LongStyleNameRefusal(services_.catalogue, name, mode, source_).value_or(std::string()),
                       kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleChangeProblem::kFilesOfAnother:
        ShowMessageBox(
            StyleFileClashRefusal(services_.catalogue, name, mode, source_).value_or(std::string()),
            kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleChangeProblem::kNoTrainingScore:
        ShowMessageBoxId(kNoTrainingScoreId, kMbOk | kMbIconExclamation, 0);
        return false;
    case StyleChangeProblem::kNone:
        break;
    }
    if (NeedsAnalysis(mode, edited, source_, services_.catalogue.GetNetworksFolder(), ProgramDataFolder())) {
        StyleNameHold ownHold;
        // The caller's hold is used when there is one, so that it outlives this dialog; `ownHold`
        // ends with this block, on the early return as well.
        StyleNameHold& hold = nameHold != nullptr ? *nameHold : ownHold;
        hold.SetNameMustBeFree(MakesStyleName(mode, source_, name));
        if (StilTraining::Analyse(edited, services_.analysis, &hold) != 0) {
            return false;
        }
        // Without the caller's hold, the patterns are the caller's to list.
        ownHold.KeepPatterns();
    } else {
        // Nothing the analysis depends on has changed, so the source's pattern files serve again.
        // They fill the first kPatternSlots places of `files`.
        std::copy_n(source_.files.begin(), StilEintrag::kPatternSlots, edited.files.begin());
    }
    if (mode == kChangeStyle) {
        // The net files follow the pattern files in the same array. A changed style keeps its nets
        // after either branch above, while a new or copied one does not get them here.
        std::copy_n(source_.files.begin() + StilEintrag::kPatternSlots, StilEintrag::kNetzSlots,
                    edited.files.begin() + StilEintrag::kPatternSlots);
    }
    return true;
}

// The base class is reached only when Finish succeeds, so an accepted dialog has a finished
// `edited`.
void CStilaenderung::accept() {
    if (Finish()) {
        HelpDialog::accept();
    }
}
