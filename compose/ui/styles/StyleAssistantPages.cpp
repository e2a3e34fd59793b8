// The pages of the style assistant.
#include "compose/ui/styles/StyleAssistantPages.h"

#include "compose/ui/styles/DialogParts.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "model/app/CVarnelApp.h"
#include "model/app/StringTable.h"
#include "model/ui/ComposeDialogSupport.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Builds the assistant's pages, each a dialog that also carries WizardPageMarks. A constructor
// sets up the page's own content, or inherits it from a base dialog, and then calls InstallFrame
// for the headline and the connected navigation buttons. A page ends through accept() or reject(),
// and backMark separates the buttons that share a result: Back and Cancel both reject, Next and a
// finish button that accepts both accept. Showing a page clears the mark and loads the public
// choice, path or message where the page has one, so a caller sets these first.
constexpr int kProductionCaptionId = 32900;
constexpr int kStyleFileFilterId = 32901;
constexpr int kImportTitleId = 32903;
constexpr int kIdClosingText = -1;
constexpr int kPathBoxWidth = 320;

} // namespace

// ---- the frame ----

void WizardPageMarks::InstallFrame(HelpDialog& page, QBoxLayout& layout, const QString& headline,
                                   const WizardButtonStates& enabled, bool closingPage, bool finishAccepts,
                                   const QString& finishedText) {
    // The pages enable and disable Next through this member, whose pointers are null until the
    // frame is installed.
    wizardButtons_ = AddWizardFrame(page, layout, headline, enabled, closingPage, finishedText);
    QObject::connect(wizardButtons_.help, &QPushButton::clicked, &page, [&page] { page.ShowHelp(); });
    QObject::connect(wizardButtons_.back, &QPushButton::clicked, &page, [this, &page] {
        // The mark is set before reject(), because reject() emits the dialog's finishing signals
        // and a receiver may already read it.
        backMark = kBack;
        page.reject();
    });
    QObject::connect(wizardButtons_.cancel, &QPushButton::clicked, &page, [this, &page] {
        backMark = kNoMark;
        page.reject();
    });
    // On the closing page the finish button takes over the part of Next, and the frame's Next
    // button stays unconnected.
    QPushButton* next = closingPage ? wizardButtons_.finished : wizardButtons_.next;
    QObject::connect(next, &QPushButton::clicked, &page, [this, &page] {
        backMark = kNoMark;
        // accept() is virtual, so a page's own check runs here; if it declines, the dialog stays
        // open with the mark at 0.
        page.accept();
    });
    // For pages other than the closing one: with closingPage set as well, the finish button would
    // get two handlers.
    if (finishAccepts) {
        QObject::connect(wizardButtons_.finished, &QPushButton::clicked, &page, [this, &page] {
            backMark = kFinish;
            page.accept();
        });
    }
}

// Hides the row instead of deleting it, so pointers a base dialog keeps to these buttons stay
// valid. Clearing the object names keeps a lookup by id from finding a hidden button in place of
// the frame's button with the same id, and a disabled button also ignores click().
void WizardPageMarks::RemoveBaseButtons(QDialogButtonBox& row) {
    row.hide();
    for (QAbstractButton* button : row.buttons()) {
        button->setObjectName(QString());
        button->setEnabled(false);
    }
}

// ---- start ----

StyleAssistantStartPage::StyleAssistantStartPage(QWidget* parent)
    : HelpDialog(kDialogId, parent), choices_(this) {
    setWindowTitle(QStringLiteral("Start varnel style assistant"));
    auto* layout = new QVBoxLayout(this);
    auto* intro =
        new QLabel(QStringLiteral("The style assistant leads you through producing a new harmonization "
                                  "style from example files, or through importing a style file."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // The order of the two additions gives the numbers in choice: produce is 0, import is 1.
    layout->addWidget(
        choices_.Add(WithId(new QRadioButton(QStringLiteral("&Produce a new style"), this), kIdProduce)));
    layout->addWidget(
        choices_.Add(WithId(new QRadioButton(QStringLiteral("&Import a style"), this), kIdImport)));
    layout->addStretch(1);
    InstallFrame(*this, *layout, QStringLiteral("Welcome to varnel style assistant"),
                 {false, true, true, false}, false, false);
}

void StyleAssistantStartPage::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Resetting then would discard a selection the user has made but not yet confirmed.
    if (!event->spontaneous()) {
        backMark = kNoMark;
        choices_.SetChecked(choice);
    }
    HelpDialog::showEvent(event);
}

void StyleAssistantStartPage::accept() {
    // Written only here, so Cancel leaves the earlier choice in place.
    choice = choices_.Checked();
    HelpDialog::accept();
}

// ---- production step 1 ----

StyleAssistantExamplesPage::StyleAssistantExamplesPage(const StyleWindowServices& services, QWidget* parent)
    : CStilaenderung(services, kDialogId, parent) {
    RemoveBaseButtons(ButtonRow());
    InstallFrame(*this, PageLayout(), QStringLiteral("Step 1: Selection and analysis of the example files"),
                 {true, true, true, false}, false, false);
}

void StyleAssistantExamplesPage::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        backMark = kNoMark;
    }
    CStilaenderung::showEvent(event);
    // Set after the base has handled the event, so this title stands even if the base sets its own
    // there.
    setWindowTitle(StringText(kProductionCaptionId));
}

// Passes the base dialog's check for a name on to Next, which replaces the hidden OK button. It
// needs the frame to be installed.
void StyleAssistantExamplesPage::UpdateOk(bool nameGiven) {
    wizardButtons_.next->setEnabled(nameGiven);
}

// ---- production step 2 ----

StyleAssistantLearningPage::StyleAssistantLearningPage(QWidget* parent) : CStilparam(kDialogId, parent) {
    setWindowTitle(QStringLiteral("varnel style production - step 2"));
    RemoveBaseButtons(ButtonRow());
    // Next and the finish button both accept this page; the caller tells them apart by backMark, 0
    // for Next and 4 for the finish button.
    InstallFrame(
        *this, PageLayout(),
        QStringLiteral("Step 2: Definition of the learning parameters and training the harmonization style"),
        {true, true, true, true}, false, true, QStringLiteral("&Finish"));
}

void StyleAssistantLearningPage::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        backMark = kNoMark;
    }
    CStilparam::showEvent(event);
}

// ---- production step 3 ----

StyleAssistantOptionsPage::StyleAssistantOptionsPage(QWidget* parent) : COptionen(kDialogId, parent) {
    setWindowTitle(QStringLiteral("varnel style production - step 3"));
    auto* layout = qobject_cast<QBoxLayout*>(this->layout());
    QDialogButtonBox* row = findChild<QDialogButtonBox*>();
    // Without a box layout or a button row no frame is installed, and the pointers in Buttons()
    // stay null.
    if (layout == nullptr || row == nullptr) {
        return;
    }
    // Standard leaves the dialog's own row, which the page's navigation row replaces.
    if (QPushButton* standard = row->findChild<QPushButton*>(QString::number(kIdStandard))) {
        // removeButton() takes the button out without deleting it. This has to come before
        // RemoveBaseButtons, which would otherwise disable it and clear its name.
        row->removeButton(standard);
        auto* standardRow = new QHBoxLayout;
        standardRow->addStretch(1);
        standardRow->addWidget(standard);
        // Takes the place of the old row: if that row has index 3, the new one gets 3 and the
        // hidden row moves to 4.
        layout->insertLayout(layout->indexOf(row), standardRow);
    }
    RemoveBaseButtons(*row);
    InstallFrame(*this, *layout, QStringLiteral("Step 3: Defining the composition options"),
                 {false, true, false, false}, false, false);
}

void StyleAssistantOptionsPage::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        backMark = kNoMark;
    }
    COptionen::showEvent(event);
}

// ---- import step 1 ----

std::string& StyleAssistantImportFilePage::LastChosenPath() {
    // One string shared by all instances of the page, empty at first and kept until the program
    // ends.
    static std::string path;
    return path;
}

StyleAssistantImportFilePage::StyleAssistantImportFilePage(StyleFileDialogs& files, QWidget* parent)
    : HelpDialog(kDialogId, parent), files_(files), path_(WithId(new QLineEdit(this), kIdPath)) {
    setWindowTitle(QStringLiteral("varnel style import - step 1"));
    path_->setReadOnly(true);
    path_->setMinimumWidth(kPathBoxWidth);
    QPushButton* select = MakeIdButton("&Select", kIdSelect, this);
    connect(select, &QPushButton::clicked, this, [this] { OnSelect(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Style file to import:"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(path_, 1);
    row->addWidget(select);
    layout->addLayout(row);
    layout->addStretch(1);
    InstallFrame(*this, *layout, QStringLiteral("Step 1: select the file to import"),
                 {true, true, true, false}, false, false);
    // Connected after InstallFrame, since the handler uses the Next button created there.
    connect(path_, &QLineEdit::textChanged, this,
            [this](const QString& text) { wizardButtons_.next->setEnabled(!text.isEmpty()); });
}

void StyleAssistantImportFilePage::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        backMark = kNoMark;
        path_->setText(QString::fromStdString(path));
        // setText() emits textChanged only when the text really changes. On a first showing with
        // an empty path the box is already empty, no signal comes, and Next would keep the enabled
        // state given by InstallFrame.
        wizardButtons_.next->setEnabled(!path_->text().isEmpty());
    }
    HelpDialog::showEvent(event);
}

void StyleAssistantImportFilePage::OnSelect() {
    std::string& last = LastChosenPath();
    const CVarnelApp* app = GetVarnelApp();
    // The last chosen file comes first, then the program data folder, and an empty start if there
    // is no application object.
    const std::string start = !last.empty()    ? last
                              : app != nullptr ? app->GetProgramDataFolder()
                                               : std::string();
    const std::vector<std::string> chosen = files_.OpenFiles(
        this, LoadStringText(kImportTitleId), LoadStringText(kStyleFileFilterId), start, false);
    // An empty list means the dialog was cancelled; the box and the remembered file then stay as
    // they were.
    if (!chosen.empty()) {
        last = chosen.front();
        // The change of text enables Next. The public path is not touched until accept(), so
        // leaving with Back or Cancel drops this selection from the page, although the next file
        // dialog still starts there.
        path_->setText(QString::fromStdString(last));
    }
}

void StyleAssistantImportFilePage::accept() {
    // Holds the page open without a path, even if accept() is reached by another way than the Next
    // button.
    if (path_->text().isEmpty()) {
        return;
    }
    path = path_->text().toStdString();
    HelpDialog::accept();
}

// ---- import step 2 ----

StyleAssistantImportOptionsPage::StyleAssistantImportOptionsPage(const Stilliste& catalogue,
                                                                 StyleFileDialogs& files, QWidget* parent)
    : CStilimport(catalogue, files, kDialogId, parent) {
    setWindowTitle(QStringLiteral("varnel style import - step 2"));
    RemoveBaseButtons(ButtonRow());
    InstallFrame(*this, PageLayout(), QStringLiteral("Step 2: Define the import options"),
                 {true, true, true, false}, false, false);
}

void StyleAssistantImportOptionsPage::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        backMark = kNoMark;
    }
    CStilimport::showEvent(event);
}

// Next follows the base dialog's name check here as well, in place of the hidden OK button.
void StyleAssistantImportOptionsPage::UpdateOk(bool nameGiven) {
    wizardButtons_.next->setEnabled(nameGiven);
}

// ---- closing ----

StyleAssistantClosingPage::StyleAssistantClosingPage(QWidget* parent)
    : HelpDialog(kDialogId, parent), text_(WithId(new QLabel(this), kIdClosingText)) {
    setWindowTitle(QStringLiteral("Closing the varnel style assistant"));
    // Keeps QLabel from detecting markup, so characters such as < in the message appear literally.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setMinimumWidth(kPathBoxWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addStretch(1);
    InstallFrame(*this, *layout, QStringLiteral("Style assistant successfully closed"),
                 {false, false, false, true}, true, false);
}

void StyleAssistantClosingPage::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        backMark = kNoMark;
        // The texts end their lines with CR LF.
        text_->setText(QString::fromStdString(message).remove(QLatin1Char('\r')));
        // The page was sized before it got its text: sized again to show all of it before it appears.
        adjustSize();
    }
    HelpDialog::showEvent(event);
}
