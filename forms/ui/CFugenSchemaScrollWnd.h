// The scrolling view that draws the fugue schema chart, its mode button and the play cursor.
#pragma once

#include "forms/graphic/SchemaChart.h"

#include <QAbstractScrollArea>
#include <optional>

class CFugenSchemaGrafik;

/// The client area of the schema window: draws the chart of its window (observed) in content
/// coordinates, scrolls over it, and passes clicks on the mode button and on blocks to the window.
/// The play cursor is drawn in the paint pass as an inverted 2 x 228 strip; moving it repaints the old
/// and the new strip only.
class CFugenSchemaScrollWnd : public QAbstractScrollArea {
    Q_OBJECT

public:
    /// Control id of the view inside its window.
    static constexpr int kControlId = 1045;

    CFugenSchemaScrollWnd(SchemaChart& chart, CFugenSchemaGrafik& window);

    /// The scroll position in content pixels.
    SchemaScroll GetScroll() const;
    /// Scroll ranges from the chart's content size (laid out and measured on a canvas that draws
    /// nothing, so that they are right before the first paint).
    void UpdateScrollSizes();
    /// Scrolls so that the cursor at (x, y) is seen; true when the position changed.
    bool ScrollToCursor(int x, int y);
    /// Where the play cursor is drawn (content pixels); none hides it.
    void SetCursor(std::optional<SchemaRect> cursor);
    const std::optional<SchemaRect>& GetCursor() const { return cursor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    /// A content rectangle as a viewport rectangle.
    QRect ToViewport(const SchemaRect& rect) const;
    void ApplyContentSize(int width, int height);

    SchemaChart& chart_;
    CFugenSchemaGrafik& window_;
    std::optional<SchemaRect> cursor_;
};
