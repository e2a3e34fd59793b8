// The tempo dialog: integer arithmetic on milliseconds per quarter note.
#include "document/ui/CTempWahl.h"

#include "platform/AsciiText.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Keeps a slider and two edits in step around one value, tempo. A handler takes the number from
// the control that changed, passes it through Limit and calls ShowTempo, which rewrites all three
// controls. The edits report when they lose the focus, through the event filter, not at each
// keystroke. Because tempo is limited before it is shown, ShowTempo can divide by it.
constexpr int kMinutes = 60000;

int LeadingNumber(const QLineEdit& edit) {
    return platform::ParseLeadingInt(edit.text().toStdString());
}

} // namespace

CTempWahl::CTempWahl(QWidget* parent)
    : HelpDialog(kDialogId, parent), slider_(WithId(new QSlider(Qt::Horizontal, this), kIdSlider)),
      milliseconds_(WithId(new QLineEdit(this), kIdMilliseconds)),
      perMinute_(WithId(new QLineEdit(this), kIdPerMinute)) {
    setWindowTitle(QStringLiteral("Tempo"));
    auto* frame = WithId(new QGroupBox(this), 148);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Slow"), frame), 0, 0);
    grid->addWidget(slider_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Fast"), frame), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Quarter ="), frame), 1, 0, 1, 2);
    grid->addWidget(milliseconds_, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ms"), frame), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Quarter per minute"), frame), 2, 0, 1, 2);
    grid->addWidget(perMinute_, 2, 2);
    slider_->setMinimumWidth(240);
    slider_->setTickPosition(QSlider::TicksBelow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(MakeButtons());
    milliseconds_->installEventFilter(this);
    perMinute_->installEventFilter(this);
    connect(slider_, &QSlider::valueChanged, this, &CTempWahl::OnSliderMoved);
}

int CTempWahl::Limit(int milliseconds) {
    return std::clamp(milliseconds, kFastest, kSlowest);
}

void CTempWahl::OnInitDialog() {
    // From here on the milliseconds edit holds a real value, so done may read it.
    initialised_ = true;
    tempo = Limit(tempo);
    const QSignalBlocker quiet(slider_);
    // Position 0, at "Slow", is 2000 ms and position 1800, at "Fast", is 200 ms, so positions run
    // against the milliseconds.
    slider_->setRange(0, kSlowest - kFastest);
    slider_->setTickInterval(100);
    slider_->setSingleStep(10);
    slider_->setPageStep(100);
    ShowTempo();
}

bool CTempWahl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == milliseconds_) {
            OnMillisecondsLeft();
        } else if (watched == perMinute_) {
            OnPerMinuteLeft();
        }
    }
    return HelpDialog::eventFilter(watched, event);
}

void CTempWahl::OnMillisecondsLeft() {
    tempo = Limit(LeadingNumber(*milliseconds_));
    ShowTempo();
}

void CTempWahl::OnPerMinuteLeft() {
    const int perMinute = LeadingNumber(*perMinute_);
    // Zero cannot be divided by and leaves the tempo as it was. 130 gives 461 ms; 7 gives 8571 ms,
    // which Limit cuts to 2000, and the edit then shows 30.
    if (perMinute != 0) {
        tempo = kMinutes / perMinute;
    }
    tempo = Limit(tempo);
    ShowTempo();
}

void CTempWahl::OnSliderMoved(int position) {
    tempo = Limit(kSlowest - position);
    ShowTempo();
}

void CTempWahl::ShowTempo() {
    milliseconds_->setText(QString::number(tempo));
    perMinute_->setText(QString::number(kMinutes / tempo));
    // Without the blocker setValue would call OnSliderMoved and so run ShowTempo again from within
    // itself.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(kSlowest - tempo);
}

void CTempWahl::done(int result) {
    // A dialog closed before it was ever shown keeps the tempo it was given.
    if (initialised_) {
        // This runs for any result, Cancel included, so a caller must check the result before
        // using tempo.
        tempo = Limit(LeadingNumber(*milliseconds_));
    }
    HelpDialog::done(result);
}
