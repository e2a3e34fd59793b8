// The duration dialog: the total split into bars, beats and sixteenths, and summed again as they change.
#include "forms/ui/CDauer.h"

#include "document/ui/SpinEdit.h"
#include "model/app/StringTable.h"
#include "model/values/Taktart.h"
#include "platform/AsciiText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// Converts a length between one count of sixteenths and three editable parts of a time signature.
// The caller's total is split when the dialog opens, and from then on each text change in a part
// runs the sum that writes total back. Both directions take bar and beat length from the same two
// getters, which work on a normalised copy of the signature, so splitting and summing agree.
constexpr int kBeatsWordId = 33246;
constexpr int kSpinMax = 32767;

/// The note value of a beat: "Whole note" to "Sixteenth note"; a denominator without a note value of
/// its own (3, 32, ...) is shown as its number.
QString NoteValueName(int denominator) {
    switch (denominator) {
    case 1:
        return QString::fromUtf8(LoadStringText(33078));
    case 2:
        return QString::fromUtf8(LoadStringText(33009));
    case 4:
        return QString::fromUtf8(LoadStringText(33010));
    case 8:
        return QString::fromUtf8(LoadStringText(33011));
    case 16:
        return QString::fromUtf8(LoadStringText(33012));
    default:
        return QString::number(denominator);
    }
}

/// The time signature the dialog works in (see the class comment).
void Normalise(int& numerator, int& denominator) {
    const Taktart metre = Taktart::FromSignature(numerator, denominator);
    numerator = metre.numerator;
    denominator = metre.denominator;
    // Tested after the conversion, so that no caller divides by a zero denominator.
    if (numerator < 1 || denominator < 1) {
        numerator = 4;
        denominator = 4;
    }
}

SpinEdit* NumberEdit(QWidget* parent, int spinId, int editId) {
    auto* edit = WithId(new SpinEdit(0, kSpinMax, parent), spinId);
    edit->SetDigitsOnly(true);
    WithId(&edit->Edit(), editId);
    return edit;
}

int ReadNumber(const SpinEdit& edit) {
    return std::max(0, platform::ParseLeadingInt(edit.Edit().text().toStdString()));
}

} // namespace

CDauer::CDauer(QWidget* parent) : HelpDialog(kDialogId, parent) {
    setWindowTitle(QStringLiteral("Set duration"));
    bars_ = NumberEdit(this, kBarsSpin, kBarsEdit);
    beats_ = NumberEdit(this, kBeatsSpin, kBeatsEdit);
    sixteenths_ = NumberEdit(this, kSixteenthsSpin, kSixteenthsEdit);
    beatLabel_ = WithId(new QLineEdit(this), kBeatLabel);
    beatLabel_->setReadOnly(true);
    beatLabel_->setFrame(false);
    beatLabel_->setFocusPolicy(Qt::NoFocus);
    total_ = WithId(new QLineEdit(this), kTotalEdit);
    total_->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Number of bars"), this), 0, 0);
    grid->addWidget(bars_, 0, 1);
    grid->addWidget(beatLabel_, 1, 0);
    grid->addWidget(beats_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Number of 16th"), this), 2, 0);
    grid->addWidget(sixteenths_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total duration (in 16th)"), this), 3, 0);
    grid->addWidget(total_, 3, 1);
    grid->setColumnMinimumWidth(0, 200);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeButtons());

    // total_ is not connected, so writing the sum into it starts no further sum.
    for (SpinEdit* edit : {bars_, beats_, sixteenths_}) {
        connect(&edit->Edit(), &QLineEdit::textChanged, this, [this] { Recompute(); });
    }
}

int CDauer::GetBarLength16() const {
    int n = numerator;
    int d = denominator;
    Normalise(n, d);
    // The lower bound keeps the later division and remainder by this value defined: 1/32 gives 1 *
    // 16 / 32 = 0, raised to 1.
    return std::max(1, n * 16 / d);
}

int CDauer::GetBeatLength16() const {
    int n = numerator;
    int d = denominator;
    Normalise(n, d);
    return std::max(1, 16 / d);
}

// In 3/4 a bar is 12 and a beat 4, so a total of 31 shows as 2 bars, 1 beat and 3 sixteenths.
void CDauer::OnInitDialog() {
    initialised_ = true;
    int n = numerator;
    int d = denominator;
    Normalise(n, d);
    beatLabel_->setText(QString::fromUtf8(LoadStringText(kBeatsWordId)) + QStringLiteral(" (") +
                        NoteValueName(d) + QStringLiteral(")"));
    const int bar = GetBarLength16();
    const int beat = GetBeatLength16();
    // A local copy, because each SetValue below can run Recompute, which overwrites total while
    // the edits are only partly filled.
    const int length = std::max(0, total);
    const int rest = length % bar;
    // Filling the edits recomputes the same total.
    bars_->SetValue(length / bar);
    beats_->SetValue(rest / beat);
    sixteenths_->SetValue(rest % beat);
    total_->setText(QString::number(total));
}

void CDauer::Recompute() {
    // Text changes before the dialog is filled must not replace the total the caller has set.
    if (!initialised_) {
        return;
    }
    // The products are formed in long long, since a large numerator can make bars times bar length
    // exceed int before the limit is applied.
    const long long sum = static_cast<long long>(ReadNumber(*bars_)) * GetBarLength16() +
                          static_cast<long long>(ReadNumber(*beats_)) * GetBeatLength16() +
                          ReadNumber(*sixteenths_);
    total = static_cast<int>(std::min<long long>(sum, INT_MAX));
    total_->setText(QString::number(total));
}
