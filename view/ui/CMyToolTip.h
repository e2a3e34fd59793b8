// The annotation tooltips of a score view: tools in document units, moved with scrolling and zooming.
#pragma once

#include "view/layout/LayoutSettings.h"

#include <QPoint>
#include <QString>
#include <string>
#include <vector>

class CVarnelView;

/// One tool: its id, the tip's text and its rectangle in document units and, as last converted, in
/// client coordinates.
struct ToolRecord {
    int id = 0;
    std::string text;
    ToolRect rect;
    ToolRect windowRect;
};

/// A view's list of annotation tooltips (the view has one for notes and one for harmony symbols). The
/// layout pass adds tools where it draws annotated elements; the document removes them when the
/// annotations go. Each tool keeps its rectangle in document units, so scrolling and zooming move it
/// (UpdateTools) without a new pass. The view asks FindTool when the pointer rests and shows the text.
class CMyToolTip {
public:
    /// How long a tip stays up once a tool has been added.
    static constexpr int kAutoPopMilliseconds = 10000;

    /// Remembers the view and lists the tool; a tool already listed under the id is replaced, so that a
    /// changed annotation never leaves its old text in front of the new one.
    void AddTool(CVarnelView* view, const std::string& text, const ToolRect& rect, int id);
    /// Removes the tool listed under the id, when there is one.
    void DelTool(int id);
    /// Converts every tool's rectangle again for the view's present scroll position and zoom.
    void UpdateTools();

    /// A rectangle in document units in client coordinates: each coordinate v becomes
    /// (v × zoom + 50) / 100, then the scroll position is subtracted.
    static ToolRect ToWindowRect(QPoint scroll, int zoom, const ToolRect& rect);
    /// The first tool whose client rectangle (edges included) holds the point; null when none does.
    const ToolRecord* FindTool(QPoint client) const;
    int GetToolCount() const { return static_cast<int>(tools_.size()); }
    const std::vector<ToolRecord>& GetTools() const { return tools_; }
    /// How long a tip stays up: the platform's own time (-1) until a tool is added.
    int GetAutoPopTime() const { return autoPopTime_; }

    /// An annotation as a tip shows it: the text literally (what looks like markup too), its line
    /// breaks kept and its lines never wrapped.
    static QString TipText(const std::string& text);

private:
    ToolRect CurrentWindowRect(const ToolRect& rect) const;

    CVarnelView* view_ = nullptr;
    std::vector<ToolRecord> tools_;
    int autoPopTime_ = -1;
};
