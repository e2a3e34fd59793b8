// A short warning text shown over the main window for a moment, without holding up the program.
#include "shell/ui/FlashTextOverlay.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>

namespace {

constexpr int kTextPixels = 50;
const QColor kTextColour(180, 50, 50, 200);

QFont FlashFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(kTextPixels);
    return font;
}

} // namespace

FlashTextOverlay::FlashTextOverlay(QWidget* mainWindow) : QWidget(mainWindow) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    timer_.setSingleShot(true);
    timer_.setInterval(kShownMs);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    mainWindow->installEventFilter(this);
}

void FlashTextOverlay::Flash(const QString& text) {
    text_ = text;
    FitToClientArea();
    show();
    raise();
    update();
    timer_.start();
}

void FlashTextOverlay::FitToClientArea() {
    // The client area: the central widget of a main window, else the whole parent.
    QWidget* parent = parentWidget();
    const auto* main = qobject_cast<QMainWindow*>(parent);
    const QWidget* client =
        main != nullptr && main->centralWidget() != nullptr ? main->centralWidget() : parent;
    setGeometry(client == parent ? parent->rect() : client->geometry());
}

QPoint FlashTextOverlay::TextOrigin() const {
    return mapToParent(QPoint(width() / 2, height() / 2));
}

bool FlashTextOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        FitToClientArea();
    }
    return QWidget::eventFilter(watched, event);
}

void FlashTextOverlay::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(FlashFont());
    painter.setPen(kTextColour);
    const QFontMetrics metrics(painter.font());
    // The text's top-left at the centre: its baseline one ascent below.
    const QPoint centre(width() / 2, height() / 2);
    painter.drawText(centre + QPoint(0, metrics.ascent()), text_);
}
