// The roman-numeral dialog.
#include "document/ui/CRomanDlg.h"

#include "harmony/ui/RomanDialogFields.h"
#include "harmony/ui/SymbolFieldText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Edits a roman-numeral symbol through six short text edits and a check box, all working on
// `fields`. An edit's handler gives its text and the fields to a reader from romanfields, which
// answers with a bit mask of the edits to show again, and Show rewrites just those. One input can
// therefore refresh several edits. OnOpen fills everything and OnClose hands the fields to
// romanfields::Close.
constexpr int kTitle = 32862;
constexpr int kInsertTitle = 32863;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CRomanDlg::CRomanDlg(CVarnelDoc* document, QWidget* parent) : CAllgFunktionDlg(kDialogId, document, parent) {
    using namespace romanfields;
    setWindowTitle(QStringLiteral("Roman Numeral"));
    RecordMoves();
    const auto edit = [this](int id, int limit, std::function<unsigned(std::string_view)> read) {
        // The reader is moved into the handler because the handler outlives this constructor's
        // locals.
        return MakeFieldEdit(id, limit, true,
                             [this, read = std::move(read)](std::string_view text) { Show(read(text)); });
    };
    // The mode is looked up when the handler runs, not here, so a key set after construction
    // counts.
    degree_ = edit(kIdDegree, kDegreeLimit,
                   [this](std::string_view text) { return ReadDegree(text, key.minor != 0, fields); });
    rootAlteration_ = edit(kIdRootAlteration, kAlterationLimit,
                           [this](std::string_view text) { return ReadRootAlteration(text, fields); });
    thirdAlteration_ = edit(kIdThirdAlteration, kAlterationLimit, [this](std::string_view text) {
        return ReadThirdAlteration(text, key.minor != 0, fields);
    });
    inversion_ = edit(kIdInversion, kInversionLimit,
                      [this](std::string_view text) { return ReadInversion(text, fields); });
    tones_[0] = edit(kIdAddedTone1, kAddedToneLimit,
                     [this](std::string_view text) { return ReadAddedTone(1, text, fields); });
    tones_[1] = edit(kIdAddedTone2, kAddedToneLimit,
                     [this](std::string_view text) { return ReadAddedTone(2, text, fields); });
    shorten_ = WithId(new QCheckBox(QStringLiteral("&Shorten"), this), kIdShorten);
    // clicked() is not emitted by setChecked, so filling the dialog in OnOpen does not set
    // `changed`.
    connect(shorten_, &QCheckBox::clicked, this, [this](bool on) {
        fields.shortened = on ? 1 : 0;
        changed = 1;
    });

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel("&Numeral:", degree_), 0, 0);
    grid->addWidget(degree_, 0, 1);
    grid->addWidget(MakeLabel("R&oot:", rootAlteration_), 1, 0);
    grid->addWidget(rootAlteration_, 1, 1);
    grid->addWidget(MakeLabel("&Third:", thirdAlteration_), 1, 2);
    grid->addWidget(thirdAlteration_, 1, 3);
    grid->addWidget(MakeLabel("&Bass:", inversion_), 2, 0);
    grid->addWidget(inversion_, 2, 1);
    grid->addWidget(MakeLabel("&Upper voices:", tones_[0]), 3, 0);
    grid->addWidget(tones_[0], 3, 1);
    grid->addWidget(tones_[1], 3, 2);
    grid->addWidget(shorten_, 4, 1, 1, 3);
    grid->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(MakeSymbolButtons(true));
}

// Rewrites the edits whose bit is set and leaves the others untouched: kShowDegree |
// kShowInversion refreshes two edits and keeps the text of the other four.
void CRomanDlg::Show(unsigned shown) {
    using namespace romanfields;
    if ((shown & kShowDegree) != 0) {
        degree_->setText(Text(DegreeText(fields.degree)));
    }
    if ((shown & kShowRootAlteration) != 0) {
        rootAlteration_->setText(Text(symbolfields::AlterationSignText(fields.rootAlteration)));
    }
    if ((shown & kShowThirdAlteration) != 0) {
        thirdAlteration_->setText(Text(symbolfields::AlterationSignText(fields.thirdAlteration)));
    }
    if ((shown & kShowInversion) != 0) {
        inversion_->setText(Text(InversionText(fields.inversion)));
    }
    if ((shown & kShowAdded1) != 0) {
        tones_[0]->setText(Text(AddedToneText(fields.added1)));
    }
    if ((shown & kShowAdded2) != 0) {
        tones_[1]->setText(Text(AddedToneText(fields.added2)));
    }
}

void CRomanDlg::OnOpen() {
    // Must run before Show, so that the edits display the fields as they are after the reset.
    romanfields::ResetWhenEmpty(fields);
    // All bits are set, so every edit is filled; the check box has no bit and is set separately.
    Show(~0u);
    shorten_->setChecked(fields.shortened != 0);
    ShowTitleAndSteps(kTitle, kInsertTitle);
}

void CRomanDlg::OnClose() {
    // The flag is stored first so that Close works on the complete set of fields.
    fields.shortened = shorten_->isChecked() ? 1 : 0;
    romanfields::Close(fields);
}
