// The annotation tooltips of a score view.
#include "view/ui/CMyToolTip.h"

#include "model/ui/ToWideString.h"
#include "view/ui/CVarnelView.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

int ToWindow(int value, int zoom) {
    return static_cast<int>((static_cast<long long>(value) * zoom + 50) / 100);
}

} // namespace

void CMyToolTip::AddTool(CVarnelView* view, const std::string& text, const ToolRect& rect, int id) {
    view_ = view;
    autoPopTime_ = kAutoPopMilliseconds;
    ToolRecord record{id, text, rect, CurrentWindowRect(rect)};
    const auto listed =
        std::find_if(tools_.begin(), tools_.end(), [id](const ToolRecord& r) { return r.id == id; });
    if (listed != tools_.end()) {
        *listed = std::move(record);
    } else {
        tools_.push_back(std::move(record));
    }
}

void CMyToolTip::DelTool(int id) {
    const auto listed =
        std::find_if(tools_.begin(), tools_.end(), [id](const ToolRecord& r) { return r.id == id; });
    if (listed != tools_.end()) {
        tools_.erase(listed);
    }
}

void CMyToolTip::UpdateTools() {
    if (view_ == nullptr) {
        return;
    }
    for (ToolRecord& record : tools_) {
        record.windowRect = CurrentWindowRect(record.rect);
    }
}

ToolRect CMyToolTip::CurrentWindowRect(const ToolRect& rect) const {
    if (view_ == nullptr) {
        return rect;
    }
    return ToWindowRect(view_->GetScrollPosition(), view_->GetZoom(), rect);
}

ToolRect CMyToolTip::ToWindowRect(QPoint scroll, int zoom, const ToolRect& rect) {
    return {ToWindow(rect.left, zoom) - scroll.x(), ToWindow(rect.top, zoom) - scroll.y(),
            ToWindow(rect.right, zoom) - scroll.x(), ToWindow(rect.bottom, zoom) - scroll.y()};
}

const ToolRecord* CMyToolTip::FindTool(QPoint client) const {
    for (const ToolRecord& record : tools_) {
        const ToolRect& r = record.windowRect;
        if (client.x() >= r.left && client.x() <= r.right && client.y() >= r.top && client.y() <= r.bottom) {
            return &record;
        }
    }
    return nullptr;
}

QString CMyToolTip::TipText(const std::string& text) {
    // A tip that looks like markup is shown as markup, so every tip is given as escaped markup: the
    // text then appears as written. Each line break (CR LF, LF or CR) becomes a break, and "pre" keeps
    // blanks and forbids wrapping.
    QString escaped = QString::fromStdU16String(ToWideString(text)).toHtmlEscaped();
    escaped.replace(QRegularExpression(QStringLiteral("\r\n|\n|\r")), QStringLiteral("<br/>"));
    return QStringLiteral("<p style=\"white-space:pre\">") + escaped + QStringLiteral("</p>");
}
