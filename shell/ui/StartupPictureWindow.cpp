// The start-up picture: the program's name and version over a staff, shown while the program starts.
#include "shell/ui/StartupPictureWindow.h"

#include "model/ui/ScreenPlacement.h"
#include "platform/Version.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLinearGradient>
#include <QPainter>

namespace {

// These are painter units of the 625 x 410 window, not offsets from the area handed to
// DrawStartupPicture, so the staves fit only an area that starts at the origin. The right end at
// 585 leaves the same 40 as on the left, and the lower staff ends at 310 + 4 * 9 = 346, clear of
// the bottom text.
constexpr int kStaffLeft = 40;
constexpr int kStaffRight = 585;
constexpr int kLineGap = 9;
constexpr int kTrebleTop = 238;
constexpr int kBassTop = 310;

/// The y of a staff position: 0 is the top line, each step half a line gap lower.
double StaffY(int staffTop, int step) {
    // Dividing by 2.0 keeps the half pixel of odd steps: step 1 of the upper staff is 238 + 4.5 =
    // 242.5, the middle of its top space.
    return staffTop + step * kLineGap / 2.0;
}

void DrawStaff(QPainter& painter, int top) {
    for (int line = 0; line < 5; ++line) {
        const double y = top + line * kLineGap;
        painter.drawLine(QPointF(kStaffLeft, y), QPointF(kStaffRight, y));
    }
}

// The tilt applies to the head alone; restore() comes before the stem so that the stem stays
// upright. The stem stands 5.6 from the centre, just inside the head's half width of 6.0, so the
// two join without a gap.
void DrawNote(QPainter& painter, double x, double y, bool stemUp) {
    painter.save();
    painter.translate(x, y);
    painter.rotate(-20);
    painter.drawEllipse(QPointF(0, 0), 6.0, 4.2);
    painter.restore();
    const double stemX = stemUp ? x + 5.6 : x - 5.6;
    painter.drawLine(QPointF(stemX, y), QPointF(stemX, stemUp ? y - 30 : y + 30));
}

/// A four-part cadence: soprano and alto in the upper staff, tenor and bass in the lower; positions
/// as staff steps from the top line.
void DrawCadence(QPainter& painter) {
    struct Chord {
        int soprano, alto, tenor, bass;
    };
    // I - IV - V - I in C major.
    constexpr Chord kChords[] = {{1, 3, 1, 5}, {0, 3, 0, 2}, {2, 4, 1, 8}, {3, 6, 3, 5}};
    // The chords stand at x = 150, 255, 360 and 465, which leaves room before the closing bar line
    // at 579. Read in treble and bass clef, the steps 1, 3, 1, 5 of the first chord are E, C, G
    // and C.
    double x = 150;
    for (const Chord& chord : kChords) {
        DrawNote(painter, x, StaffY(kTrebleTop, chord.soprano), true);
        DrawNote(painter, x, StaffY(kTrebleTop, chord.alto), false);
        DrawNote(painter, x, StaffY(kBassTop, chord.tenor), true);
        DrawNote(painter, x, StaffY(kBassTop, chord.bass), false);
        x += 105;
    }
    const double end = kStaffRight;
    painter.drawLine(QPointF(end - 6, kTrebleTop), QPointF(end - 6, kBassTop + 4 * kLineGap));
    // The thick pen stays set on the painter afterwards. DrawStartupPicture draws only text after
    // this, and text takes the pen's colour, not its width.
    QPen thick = painter.pen();
    thick.setWidthF(4);
    painter.setPen(thick);
    painter.drawLine(QPointF(end, kTrebleTop), QPointF(end, kBassTop + 4 * kLineGap));
}

} // namespace

void DrawStartupPicture(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(area.topLeft(), area.bottomRight());
    background.setColorAt(0, QColor(24, 42, 72));
    background.setColorAt(1, QColor(44, 96, 112));
    painter.fillRect(area, background);

    const QColor ink(236, 232, 220);
    painter.setPen(QPen(ink, 1.2));
    // DrawNote sets no brush of its own; this one fills its heads.
    painter.setBrush(ink);
    DrawStaff(painter, kTrebleTop);
    DrawStaff(painter, kBassTop);
    painter.drawLine(QPointF(kStaffLeft, kTrebleTop), QPointF(kStaffLeft, kBassTop + 4 * kLineGap));
    DrawCadence(painter);

    // The point size of 1 only fills the constructor's argument: setPixelSize replaces it. Sizes
    // in pixels keep the text in step with the fixed rectangles, whatever the screen's resolution.
    QFont title(QStringLiteral("Liberation Serif"), 1);
    title.setPixelSize(72);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(area.left() + 40, area.top() + 40, area.width() - 80, 90), Qt::AlignLeft,
                     QStringLiteral("varnel"));

    QFont subtitle(QStringLiteral("Liberation Sans"), 1);
    subtitle.setPixelSize(20);
    painter.setFont(subtitle);
    painter.drawText(QRect(area.left() + 44, area.top() + 128, area.width() - 80, 30), Qt::AlignLeft,
                     QStringLiteral("Four-part harmony and composition"));

    QFont small(QStringLiteral("Liberation Sans"), 1);
    small.setPixelSize(13);
    painter.setFont(small);
    painter.drawText(QRect(area.left() + 44, area.top() + 160, area.width() - 80, 24), Qt::AlignLeft,
                     QStringLiteral("Version %1").arg(QString::fromLatin1(platform::VarnelVersion())));
    painter.drawText(QRect(area.left(), area.bottom() - 34, area.width() - 40, 24), Qt::AlignRight,
                     QStringLiteral("Starting..."));
}

StartupPictureWindow::StartupPictureWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Keeps the picture out of the windows Qt counts when it decides whether the last one has
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void StartupPictureWindow::ShowCentred() {
    PlaceOver(*this, nullptr);
    show();
    raise();
    activateWindow();
    setFocus();
}

// Sees the events of all the application's objects while the picture is visible. The base class
// result is passed on, so the dialog still receives its show event after the picture has closed.
bool StartupPictureWindow::eventFilter(QObject* watched, QEvent* event) {
    // The picture stays on top of every window; a dialog that shows now is the program asking the
    // user something, so the picture goes first.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && qobject_cast<const QDialog*>(widget) != nullptr) {
            close();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StartupPictureWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing installs the filter and hiding removes it, so a hidden picture does not watch the
    // application. Keep the two in step.
    QCoreApplication::instance()->installEventFilter(this);
}

void StartupPictureWindow::hideEvent(QHideEvent* event) {
    QCoreApplication::instance()->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void StartupPictureWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    DrawStartupPicture(painter, rect());
}

void StartupPictureWindow::keyPressEvent(QKeyEvent* /*event*/) {
    close();
}

void StartupPictureWindow::mousePressEvent(QMouseEvent* /*event*/) {
    close();
}

// Runs before Qt hides the window, so receivers of closed() called directly still find the picture
// visible. A plain hide() sends no close event and so does not emit the signal.
void StartupPictureWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}
