// The jazz dialog.
#include "document/ui/CJazzBezeichnungDlg.h"

#include "harmony/chords/JazzRootName.h"
#include "model/ui/EditableComboBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Edits one chord as four texts: root and bass are letter names parsed in the current key into a
// degree and a shift, while suffix and alteration stay plain text. OnOpen writes the fields into
// the widgets, the handlers of the two name edits read root and bass back, and OnClose reads all
// four once more. A name that has been read is shown again from its parsed values, so that text
// and numbers agree.
constexpr int kTitle = 33128;
constexpr int kInsertTitle = 33129;
constexpr int kNameLimit = 2;
constexpr int kSuffixLimit = 8;

constexpr const char* kSuffixes[] = {"maj7",   "maj9",   "maj11", "maj13", "m",   "m6",  "m7", "m9",
                                     "m11",    "m13",    "5",     "6",     "7",   "9",   "11", "13",
                                     "(add9)", "(sus4)", "aug",   "aug7",  "dim", "dim7"};
constexpr const char* kAlterations[] = {"(maj7)",  "/ 6",   "/ 9",     "(#5)",    "(b5)",
                                        "(#9)",    "(b9)",  "(#5 #9)", "(b5 #9)", "(#5 b9)",
                                        "(b5 b9)", "(#11)", "(add9)",  "(sus4)"};

template <std::size_t N>
QComboBox* MakeCombo(QWidget* parent, int id, const char* const (&entries)[N]) {
    auto* combo = WithId(new QComboBox(parent), id);
    // lineEdit() is null while a combo box is not editable, so this must come before the length
    // limit.
    MakeEditable(*combo);
    // The limit cuts typed text and text set by setEditText alike; the longest list entries, such
    // as "(#5 b9)", have seven characters and fit.
    combo->lineEdit()->setMaxLength(kSuffixLimit);
    for (const char* entry : entries) {
        combo->addItem(QString::fromLatin1(entry));
    }
    return combo;
}

} // namespace

CJazzBezeichnungDlg::CJazzBezeichnungDlg(CVarnelDoc* document, QWidget* parent)
    : CAllgFunktionDlg(kDialogId, document, parent) {
    setWindowTitle(QStringLiteral("Jazz designation"));
    // Both handlers ignore the text passed to them, because ReadName takes it from the edit, which
    // it also rewrites.
    root_ = MakeFieldEdit(kIdRoot, kNameLimit, false, [this](std::string_view) { ReadRoot(); });
    bass_ = MakeFieldEdit(kIdBass, kNameLimit, false, [this](std::string_view) { ReadBass(); });
    suffix_ = MakeCombo(this, kIdSuffix, kSuffixes);
    alteration_ = MakeCombo(this, kIdAlteration, kAlterations);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel("Base", root_), 0, 0);
    grid->addWidget(root_, 1, 0);
    grid->addWidget(suffix_, 1, 1);
    grid->addWidget(alteration_, 1, 2);
    grid->addWidget(MakeLabel("&Bass tone", bass_), 0, 3);
    grid->addWidget(bass_, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(MakeSymbolButtons(true));
}

namespace {

/// Reads a letter name in the key into degree and shift and shows the name made from them again.
void ReadName(QLineEdit& edit, const Tonart& key, int8_t& degree, int8_t& shift) {
    // The parser fills int variables while the fields are int8_t, hence the locals; they start at
    // 0, which as a degree means no note.
    int readDegree = 0;
    int readShift = 0;
    ParseJazzRootName(key, edit.text().toStdString(), readDegree, readShift);
    degree = static_cast<int8_t>(readDegree);
    shift = static_cast<int8_t>(readShift);
    edit.setText(QString::fromStdString(MakeJazzRootName(key, degree, shift)));
}

} // namespace

void CJazzBezeichnungDlg::ReadRoot() {
    ReadName(*root_, key, fields.jazz_base, fields.jazz_base_shift);
}

void CJazzBezeichnungDlg::ReadBass() {
    ReadName(*bass_, key, fields.jazz_bass, fields.jazz_bass_shift);
}

void CJazzBezeichnungDlg::OnOpen() {
    // Without a root there is no chord, so a leftover bass and leftover suffix texts are dropped
    // before the widgets are filled.
    if (fields.jazz_base == 0) {
        fields.jazz_bass = 0;
        fields.jazz_info1.clear();
        fields.jazz_info2.clear();
    }
    root_->setText(QString::fromStdString(MakeJazzRootName(key, fields.jazz_base, fields.jazz_base_shift)));
    bass_->setText(QString::fromStdString(MakeJazzRootName(key, fields.jazz_bass, fields.jazz_bass_shift)));
    suffix_->setEditText(QString::fromStdString(fields.jazz_info1));
    alteration_->setEditText(QString::fromStdString(fields.jazz_info2));
    ShowTitleAndSteps(kTitle, kInsertTitle);
}

void CJazzBezeichnungDlg::OnClose() {
    // Reading both names again takes what the edits hold at this moment, whether or not their
    // handlers have run for it.
    ReadRoot();
    fields.jazz_info1 = suffix_->currentText().toStdString();
    fields.jazz_info2 = alteration_->currentText().toStdString();
    ReadBass();
}
