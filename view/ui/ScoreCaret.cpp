// The caret of the score view.
#include "view/ui/ScoreCaret.h"

#include <QApplication>
#include <QPainter>
#include <utility>

ScoreCaret::ScoreCaret(std::function<void(const QRect&)> repaint, QObject* parent)
    : QObject(parent), repaint_(std::move(repaint)) {
    connect(&blinkTimer_, &QTimer::timeout, this, &ScoreCaret::Blink);
}

void ScoreCaret::Create(QSize size) {
    Destroy();
    present_ = true;
    // A new caret starts hidden and needs one Show to appear.
    hideCount_ = 1;
    size_ = size;
}

void ScoreCaret::Destroy() {
    if (IsShown()) {
        repaint_(Area());
    }
    blinkTimer_.stop();
    present_ = false;
    hideCount_ = 0;
}

void ScoreCaret::Show() {
    // A Show beyond the matching Hides is ignored, so the count never falls below 0.
    if (!present_ || hideCount_ == 0) {
        return;
    }
    if (--hideCount_ == 0) {
        Restart();
    }
}

void ScoreCaret::Hide() {
    if (!present_) {
        return;
    }
    // Hides nest: only the first one stops the blinking and erases, and as many Shows must follow.
    if (hideCount_++ == 0) {
        blinkTimer_.stop();
        repaint_(Area());
    }
}

void ScoreCaret::SetPosition(QPoint client) {
    // Setting the same position again leaves the blink phase alone.
    if (client == position_) {
        return;
    }
    // Taken before the move, so that the place the caret leaves is repainted too.
    const QRect old = Area();
    position_ = client;
    if (IsShown()) {
        repaint_(old);
        Restart();
    }
}

void ScoreCaret::Paint(QPainter& painter) const {
    if (!IsShown() || !lit_) {
        return;
    }
    painter.save();
    // Difference with white inverts the colours beneath, which keeps the caret visible on black
    // and on white.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(Area(), Qt::white);
    painter.restore();
}

void ScoreCaret::Blink() {
    lit_ = !lit_;
    repaint_(Area());
}

void ScoreCaret::Restart() {
    // Lit at once after a Show or a move, so a caret that keeps moving does not vanish in a dark
    // phase.
    lit_ = true;
    repaint_(Area());
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0) {
        // The flash time covers a whole on and off cycle: 1000 ms toggles every 500. At 0 or less
        // the caret stays lit.
        blinkTimer_.start(flash / 2);
    } else {
        blinkTimer_.stop();
    }
}
