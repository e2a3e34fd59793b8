// The pictures of the toolbar buttons and the program's icon, drawn in code for this program.
#include "shell/ui/ToolbarIcons.h"

#include "model/app/CommandIds.h"
#include "view/layout/MusicGlyphs.h"
#include "view/ui/GlyphPainter.h"

#include <QFont>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <map>

namespace {

using Draw = std::function<void(QPainter&)>;

// The drawing functions below use these units, with y growing downwards; the engine scales them to
// the size asked for.
constexpr double kGrid = 32.0;
const QColor kInk(32, 40, 48);
const QColor kPaper(252, 252, 248);
const QColor kRed(200, 40, 40);
const QColor kGreen(40, 150, 60);
const QColor kBlue(40, 90, 170);
const QColor kYellow(236, 196, 80);

/// Paints the picture on the 32 x 32 grid at any size; a disabled picture is grey and faint.
class PaintedIconEngine final : public QIconEngine {
public:
    explicit PaintedIconEngine(Draw draw) : draw_(std::move(draw)) {}

    // Goes through pixmap() so that the greying applies here too. The picture is made in device
    // pixels: a 24 x 24 rectangle at ratio 2 gives 48 x 48 pixels, and setting the ratio on the
    // pixmap makes it cover 24 x 24 again.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the pictures leave much of the grid untouched.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before Grey writes to the image's memory and before
            // the image is converted.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // Width and height scale separately: 48 x 48 pixels give a factor of 1.5 both ways,
            // while a size that is not square stretches the picture.
            painter.scale(size.width() / kGrid, size.height() / kGrid);
            draw_(painter);
        }
        // Only the disabled mode changes the picture; normal, active and selected look alike, and
        // the on/off state plays no part.
        if (mode == QIcon::Disabled) {
            Grey(image);
        }
        return QPixmap::fromImage(image);
    }

    // Copies the drawing function, so the copy does not depend on this engine staying alive.
    QIconEngine* clone() const override { return new PaintedIconEngine(draw_); }

private:
    // Works directly on premultiplied pixels: colour and alpha shrink by the same 2/5, so the grey
    // never exceeds the alpha, as the format demands. Opaque kRed has a grey of 95 and becomes
    // grey 38 with alpha 102, which is that same 95 at 40 percent. Treating each scan line as QRgb
    // relies on the 32-bit format chosen in pixmap().
    static void Grey(QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(line[x]) * 2 / 5;
                const int grey = qGray(line[x]) * 2 / 5;
                line[x] = qRgba(grey, grey, grey, alpha);
            }
        }
    }

    Draw draw_;
};

// Only sets the pen and brush, and draws nothing. Both stay set, so several shapes can follow one
// call; a function that needs other colours must set them itself.
void Outline(QPainter& p, const QColor& fill, const QColor& line = kInk, double width = 1.5) {
    p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
}

// The top right corner is cut off by 7 units and the polyline adds the turned-down flap. For the
// new-file page, from 6 to 26 across with its top at 3, the fold runs from (19, 3) to (26, 10).
// The pen and brush of Outline remain set for the caller.
void Page(QPainter& p, QRectF r) {
    constexpr double kFold = 7.0;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - kFold, r.top());
    page.lineTo(r.right(), r.top() + kFold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    Outline(p, kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF{
        {r.right() - kFold, r.top()}, {r.right() - kFold, r.top() + kFold}, {r.right(), r.top() + kFold}});
}

void Text(QPainter& p, const QRectF& box, const QString& text, double size, const QColor& colour = kInk) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    // The size is in grid units and cut to a whole number; the painter's scale then enlarges the
    // text with the rest of the picture.
    font.setPixelSize(static_cast<int>(size));
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

/// A note head of the plain drawings (beams, ties), slanted as engraved heads are.
void Head(QPainter& p, QPointF centre) {
    p.save();
    p.translate(centre);
    p.rotate(-20.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(0.0, 0.0), 3.6, 2.6);
    p.restore();
}

// x is the left edge of a stem 1.4 wide, and bottom must be the larger y. For a stem that points
// down, the head's y is therefore passed as top, as Chord does. The pen and brush are neither used
// nor changed.
void Stem(QPainter& p, double x, double bottom, double top) {
    p.fillRect(QRectF(x, top, 1.4, bottom - top), kInk);
}

// Draws only the diagonals of the rectangle. Used over another picture, it has to come last to lie
// on top of it.
void Cross(QPainter& p, QRectF r) {
    p.setPen(QPen(kRed, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// Whether the sign could be drawn is not passed on to the caller; ProgramIcon calls FillMusicSign
// itself because it has a substitute.
void Sign(QPainter& p, int code, QPointF origin, double em = 26.0) {
    FillMusicSign(p, code, origin, em, QBrush(kInk));
}

void Eye(QPainter& p) {
    Outline(p, Qt::white);
    QPainterPath eye;
    eye.moveTo(4.0, 16.0);
    // The curve does not reach its control point: at x = 16 the upper lid lies at y = 10 and the
    // lower one at 22, which leaves a margin of 2 around the pupil of radius 4.
    eye.quadTo(16.0, 4.0, 28.0, 16.0);
    eye.quadTo(16.0, 28.0, 4.0, 16.0);
    p.drawPath(eye);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16.0, 16.0), 4.0, 4.0);
}

void DashedBox(QPainter& p, QRectF r) {
    p.setPen(QPen(kInk, 1.8, Qt::DashLine));
    // Without this the rectangle would be filled with whatever brush was set before.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void Arrow(QPainter& p, bool back) {
    p.save();
    // Undo is redo mirrored: the two steps send x to 32 - x, so the arrow tip at 29 lands at 3.
    // The order matters, since scaling first would also turn the shift round and move the picture
    // off the grid.
    if (back) {
        p.translate(kGrid, 0.0);
        p.scale(-1.0, 1.0);
    }
    p.setPen(QPen(kBlue, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(6.0, 24.0);
    arc.cubicTo(6.0, 8.0, 22.0, 6.0, 25.0, 15.0);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF{{19.0, 15.0}, {29.0, 19.0}, {28.0, 8.0}});
    p.restore();
}

void Voice(QPainter& p, const QString& letter, const QColor& colour) {
    Outline(p, colour, colour.darker(140), 1.2);
    p.drawRoundedRect(QRectF(4.0, 4.0, 24.0, 24.0), 5.0, 5.0);
    Text(p, QRectF(4.0, 4.0, 24.0, 24.0), letter, 18.0, Qt::white);
}

// The stems' left edges are at 11.6 and 24.6, near the right rim of each head. With a beam the
// second stem reaches up to 4 instead of 6, because the beam rises to the right; its top there is
// about 3.3, so the stem ends inside it.
void Beamed(QPainter& p, bool joined) {
    Head(p, QPointF(9.0, 24.0));
    Head(p, QPointF(22.0, 21.0));
    Stem(p, 11.6, 24.0, 6.0);
    Stem(p, 24.6, 21.0, joined ? 4.0 : 6.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    if (joined) {
        p.drawPolygon(QPolygonF{{11.6, 6.0}, {26.0, 3.0}, {26.0, 7.0}, {11.6, 10.0}});
    } else {
        // Two flags.
        for (const double x : {13.0, 26.0}) {
            QPainterPath flag;
            flag.moveTo(x - 1.4, 6.0);
            flag.cubicTo(x + 1.0, 10.0, x + 4.0, 11.0, x + 2.0, 16.0);
            flag.cubicTo(x + 3.0, 12.0, x, 11.0, x - 1.4, 10.0);
            p.drawPath(flag);
        }
    }
}

void Tie(QPainter& p, bool remove) {
    Head(p, QPointF(9.0, 18.0));
    Head(p, QPointF(23.0, 18.0));
    p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    // The arc runs below the heads and is lowest at y = 26, halfway to its control point. The
    // cross for removing sits around that middle part.
    arc.moveTo(8.0, 22.0);
    arc.quadTo(16.0, 30.0, 24.0, 22.0);
    p.drawPath(arc);
    if (remove) {
        Cross(p, QRectF(12.0, 20.0, 8.0, 8.0));
    }
}

void Triplet(QPainter& p, bool remove) {
    p.setPen(QPen(kInk, 1.5));
    // The bracket comes in two halves that leave x = 11 to 21 open for the number.
    p.drawPolyline(QPolygonF{{4.0, 14.0}, {4.0, 9.0}, {11.0, 9.0}});
    p.drawPolyline(QPolygonF{{21.0, 9.0}, {28.0, 9.0}, {28.0, 14.0}});
    Text(p, QRectF(10.0, 1.0, 12.0, 16.0), QStringLiteral("3"), 13.0);
    for (const double x : {6.0, 16.0, 26.0}) {
        Head(p, QPointF(x, 27.0));
    }
    if (remove) {
        Cross(p, QRectF(7.0, 12.0, 18.0, 18.0));
    }
}

void Volta(QPainter& p, const QString& number) {
    p.setPen(QPen(kInk, 1.8));
    // The bracket has a foot on the left only; its right end stays open.
    p.drawPolyline(QPolygonF{{5.0, 28.0}, {5.0, 7.0}, {28.0, 7.0}});
    Text(p, QRectF(6.0, 8.0, 18.0, 16.0), number, 14.0);
}

void Printer(QPainter& p) {
    // Drawn from back to front: the body covers the lower edge of this sheet, and the sheet coming
    // out then covers the lower edge of the body.
    Page(p, QRectF(9.0, 3.0, 14.0, 12.0));
    Outline(p, QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(3.0, 13.0, 26.0, 11.0), 2.0, 2.0);
    Outline(p, kPaper);
    p.drawRect(QRectF(8.0, 21.0, 16.0, 8.0));
}

void Scissors(QPainter& p) {
    p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.0, 4.0), QPointF(21.0, 21.0));
    p.drawLine(QPointF(23.0, 4.0), QPointF(11.0, 21.0));
    // The white fill and red rim of the handles are drawn after the blades.
    Outline(p, Qt::white, kRed, 2.2);
    p.drawEllipse(QPointF(9.0, 25.0), 4.0, 4.0);
    p.drawEllipse(QPointF(23.0, 25.0), 4.0, 4.0);
}

void Clipboard(QPainter& p) {
    Outline(p, QColor(190, 150, 100));
    p.drawRoundedRect(QRectF(4.0, 5.0, 18.0, 24.0), 2.0, 2.0);
    Outline(p, QColor(180, 180, 185));
    p.drawRect(QRectF(9.0, 3.0, 8.0, 5.0));
    // The sheet comes last, so it covers the lower right part of the board.
    Page(p, QRectF(13.0, 11.0, 15.0, 18.0));
}

void Piano(QPainter& p) {
    Outline(p, Qt::white);
    p.drawRect(QRectF(3.0, 6.0, 26.0, 20.0));
    // Three lines divide the 26 units into four white keys of 6.5 each. The black keys come
    // afterwards and cover the upper part of these lines.
    for (const double x : {9.5, 16.0, 22.5}) {
        p.drawLine(QPointF(x, 6.0), QPointF(x, 26.0));
    }
    p.setBrush(kInk);
    for (const double x : {7.0, 13.5, 20.0}) {
        p.drawRect(QRectF(x, 6.0, 4.5, 11.0));
    }
}

void Chord(QPainter& p) {
    // Two voices in each staff: the upper stems up, the lower down.
    p.setPen(QPen(kInk, 1.0));
    for (const double y : {6.0, 10.0, 14.0, 19.0, 23.0, 27.0}) {
        p.drawLine(QPointF(2.0, y), QPointF(30.0, y));
    }
    Head(p, QPointF(12.0, 8.0));
    Stem(p, 14.5, 8.0, 1.0);
    Head(p, QPointF(20.0, 12.0));
    Stem(p, 17.6, 19.0, 12.0);
    Head(p, QPointF(12.0, 21.0));
    Stem(p, 14.5, 21.0, 15.0);
    Head(p, QPointF(20.0, 25.0));
    Stem(p, 17.6, 31.0, 25.0);
}

void BrokenChord(QPainter& p) {
    const double heads[] = {26.0, 21.0, 16.0, 11.0};
    for (int i = 0; i < 4; ++i) {
        // The heads move 7 to the right and 5 up each time, while the stems all end at y = 3. The
        // last stem covers 28.6 to 30, which is where the beam, 7.6 + 22.4, ends.
        const double x = 5.0 + i * 7.0;
        Head(p, QPointF(x, heads[i]));
        Stem(p, x + 2.6, heads[i], 3.0);
    }
    p.fillRect(QRectF(7.6, 3.0, 22.4, 3.0), kInk);
}

void Speaker(QPainter& p) {
    Outline(p, QColor(200, 200, 205));
    p.drawPolygon(QPolygonF{{3.0, 12.0}, {9.0, 12.0}, {17.0, 5.0}, {17.0, 27.0}, {9.0, 20.0}, {3.0, 20.0}});
    Cross(p, QRectF(20.0, 11.0, 9.0, 10.0));
}

// Both play buttons share the green triangle; the bar below it is all that marks the one for the
// current voice.
void Play(QPainter& p, bool oneVoice) {
    Outline(p, kGreen, kGreen.darker(150), 1.2);
    p.drawPolygon(QPolygonF{{8.0, 4.0}, {27.0, 15.0}, {8.0, 26.0}});
    if (oneVoice) {
        p.fillRect(QRectF(4.0, 28.0, 24.0, 2.5), kInk);
    }
}

void Justify(QPainter& p) {
    // Two bar lines with a double-headed arrow between them; the arrow tips stop 1.4 short of each
    // line.
    p.fillRect(QRectF(3.0, 6.0, 1.6, 20.0), kInk);
    p.fillRect(QRectF(27.4, 6.0, 1.6, 20.0), kInk);
    p.setPen(QPen(kInk, 1.8));
    p.drawLine(QPointF(7.0, 16.0), QPointF(25.0, 16.0));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF{{6.0, 16.0}, {11.0, 12.0}, {11.0, 20.0}});
    p.drawPolygon(QPolygonF{{26.0, 16.0}, {21.0, 12.0}, {21.0, 20.0}});
}

void NotationExport(QPainter& p) {
    Page(p, QRectF(4.0, 3.0, 18.0, 24.0));
    p.setPen(QPen(kInk, 0.8));
    for (int i = 0; i < 5; ++i) {
        p.drawLine(QPointF(6.0, 8.0 + i * 2.5), QPointF(20.0, 8.0 + i * 2.5));
    }
    // The arrow is drawn over the page and runs past its right edge, from x = 22 to 30.
    Outline(p, kBlue, kBlue, 1.0);
    p.drawPolygon(QPolygonF{
        {17.0, 22.0}, {24.0, 22.0}, {24.0, 18.0}, {30.0, 24.0}, {24.0, 30.0}, {24.0, 26.0}, {17.0, 26.0}});
}

/// The pictures by command.
const std::map<int, Draw>& Pictures() {
    // Built once, at the first call, and then kept for the rest of the run. Every call returns the
    // same map, which lets ToolbarIcon compare iterators from separate calls. If two entries
    // shared a command number, the later one would replace the earlier without notice.
    static const std::map<int, Draw> pictures = [] {
        std::map<int, Draw> d;
        d[cmd::kFileNew] = [](QPainter& p) { Page(p, QRectF(6.0, 3.0, 20.0, 26.0)); };
        d[cmd::kFileOpen] = [](QPainter& p) {
            Outline(p, kYellow.darker(115));
            p.drawRect(QRectF(3.0, 8.0, 24.0, 19.0));
            Outline(p, kYellow);
            p.drawPolygon(QPolygonF{{3.0, 27.0}, {8.0, 14.0}, {30.0, 14.0}, {27.0, 27.0}});
        };
        d[cmd::kFileSave] = [](QPainter& p) {
            Outline(p, kBlue, kBlue.darker(150));
            p.drawRoundedRect(QRectF(4.0, 4.0, 24.0, 24.0), 2.0, 2.0);
            Outline(p, kPaper, kBlue.darker(150), 1.0);
            p.drawRect(QRectF(9.0, 4.0, 14.0, 9.0));
            p.drawRect(QRectF(8.0, 18.0, 16.0, 10.0));
        };
        d[cmd::kToBrevant] = NotationExport;
        d[cmd::kPrint] = Printer;
        d[cmd::kUndo] = [](QPainter& p) { Arrow(p, true); };
        d[cmd::kRedo] = [](QPainter& p) { Arrow(p, false); };
        d[1000] = [](QPainter& p) { Voice(p, QStringLiteral("S"), QColor(190, 50, 60)); };
        d[1001] = [](QPainter& p) { Voice(p, QStringLiteral("A"), QColor(200, 120, 30)); };
        d[1002] = [](QPainter& p) { Voice(p, QStringLiteral("T"), QColor(40, 130, 70)); };
        d[1003] = [](QPainter& p) { Voice(p, QStringLiteral("B"), QColor(40, 80, 160)); };
        d[cmd::kDelete] = [](QPainter& p) { Cross(p, QRectF(7.0, 7.0, 18.0, 18.0)); };
        d[cmd::kCut] = Scissors;
        d[cmd::kCopy] = [](QPainter& p) {
            Page(p, QRectF(3.0, 3.0, 16.0, 20.0));
            Page(p, QRectF(12.0, 9.0, 16.0, 20.0));
        };
        d[cmd::kPaste] = Clipboard;
        d[cmd::kPlaceholdersShown] = [](QPainter& p) {
            // The box goes first, so the white of the eye is not crossed by dashes.
            DashedBox(p, QRectF(3.0, 3.0, 26.0, 26.0));
            Eye(p);
        };
        d[cmd::kMousePiano] = Piano;
        d[cmd::kScore] = Chord;
        d[cmd::kAccompaniment] = BrokenChord;
        d[cmd::kMidiReset] = Speaker;
        d[cmd::kPlayBack] = [](QPainter& p) { Play(p, false); };
        d[cmd::kPlayCurrentVoice] = [](QPainter& p) { Play(p, true); };
        // Notes with the stem up, whole to sixteenth; rests on a short line.
        const int notes[] = {glyph::kWholeNote, glyph::kHalfNote, glyph::kQuarterNote, glyph::kEighthNote,
                             glyph::kSixteenthNote};
        // Counts on the five note commands having consecutive numbers in the order of this list,
        // from kWholeNote on. The loops for rests and octaves count on the same from kWholeRest
        // and kOctaveMinus2.
        for (int i = 0; i < 5; ++i) {
            // The lambda takes this copy because the array is gone once the map is built, while
            // the lambda is called much later.
            const int code = notes[i];
            // The whole note, a head alone, is drawn larger to fill its button.
            d[cmd::kWholeNote + i] = [code, i](QPainter& p) {
                if (i == 0) {
                    Sign(p, code, QPointF(6.0, 16.0), 48.0);
                } else {
                    Sign(p, code, QPointF(10.0, 27.0));
                }
            };
        }
        const int rests[] = {glyph::kWholeRest, glyph::kHalfRest, glyph::kQuarterRest, glyph::kEighthRest,
                             glyph::kSixteenthRest};
        for (int i = 0; i < 5; ++i) {
            const int code = rests[i];
            d[cmd::kWholeRest + i] = [code, i](QPainter& p) {
                // The whole rest gets its line at 11 and hangs below it, the half rest at 20 and
                // stands on it. The other three are placed at 16 and get no line.
                const double line = i == 0 ? 11.0 : (i == 1 ? 20.0 : 16.0);
                if (i < 2) {
                    p.fillRect(QRectF(3.0, line - 0.8, 26.0, 1.6), kInk);
                }
                Sign(p, code, QPointF(i < 2 ? 7.0 : 9.0, line), i < 2 ? 40.0 : 34.0);
            };
        }
        const char* octaves[] = {"-2", "-1", "\u00B10", "+1", "+2"};
        for (int i = 0; i < 5; ++i) {
            // The middle label holds a plus-minus sign, which takes more than one byte in UTF-8,
            // so the text is decoded as such.
            const QString text = QString::fromUtf8(octaves[i]);
            d[cmd::kOctaveMinus2 + i] = [text](QPainter& p) {
                Text(p, QRectF(0.0, 0.0, 32.0, 32.0), text, 19.0, kBlue);
            };
        }
        d[cmd::kDoubleSharp] = [](QPainter& p) { Sign(p, glyph::kDoubleSharp, QPointF(4.0, 16.0), 44.0); };
        d[cmd::kSharp] = [](QPainter& p) { Sign(p, glyph::kSharp, QPointF(7.0, 16.0), 32.0); };
        d[cmd::kNatural] = [](QPainter& p) { Sign(p, glyph::kNatural, QPointF(9.0, 16.0), 32.0); };
        d[cmd::kFlat] = [](QPainter& p) { Sign(p, glyph::kFlat, QPointF(9.0, 22.0), 32.0); };
        d[cmd::kDoubleFlat] = [](QPainter& p) { Sign(p, glyph::kDoubleFlat, QPointF(3.0, 22.0), 32.0); };
        d[cmd::kDot] = [](QPainter& p) {
            Sign(p, glyph::kQuarterNote, QPointF(6.0, 27.0));
            // The pen is switched off so that the dot keeps its radius of 2.2 without an outline.
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawEllipse(QPointF(22.0, 26.0), 2.2, 2.2);
        };
        d[cmd::kSplitBeams] = [](QPainter& p) { Beamed(p, false); };
        d[cmd::kConnectBeams] = [](QPainter& p) { Beamed(p, true); };
        d[cmd::kRemoveTie] = [](QPainter& p) { Tie(p, true); };
        d[cmd::kSetTie] = [](QPainter& p) { Tie(p, false); };
        d[cmd::kDeleteTriplet] = [](QPainter& p) { Triplet(p, true); };
        d[cmd::kCreateTriplet] = [](QPainter& p) { Triplet(p, false); };
        // The place in this list is the kind handed to PaintBarLineSign, from 0 for kBarLine to 5
        // for kRepeatEndBegin, so the order must match that function's numbering. The command
        // numbers themselves need not be consecutive.
        const int barLines[] = {cmd::kBarLine,     cmd::kDoubleBarLine, cmd::kFinalBarLine,
                                cmd::kRepeatBegin, cmd::kRepeatEnd,     cmd::kRepeatEndBegin};
        for (int kind = 0; kind < 6; ++kind) {
            d[barLines[kind]] = [kind](QPainter& p) {
                PaintBarLineSign(p, kind, QPointF(0.0, 0.0), QBrush(kInk));
            };
        }
        d[cmd::kPrimaVolta] = [](QPainter& p) { Volta(p, QStringLiteral("1.")); };
        d[cmd::kSecundaVolta] = [](QPainter& p) { Volta(p, QStringLiteral("2.")); };
        d[cmd::kFermata] = [](QPainter& p) { Sign(p, glyph::kFermataAbove, QPointF(4.0, 22.0), 32.0); };
        d[cmd::kPlaceholder] = [](QPainter& p) { DashedBox(p, QRectF(7.0, 7.0, 18.0, 18.0)); };
        d[cmd::kJustify] = Justify;
        return d;
    }();
    return pictures;
}

} // namespace

// Looks the command up without adding to the map. Each call makes a new engine with its own copy
// of the drawing, and the QIcon takes ownership of it.
QIcon ToolbarIcon(int id) {
    const auto found = Pictures().find(id);
    return found != Pictures().end() ? QIcon(new PaintedIconEngine(found->second)) : QIcon();
}

QIcon ProgramIcon() {
    return QIcon(new PaintedIconEngine([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(24, 44, 90));
        p.drawRoundedRect(QRectF(1.0, 1.0, 30.0, 30.0), 6.0, 6.0);
        p.setPen(QPen(QColor(220, 228, 240), 0.9));
        // The lines run from y = 9 to 9 + 4 * 3.5 = 23, so the note placed at 23 has its head on
        // the bottom line.
        for (int i = 0; i < 5; ++i) {
            p.drawLine(QPointF(4.0, 9.0 + i * 3.5), QPointF(28.0, 9.0 + i * 3.5));
        }
        // When the music sign cannot be filled, a plain head takes its place on the same line.
        if (!FillMusicSign(p, glyph::kQuarterNote, QPointF(13.0, 23.0), 24.0, QBrush(Qt::white))) {
            Head(p, QPointF(15.0, 23.0));
        }
    }));
}
