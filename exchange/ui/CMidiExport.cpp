// The MIDI export options dialog.
#include "exchange/ui/CMidiExport.h"

#include "model/ui/DialogSupport.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name is what finds the edit among the dialog's children; the parent owns it.
QLineEdit* MakeEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The three edits are made in the initialiser list, already children of the dialog, so the form
// rows and the event filter below can use them at once.
CMidiExport::CMidiExport(QWidget* parent)
    : QDialog(parent), timebase_(MakeEdit(this, "edit8001")), blank_(MakeEdit(this, "edit8000")),
      noteLength_(MakeEdit(this, "edit8002")) {
    setWindowTitle("Midi export");
    auto* form = new QFormLayout;
    form->addRow("Midi timebase (units per quarter)", timebase_);
    form->addRow("Starting blank time (in 16th)", blank_);
    form->addRow("Note length  (in %)", noteLength_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    help_ = buttons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMidiExport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMidiExport::reject);
    connect(help_, &QPushButton::clicked, this, [] { ShowDialogHelp(kTemplateId); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Without the filter the dialog would not see an edit lose the focus, and a typed value would
    // stay as typed until OK.
    for (QLineEdit* edit : {timebase_, blank_, noteLength_}) {
        edit->installEventFilter(this);
    }
    // Passes the member to its own setter: the assignment there changes nothing, and the edits get
    // the default options as their text.
    SetOptions(options_);
}

// Stores the options as given, without normalising them; that happens only when an edit loses the
// focus or on OK.
void CMidiExport::SetOptions(const MidiExportOptions& options) {
    options_ = options;
    timebase_->setText(QString::fromStdString(FormatMidiNumber(options_.timebase)));
    blank_->setText(QString::fromStdString(FormatMidiNumber(options_.blank)));
    noteLength_->setText(QString::fromStdString(FormatMidiNoteLength(options_.percent)));
}

// Enter can press OK while the focus stays in an edit, so no focus-out need have come before; all
// three are therefore read again here.
void CMidiExport::accept() {
    NormaliseTimebase();
    NormaliseBlank();
    NormaliseNoteLength();
    QDialog::accept();
}

// Only listens: the event is passed on, so the edit still handles its own focus loss. The options
// change here already, before OK is pressed.
bool CMidiExport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == timebase_) {
            NormaliseTimebase();
        } else if (watched == blank_) {
            NormaliseBlank();
        } else if (watched == noteLength_) {
            NormaliseNoteLength();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Goes from text to number and back to text, so the edit ends up showing exactly the value stored.
void CMidiExport::NormaliseTimebase() {
    options_.timebase = NormaliseMidiTimebase(timebase_->text().toStdString());
    timebase_->setText(QString::fromStdString(FormatMidiNumber(options_.timebase)));
}

void CMidiExport::NormaliseBlank() {
    options_.blank = NormaliseMidiBlank(blank_->text().toStdString());
    blank_->setText(QString::fromStdString(FormatMidiNumber(options_.blank)));
}

// The text read may be one that FormatMidiNoteLength wrote, percent sign included, and not just a
// bare number.
void CMidiExport::NormaliseNoteLength() {
    options_.percent = NormaliseMidiNoteLength(noteLength_->text().toStdString());
    noteLength_->setText(QString::fromStdString(FormatMidiNoteLength(options_.percent)));
}
