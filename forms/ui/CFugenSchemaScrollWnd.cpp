// The schema window's scrolling view: the chart drawn on a painter, scrolling, clicks and the cursor.
#include "forms/ui/CFugenSchemaScrollWnd.h"

#include "forms/ui/CFugenSchemaGrafik.h"
#include "forms/ui/SchemaArtwork.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

/// The chart's canvas on a painter translated to content coordinates.
class PainterSchemaCanvas final : public SchemaCanvas {
public:
    explicit PainterSchemaCanvas(QPainter& painter) : painter_(painter) {
        label_ = QFont(QStringLiteral("Liberation Sans"));
        // Sizes are in pixels, as the chart's coordinates are, so the text does not grow with the
        // screen's resolution setting.
        label_.setPixelSize(16);
        label_.setBold(true);
        small_ = QFont(QStringLiteral("Liberation Sans"));
        small_.setPixelSize(14);
    }

    void BlitTile(int tile, int sourceX, int sourceWidth, const SchemaRect& target) override {
        const QImage& image = SchemaTileImage(tile);
        if (image.isNull() || sourceWidth <= 0) {
            return;
        }
        // Takes the full height of the tile but only the given span of its width, stretched to the
        // target.
        painter_.drawImage(QRect(target.left, target.top, target.Width(), target.Height()), image,
                           QRect(sourceX, 0, sourceWidth, image.height()));
    }
    void FillRect(const SchemaRect& rect, std::uint32_t rgb) override {
        // QColor::fromRgb ignores the alpha bits, so a plain 0xRRGGBB value paints opaque.
        painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), QColor::fromRgb(rgb));
    }
    void FrameRect(const SchemaRect& rect, std::uint32_t rgb) override {
        if (rect.Width() < 1 || rect.Height() < 1) {
            return;
        }
        painter_.setPen(QPen(QColor::fromRgb(rgb), 0));
        painter_.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the size given to drawRect; a width of 10
        // at 0 must be passed as 9 to cover pixels 0 to 9.
        painter_.drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    }
    void DrawText(SchemaFont font, int x, int y, const std::string& text, int maxWidth) override {
        // The font must be set before the text is shortened, because fontMetrics() measures the
        // painter's current font.
        painter_.setFont(font == SchemaFont::kLabel ? label_ : small_);
        painter_.setPen(Qt::black);
        QString shown = QString::fromStdString(text);
        if (maxWidth > 0) {
            shown = painter_.fontMetrics().elidedText(shown, Qt::ElideRight, maxWidth);
        }
        // Aligned to the top of the box, so y is the upper edge of the text and not its baseline.
        painter_.drawText(QRect(x, y, 2000, 40), Qt::AlignLeft | Qt::AlignTop, shown);
    }

private:
    QPainter& painter_;
    QFont label_;
    QFont small_;
};

} // namespace

CFugenSchemaScrollWnd::CFugenSchemaScrollWnd(SchemaChart& chart, CFugenSchemaGrafik& window)
    : QAbstractScrollArea(&window), chart_(chart), window_(window) {
    setObjectName(QString::number(kControlId));
    setFrameShape(QFrame::StyledPanel);
    // paintEvent fills the background itself.
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    ApplyContentSize(100, 100);
}

SchemaScroll CFugenSchemaScrollWnd::GetScroll() const {
    return SchemaScroll{horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CFugenSchemaScrollWnd::ApplyContentSize(int width, int height) {
    const QSize client = viewport()->size();
    // The last scroll position shows the end of the content: 800 in a view of 500 gives 0 to 300.
    // Content that fits gives a range of 0, and setRange pulls the current value into the new
    // range.
    horizontalScrollBar()->setRange(0, std::max(0, width - client.width()));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setRange(0, std::max(0, height - client.height()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
}

// The chart works out its size while drawing, so it is drawn once on a canvas without output and
// then asked for its width and height.
void CFugenSchemaScrollWnd::UpdateScrollSizes() {
    NullSchemaCanvas measure;
    const SchemaScroll scroll = GetScroll();
    const QSize client = viewport()->size();
    chart_.Draw(measure,
                SchemaRect{scroll.x, scroll.y, scroll.x + client.width(), scroll.y + client.height()});
    ApplyContentSize(chart_.GetContentWidth(), chart_.GetContentHeight());
}

QRect CFugenSchemaScrollWnd::ToViewport(const SchemaRect& rect) const {
    const SchemaScroll scroll = GetScroll();
    return QRect(rect.left - scroll.x, rect.top - scroll.y, rect.Width(), rect.Height());
}

bool CFugenSchemaScrollWnd::ScrollToCursor(int x, int y) {
    const SchemaScroll before = GetScroll();
    // The leading :: is needed, as the member of the same name hides the free function.
    const SchemaScroll target = ::ScrollToCursor(x, y, before, viewport()->width(), viewport()->height());
    horizontalScrollBar()->setValue(target.x);
    verticalScrollBar()->setValue(target.y);
    // Compares the positions actually reached, since the scroll bars limit the values: a target
    // past the end may move nothing.
    return GetScroll() != before;
}

void CFugenSchemaScrollWnd::SetCursor(std::optional<SchemaRect> cursor) {
    if (cursor_.has_value()) {
        // The stored rectangle is in content coordinates and converted with the current scroll
        // position, so the old cursor has to be cleared before the view scrolls.
        viewport()->update(ToViewport(*cursor_));
    }
    cursor_ = cursor;
    if (cursor_.has_value()) {
        viewport()->update(ToViewport(*cursor_));
    }
}

void CFugenSchemaScrollWnd::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Filled before the translation, because the event's rectangle is in viewport coordinates.
    painter.fillRect(event->rect(), Qt::white);
    const SchemaScroll scroll = GetScroll();
    painter.translate(-scroll.x, -scroll.y);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PainterSchemaCanvas canvas(painter);
    const QSize client = viewport()->size();
    // The size is noted first, since Draw may change it.
    const int width = chart_.GetContentWidth();
    const int height = chart_.GetContentHeight();
    chart_.Draw(canvas,
                SchemaRect{scroll.x, scroll.y, scroll.x + client.width(), scroll.y + client.height()});
    if (cursor_.has_value()) {
        // The difference with white inverts what lies beneath: white turns black, and 200 turns
        // 55. It therefore has to come after the chart is drawn.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(QRect(cursor_->left, cursor_->top, cursor_->Width(), cursor_->Height()), Qt::white);
    }
    if (chart_.GetContentWidth() != width || chart_.GetContentHeight() != height) {
        // Queued so that the scroll bars change after this paint has ended and not in the middle
        // of it. With this as context, the call is dropped if the view is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { UpdateScrollSizes(); }, Qt::QueuedConnection);
    }
}

void CFugenSchemaScrollWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport's size, so they are worked out again.
    UpdateScrollSizes();
}

void CFugenSchemaScrollWnd::scrollContentsBy(int dx, int dy) {
    (void)dx;
    (void)dy;
    // The mode button stands in the corner of the visible area: everything moves against it.
    viewport()->update();
}

void CFugenSchemaScrollWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const SchemaScroll scroll = GetScroll();
    const QPoint at = event->position().toPoint();
    // The viewport position plus the scroll offset gives the content position: 30 with an offset
    // of 120 is 150.
    window_.OnContentClick(at.x() + scroll.x, at.y() + scroll.y);
    event->accept();
}
