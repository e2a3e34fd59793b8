// The on-screen piano window: drawing, clicks and keys.
#include "exchange/ui/CPianoWnd.h"

#include "exchange/ui/PianoKeyPainter.h"
#include "model/app/StringTable.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kTooLowText = 33240;
constexpr int kTooHighText = 33241;
/// The keyboard's last octave holds pitches 120-131; above 127 nothing plays.
constexpr int kHighestDrawnPitch = 131;

int g_lastHitPitch = 0;

int PitchClass(int pitch) {
    return ((pitch % 12) + 12) % 12;
}

} // namespace

CPianoWnd::CPianoWnd(PianoTarget& target, QWidget* parent) : QWidget(parent), target_(target) {
    setObjectName(QStringLiteral("pianoWindow"));
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(0, 0);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kInitialWidth, kInitialHeight);
}

int CPianoWnd::LastHitPitch() {
    return g_lastHitPitch;
}

void CPianoWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (layout_.Update(0, 0, width(), height())) {
        octave_ = QImage();
    }
    update();
}

void CPianoWnd::BuildOctavePicture() {
    const int height = layout_.bottom - layout_.top;
    octave_ = QImage(layout_.octaveWidth, height, QImage::Format_ARGB32);
    octave_.fill(Qt::black);
    // The picture is one octave of the layout moved to its own origin.
    PianoLayout local = layout_;
    local.origin = 0;
    local.top = 0;
    local.bottom = height;
    QPainter painter(&octave_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int pitch = PianoLayout::kMiddleC; pitch < PianoLayout::kMiddleC + 12; ++pitch) {
        if (!PianoLayout::IsBlackKey(pitch)) {
            const PianoRect r = local.KeyRect(pitch);
            PaintWhiteKey(painter, QRect(r.x, r.y, r.width, r.height), local, false);
        }
    }
    for (int pitch = PianoLayout::kMiddleC; pitch < PianoLayout::kMiddleC + 12; ++pitch) {
        if (PianoLayout::IsBlackKey(pitch)) {
            const PianoRect r = local.KeyRect(pitch);
            PaintBlackKey(painter, QRect(r.x, r.y, r.width, r.height), local, BlackKeyLook::kNormal);
        }
    }
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawLine(0, 0, layout_.octaveWidth - 1, 0);
}

void CPianoWnd::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!layout_.IsValid()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    if (octave_.isNull()) {
        BuildOctavePicture();
    }
    const int first = layout_.OctaveX(PianoLayout::kLowestOctave);
    const int end = layout_.OctaveX(PianoLayout::kHighestOctave + 1);
    painter.fillRect(QRect(0, 0, std::max(0, first), height()), Qt::black);
    painter.fillRect(QRect(end, 0, std::max(0, width() - end), height()), Qt::black);
    for (int octave = PianoLayout::kLowestOctave; octave <= PianoLayout::kHighestOctave; ++octave) {
        const int x = layout_.OctaveX(octave);
        if (x + layout_.octaveWidth > 0 && x < width()) {
            painter.drawImage(x, layout_.top, octave_);
        }
    }
    for (int octave = -2; octave <= 2; ++octave) {
        const int c = PianoLayout::kMiddleC + 12 * octave;
        const PianoRect r = layout_.KeyRect(c);
        PaintOctaveMarker(painter, QRect(r.x, r.y, r.width, r.height), layout_, octave, false);
    }
    if (pressed_ >= 0) {
        PaintPressedKey(painter);
    }
}

QRect CPianoWnd::KeyUpdateRect(int pitch) const {
    const PianoRect r = layout_.KeyRect(pitch);
    const int width = PianoLayout::IsBlackKey(pitch) ? r.width * 3 / 2 : r.width;
    return QRect(r.x, r.y, width, r.height + (PianoLayout::IsBlackKey(pitch) ? r.width / 2 : 1))
        .intersected(rect());
}

void CPianoWnd::PaintPressedKey(QPainter& painter) const {
    painter.save();
    painter.setClipRect(KeyUpdateRect(pressed_));
    const auto keyRect = [this](int pitch) {
        const PianoRect r = layout_.KeyRect(pitch);
        return QRect(r.x, r.y, r.width, r.height);
    };
    const auto drawWhite = [&](int pitch, bool pressed) {
        PaintWhiteKey(painter, keyRect(pitch), layout_, pressed);
        if (PitchClass(pitch) == 0) {
            PaintOctaveMarker(painter, keyRect(pitch), layout_, PianoLayout::OctaveOf(pitch), pressed);
        }
    };
    const int neighbours[2] = {pressed_ - 1, pressed_ + 1};
    if (PianoLayout::IsBlackKey(pressed_)) {
        for (const int n : neighbours) {
            if (n >= 0 && n <= kHighestDrawnPitch) {
                drawWhite(n, false);
            }
        }
        PaintBlackKey(painter, keyRect(pressed_), layout_, BlackKeyLook::kPressed);
    } else {
        drawWhite(pressed_, true);
        for (const int n : neighbours) {
            if (n < 0 || n > kHighestDrawnPitch) {
                continue;
            }
            if (PianoLayout::IsBlackKey(n)) {
                PaintBlackKey(painter, keyRect(n), layout_,
                              n < pressed_ ? BlackKeyLook::kBesidePressed : BlackKeyLook::kNormal);
            } else {
                drawWhite(n, false);
            }
        }
    }
    painter.restore();
}

void CPianoWnd::SetPressed(int pitch) {
    if (pressed_ == pitch) {
        return;
    }
    if (pressed_ >= 0) {
        update(KeyUpdateRect(pressed_));
    }
    pressed_ = pitch;
    if (pressed_ >= 0) {
        update(KeyUpdateRect(pressed_));
    }
}

void CPianoWnd::Click(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const std::optional<PianoHit> hit = layout_.HitTest(at.x(), at.y());
    if (!hit) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        target_.EnterRest(hit->modifier);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    g_lastHitPitch = hit->pitch;
    const int result = target_.EnterMidiNote(hit->pitch, hit->modifier);
    if (result < 0) {
        target_.FlashText(LoadStringText(kTooLowText));
    } else if (result > 0) {
        target_.FlashText(LoadStringText(kTooHighText));
    } else {
        SetPressed(hit->pitch);
    }
}

void CPianoWnd::mousePressEvent(QMouseEvent* event) {
    Click(event);
}

void CPianoWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    Click(event);
}

void CPianoWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SetPressed(-1);
    }
}

void CPianoWnd::keyPressEvent(QKeyEvent* event) {
    target_.ForwardKey(event);
}

void CPianoWnd::closeEvent(QCloseEvent* event) {
    // The piano lives as long as its pane; the pane is hidden instead.
    event->ignore();
}
