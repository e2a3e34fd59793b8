// The function-theory dialog.
#include "document/ui/CFunktDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Edits a harmony symbol as function text, with the fields as the single state and the controls as
// their view. An edit that loses the focus is parsed into the fields, and the parser answers with
// a bit mask of the controls to rewrite, which Show carries out. Opening rewrites every control,
// and OK runs a closing step over the fields.
constexpr int kTitle = 32841;
constexpr int kInsertTitle = 32842;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CFunktDlg::CFunktDlg(CVarnelDoc* document, QWidget* parent) : CAllgFunktionDlg(kDialogId, document, parent) {
    using namespace funktfields;
    setWindowTitle(QStringLiteral("Function name"));
    RecordMoves();
    // Wraps a parser as the callback of an edit: it parses the text into the fields, then
    // refreshes whatever the returned mask names. This lets one entry change other controls too.
    const auto reader = [this](unsigned (*read)(std::string_view, FunktionFields&)) {
        return [this, read](std::string_view text) { Show(read(text, fields)); };
    };
    function_ = MakeFieldEdit(kIdFunction, kFunctionLimit, true, reader(ReadFunction));
    inter_ = MakeFieldEdit(kIdInter, kInterLimit, true, reader(ReadInter));
    inter_->setToolTip(QStringLiteral("Secondary function"));
    bass_ = MakeFieldEdit(kIdBass, kBassLimit, true, reader(ReadBass));
    // Slots count from 1 for the parser and from 0 in the array, so slot 2 is tones_[1]. The slot
    // is captured by value because the callback outlives the loop.
    for (int slot = 1; slot <= 2; ++slot) {
        tones_[slot - 1] =
            MakeFieldEdit(slot == 1 ? kIdAddedTone1 : kIdAddedTone2, kAddedToneLimit, true,
                          [this, slot](std::string_view text) { Show(ReadAddedTone(slot, text, fields)); });
    }
    shorten_ = WithId(new QCheckBox(QStringLiteral("&Shorten"), this), kIdShorten);
    // The clicked signal comes from the user only; setChecked in Show does not send it and so
    // leaves the changed flag alone.
    connect(shorten_, &QCheckBox::clicked, this, [this](bool on) {
        fields.shortened = on ? 1 : 0;
        changed = 1;
    });

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel("&Function:", function_), 0, 0);
    grid->addWidget(function_, 0, 1);
    grid->addWidget(inter_, 0, 2);
    grid->addWidget(MakeLabel("&Bass note:", bass_), 1, 0);
    grid->addWidget(bass_, 1, 1);
    grid->addWidget(MakeLabel("&Upper voices:", tones_[0]), 2, 0);
    grid->addWidget(tones_[0], 2, 1);
    grid->addWidget(tones_[1], 2, 2);
    grid->addWidget(shorten_, 3, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(MakeSymbolButtons(true));
}

// Rewrites just the controls whose bits are set. setText does not send textEdited, so a refresh
// never counts as a user's change.
void CFunktDlg::Show(unsigned shown) {
    using namespace funktfields;
    if ((shown & kShowFunction) != 0) {
        function_->setText(Text(FunctionText(fields)));
    }
    if ((shown & kShowInter) != 0) {
        inter_->setText(Text(InterText(fields.inter)));
    }
    if ((shown & kShowBass) != 0) {
        bass_->setText(Text(BassText(fields.bass)));
    }
    if ((shown & kShowZ1) != 0) {
        tones_[0]->setText(Text(AddedToneText(fields.z1, fields.alt1)));
    }
    if ((shown & kShowZ2) != 0) {
        tones_[1]->setText(Text(AddedToneText(fields.z2, fields.alt2)));
    }
    if ((shown & kShowShortened) != 0) {
        shorten_->setChecked(fields.shortened != 0);
    }
}

void CFunktDlg::OnOpen() {
    funktfields::ResetWhenEmpty(fields);
    // All bits set, so no control keeps text from an earlier showing.
    Show(~0u);
    ShowTitleAndSteps(kTitle, kInsertTitle);
}

void CFunktDlg::OnClose() {
    // The check box is read before the closing step, which works on the complete fields.
    fields.shortened = shorten_->isChecked() ? 1 : 0;
    funktfields::Close(fields);
}
