// The chord evaluation dialog.
#include "engine/ui/CAuswert.h"

#include "harmony/chords/ChordSlots.h"
#include "model/app/CVarnelApp.h"
#include "model/ui/ScreenPlacement.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Lays out a chord's five tones as rows of labels and fills them from EvaluateChord when the
// program shows the dialog. The caller sets the public fields and calls SetChord first; showEvent
// then runs Fill, which passes them on as an EvaluationInput and writes the answer to the labels,
// `explained` and `tonePitchClass`. The step buttons and OK all close through CloseWithResult,
// which leaves the chosen step in `result`. windowX and windowY carry the position from one
// showing to the next, and `initialising` keeps the dialog's own moves out of them.
QLabel* MakeText(QWidget* parent, int id) {
    auto* label = WithId(new QLabel(parent), id);
    // Names come from the program's own tables; shown literally all the same.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(60);
    return label;
}

QLabel* MakeHeading(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

CAuswert::CAuswert(bool figuredBass, QWidget* parent)
    : HelpDialog(kDialogId, parent), figuredBassDisplay(figuredBass) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("Evaluation"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->addWidget(MakeHeading(this, "Note"), 0, 1);
    grid->addWidget(MakeHeading(this, "Position"), 0, 2);
    grid->addWidget(MakeHeading(this, "Voices"), 0, 3);
    grid->addWidget(MakeHeading(this, "Comment"), 0, 4);
    // Grid row 0 holds the headings, so tone row k stands in grid row k + 1, and the foreign notes
    // follow in row 6.
    for (int k = 0; k < kRowCount; ++k) {
        const auto row = static_cast<std::size_t>(k);
        if (k == 0) {
            grid->addWidget(new QLabel(QStringLiteral("Bass note:"), this), k + 1, 0);
        }
        // The id ranges adjoin without a gap: names take 145 to 149 and positions start at 150, so
        // a sixth row would run into the next range.
        names_[row] = MakeText(this, kIdName + k);
        positions_[row] = MakeText(this, kIdPosition + k);
        voices_[row] = MakeText(this, kIdVoices + k);
        comments_[row] = MakeText(this, kIdComment + k);
        grid->addWidget(names_[row], k + 1, 1);
        grid->addWidget(positions_[row], k + 1, 2);
        grid->addWidget(voices_[row], k + 1, 3);
        grid->addWidget(comments_[row], k + 1, 4);
    }
    foreignNames_ = MakeText(this, kIdForeignNames);
    foreignVoices_ = MakeText(this, kIdForeignVoices);
    grid->addWidget(new QLabel(QStringLiteral("Foreign notes:"), this), kRowCount + 1, 0);
    // The names span the note and position columns, since a foreign note has no position in the
    // chord; the voices stay under their own heading.
    grid->addWidget(foreignNames_, kRowCount + 1, 1, 1, 2);
    grid->addWidget(foreignVoices_, kRowCount + 1, 3);

    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    connect(copy, &QShortcut::activated, this, [this] { CopyNames(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(MakeStepButtons());
}

// The layout is returned without a parent; the constructor's addLayout call makes the dialog's
// layout its owner.
QLayout* CAuswert::MakeStepButtons() {
    // The four step buttons on the left, OK and Help on the right (Escape still closes without OK).
    auto* buttons = new QHBoxLayout;
    struct Step {
        int id;
        const char* text;
        int result;
    };
    // The ampersand makes the character after it the button's Alt key: Alt+< for the first button
    // and Alt+> for the last.
    static constexpr Step kSteps[] = {
        {kIdPreviousFilled, "&<=", -2}, {kIdPrevious, "<", -1}, {kIdNext, ">", 1}, {kIdNextFilled, "=&>", 2}};
    for (const Step& stepButton : kSteps) {
        QPushButton* button =
            WithId(new QPushButton(QString::fromLatin1(stepButton.text), this), stepButton.id);
        // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press a
        // focused step button instead of OK.
        button->setAutoDefault(false);
        const int stepResult = stepButton.result;
        connect(button, &QPushButton::clicked, this, [this, stepResult] { CloseWithResult(stepResult); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    QPushButton* ok = WithId(box->button(QDialogButtonBox::Ok), kIdOkButton);
    ok->setDefault(true);
    QPushButton* help = WithId(box->button(QDialogButtonBox::Help), kIdHelpButton);
    help->setText(QStringLiteral("&Help"));
    // Only the clicks are connected, not the box's own accepted and helpRequested signals, so each
    // click acts once.
    connect(ok, &QPushButton::clicked, this, [this] { CloseWithResult(0); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    buttons->addWidget(box);
    return buttons;
}

// Takes the first five slots of the chord. The labels do not change until the next showing, when
// Fill reads these arrays.
void CAuswert::SetChord(const ChordSlots& chord) {
    for (int k = 0; k < kRowCount; ++k) {
        const auto row = static_cast<std::size_t>(k);
        toneStep[row] = chord.steps[row];
        toneType[row] = chord.labels[row];
        toneAlteration[row] = chord.alterations[row];
    }
}

void CAuswert::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; position, result and texts are then left as they are.
    if (!event->spontaneous()) {
        // While the flag is set, a shift by KeepInsideScreen is not recorded as a position the
        // user chose.
        initialising = true;
        move(windowX, windowY);
        KeepInsideScreen(*this);
        // Without this reset, Escape after a run that ended with 1 would leave the caller reading
        // that old step again.
        result = 0;
        Fill();
        initialising = false;
    }
    QDialog::showEvent(event);
}

void CAuswert::moveEvent(QMoveEvent* event) {
    if (!initialising && isVisible()) {
        // pos() counts the window frame as move() does, whereas the event's own position leaves it
        // out; mixing the two would make the window creep at each showing.
        windowX = pos().x();
        windowY = pos().y();
    }
    HelpDialog::moveEvent(event);
}

void CAuswert::Fill() {
    EvaluationInput input;
    input.figuredBassDisplay = figuredBassDisplay;
    input.pitch = pitch;
    input.step = step;
    input.toneStep = toneStep;
    input.toneType = toneType;
    input.toneAlteration = toneAlteration;
    const ChordEvaluation evaluation = EvaluateChord(input);
    explained = evaluation.explained;
    // Rows without a tone are written as well, with empty texts, so nothing of a longer chord
    // shown earlier remains.
    for (std::size_t row = 0; row < evaluation.rows.size(); ++row) {
        const EvaluatedTone& tone = evaluation.rows[row];
        tonePitchClass[row] = tone.pitchClass;
        names_[row]->setText(QString::fromStdString(tone.name));
        positions_[row]->setText(QString::fromStdString(tone.position));
        voices_[row]->setText(QString::fromStdString(tone.voices));
        comments_[row]->setText(QString::fromStdString(tone.comment));
    }
    foreignVoices_->setText(QString::fromStdString(evaluation.foreignVoices));
    foreignNames_->setText(QString::fromStdString(evaluation.foreignNames));
}

void CAuswert::CloseWithResult(int stepResult) {
    // Set before accept(), which ends the dialog. The dialog's own return code is Accepted for the
    // steps and OK alike, so only this field tells them apart.
    result = stepResult;
    accept();
}

void CAuswert::CopyNames() {
    QString text;
    for (const QLabel* name : names_) {
        if (!name->text().isEmpty()) {
            // The blank is added only once there is text, so the names "c", "" and "g" give "c g".
            text += text.isEmpty() ? name->text() : QLatin1Char(' ') + name->text();
        }
    }
    if (CVarnelApp* app = GetVarnelApp()) {
        app->CopyTextToClipboard(text.toStdString());
    }
}
