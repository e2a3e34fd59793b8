// The drawing items of one harmony symbol: texts and straight lines placed relative to its anchor.
#pragma once

#include <string>
#include <vector>

/// One item: a text in the symbol font (kind 0, size 20 or 14) or the music font (kind 1, size 40),
/// or, with empty text and size 0, a straight line from (x, y) to (x2, y2). Positions are relative to
/// the symbol's anchor, y growing downwards. In the music font the letters "P", "Q", "R", "S" and "T"
/// stand for double flat, flat, natural, sharp and double sharp; the drawer maps them to its glyphs.
struct FunktionRenderItem {
    static constexpr int kSymbolFont = 0;
    static constexpr int kMusicFont = 1;
    static constexpr int kMainSize = 20;
    static constexpr int kSmallSize = 14;
    static constexpr int kMusicSize = 40;

    int fontKind = kSymbolFont;
    std::string text;
    int size = 0;
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;

    bool IsLine() const { return text.empty() && size == 0; }
    bool operator==(const FunktionRenderItem&) const = default;
};

/// The items of one symbol in the order they were added. The caller creates one per symbol drawn,
/// fills it with one render operation, hands it to the drawer and destroys it; it owns its items.
class CFunktionRenderObjects {
public:
    CFunktionRenderObjects() = default;

    /// Appends a text in the symbol font.
    void AddText(const std::string& text, int size, int x, int y);
    /// Appends a text in the given font kind.
    void AddFontText(int fontKind, const std::string& text, int size, int x, int y);
    /// Appends a straight line.
    void AddLine(int x1, int y1, int x2, int y2);

    int GetCount() const { return static_cast<int>(items_.size()); }
    const std::vector<FunktionRenderItem>& GetItems() const { return items_; }

    /// One line per item, for golden files and diagnostics: "text <font> <size> <x> <y> '<text>'" or
    /// "line <x> <y> <x2> <y2>".
    std::string Describe() const;

private:
    std::vector<FunktionRenderItem> items_;
};
