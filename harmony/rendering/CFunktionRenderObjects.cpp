// The drawing items of one harmony symbol.
#include "harmony/rendering/CFunktionRenderObjects.h"

// Collects drawing items in call order: both text methods end in AddFontText, AddLine appends
// directly, and Describe prints the list without changing it.
void CFunktionRenderObjects::AddText(const std::string& text, int size, int x, int y) {
    AddFontText(FunktionRenderItem::kSymbolFont, text, size, x, y);
}

// The end point x2, y2 stays 0 for a text; a nonempty text or a nonzero size is what keeps the
// item from counting as a line.
void CFunktionRenderObjects::AddFontText(int fontKind, const std::string& text, int size, int x, int y) {
    FunktionRenderItem item;
    item.fontKind = fontKind;
    item.text = text;
    item.size = size;
    item.x = x;
    item.y = y;
    items_.push_back(std::move(item));
}

void CFunktionRenderObjects::AddLine(int x1, int y1, int x2, int y2) {
    FunktionRenderItem item;
    // Text and size must keep their defaults, empty and 0, because IsLine recognises a line by
    // them alone.
    item.x = x1;
    item.y = y1;
    item.x2 = x2;
    item.y2 = y2;
    items_.push_back(std::move(item));
}

std::string CFunktionRenderObjects::Describe() const {
    std::string text;
    for (const FunktionRenderItem& item : items_) {
        if (item.IsLine()) {
            text += "line " + std::to_string(item.x) + " " + std::to_string(item.y) + " " +
                    std::to_string(item.x2) + " " + std::to_string(item.y2) + "\n";
            continue;
        }
        // For example, AddText("T", 20, 0, 5) comes out as: text 0 20 0 5 'T'.
        text += "text " + std::to_string(item.fontKind) + " " + std::to_string(item.size) + " " +
                std::to_string(item.x) + " " + std::to_string(item.y) + " '" + item.text + "'\n";
    }
    return text;
}
