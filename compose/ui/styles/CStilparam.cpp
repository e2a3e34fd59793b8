// The learning parameters dialog.
#include "compose/ui/styles/CStilparam.h"

#include "compose/training/ProtocolText.h"
#include "compose/ui/styles/DialogParts.h"
#include "document/ui/SpinEdit.h"
#include "model/app/MessageBox.h"
#include "styles/StilEintrag.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

namespace {

// Edits the learning values of a style: iterations, net size and complexity. The caller sets the
// public members, showEvent puts them into the controls, and accept lets TakeValues read them
// back, closing the dialog only when all three are in range. DecimalText and ParseDecimalInRange
// form the pair that turns the complexity into text and back, and this function words the message
// for a number outside its limits. OnStandard changes only the controls, so its values count only
// once they are taken.
QString DecimalRangeMessage(double low, double high) {
    return QStringLiteral("Enter a number between %1 and %2.").arg(low).arg(high);
}

} // namespace

// Writes the shortest text that reads back as the same float, so 0.1f shows as "0.1" and not with
// the extra digits of its double value. An untouched complexity thus survives OK unchanged.
// to_chars adds no terminating null, hence the explicit length.
QString DecimalText(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
    return error == std::errc() ? QString::fromLatin1(text, static_cast<int>(end - text)) : QString();
}

bool ParseDecimalInRange(const QString& text, double low, double high, float& value) {
    const std::string trimmed = text.trimmed().toStdString();
    float read = 0.0f;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // A leading plus sign is a number as well; from_chars alone does not take it.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, read, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so comparing end with last refuses
    // "1.5x" and "1,5". It also accepts "nan" and "inf"; the isfinite test is needed because both
    // range comparisons are false for NaN. On refusal value keeps what the caller had in it.
    if (trimmed.empty() || error != std::errc() || end != last || !std::isfinite(read) || read < low ||
        read > high) {
        return false;
    }
    value = read;
    return true;
}

CStilparam::CStilparam(int dialogId, QWidget* parent)
    : HelpDialog(dialogId, parent), name_(WithId(new QLineEdit(this), kIdName)),
      iterations_(WithId(new SpinEdit(kMinIterations, kMaxIterations, this), kIdIterations)),
      netSize_(WithId(new SpinEdit(0, kMaxNetSize, this), kIdNetSize)),
      complexity_(WithId(new QLineEdit(this), kIdComplexity)), layout_(new QVBoxLayout(this)),
      buttons_(MakeButtons()) {
    setWindowTitle(QStringLiteral("Learning parameters for harmonization style"));
    name_->setReadOnly(true);
    iterations_->SetDigitsOnly(true);
    netSize_->SetDigitsOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Style name"), name_);
    form->addRow(QStringLiteral("Number of &learning iterations"), iterations_);
    form->addRow(QStringLiteral("Variable Net &size (in %)"), netSize_);
    form->addRow(QStringLiteral("Style &complexity"), complexity_);
    // Standard stands with the values, so that the assistant's page, which has its own buttons, keeps it.
    QPushButton* standard = MakeIdButton("Standard", kIdStandard, this);
    connect(standard, &QPushButton::clicked, this, [this] { OnStandard(); });
    auto* standardRow = new QHBoxLayout;
    standardRow->addStretch(1);
    standardRow->addWidget(standard);
    form->addRow(standardRow);
    layout_->addLayout(form);
    layout_->addStretch(1);
    layout_->addWidget(buttons_);
}

void CStilparam::showEvent(QShowEvent* event) {
    // Only shows made by the program fill the controls; a show event from the window system, such
    // as a restore, must not discard typed values.
    if (!event->spontaneous()) {
        // Every run shows the values the caller set.
        name_->setText(QString::fromStdString(name));
        iterations_->SetRange(kMinIterations, kMaxIterations);
        netSize_->SetRange(0, kMaxNetSize);
        iterations_->SetValue(iterations);
        netSize_->SetValue(netSize);
        complexity_->setText(DecimalText(complexity));
    }
    HelpDialog::showEvent(event);
}

bool CStilparam::TakeValues() {
    // All three values go into locals first and reach the members together at the end, so a bad
    // complexity does not leave new iterations beside an old complexity. The first integer that
    // fails ends the reading.
    int readIterations = iterations;
    int readNetSize = netSize;
    if (!ReadIntegerInRange(iterations_->Edit(), kMinIterations, kMaxIterations, readIterations) ||
        !ReadIntegerInRange(netSize_->Edit(), 0, kMaxNetSize, readNetSize)) {
        return false;
    }
    float readComplexity = complexity;
    if (!ParseDecimalInRange(complexity_->text(), 0.0, kMaxComplexity, readComplexity)) {
        ShowMessageBox(DecimalRangeMessage(0.0, kMaxComplexity).toStdString(), kMbOk | kMbIconExclamation, 0);
        // Focus and selection go to the refused text, so that typing replaces it at once.
        complexity_->setFocus(Qt::OtherFocusReason);
        complexity_->selectAll();
        return false;
    }
    iterations = readIterations;
    netSize = readNetSize;
    complexity = readComplexity;
    return true;
}

void CStilparam::accept() {
    // A refused value keeps the dialog open with the members unchanged.
    if (TakeValues()) {
        HelpDialog::accept();
    }
}

void CStilparam::OnStandard() {
    // The learning values of a new style, as "%d", "%d" and "%2.2f" write them.
    const StilEintrag fresh;
    // Only the texts are set, so the members keep their values until TakeValues reads the
    // controls, and cancelling still drops the standard values. The style name is left alone.
    iterations_->Edit().setText(QString::number(fresh.anzEpochen));
    netSize_->Edit().setText(QString::number(fresh.anzVerborgeneNeuronen));
    complexity_->setText(QString::fromStdString(training::Fixed2(fresh.weightDecay)));
}
