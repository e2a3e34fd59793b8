// Drawing items of a figured-bass symbol.
#include "harmony/rendering/FunktionRenderers.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/GeneralbassFigures.h"

#include <cstddef>
#include <string>

namespace {

constexpr int kMain = FunktionRenderItem::kMainSize;
constexpr int kMusic = FunktionRenderItem::kMusicSize;
constexpr int kMusicFont = FunktionRenderItem::kMusicFont;
/// Width of one digit of a figure, where its accidental starts.
constexpr int kDigitWidth = 11;
/// Distance between stacked figures.
constexpr int kFigureSpacing = 13;

/// The rest of a figure after its digits: an accidental as a music-font letter, else as text.
void AddFigureRest(const std::string& rest, int x, int y, CFunktionRenderObjects& objects) {
    if (rest == "bb") {
        objects.AddFontText(kMusicFont, "P", kMusic, x, y + 2);
    } else if (rest == "b") {
        objects.AddFontText(kMusicFont, "Q", kMusic, x, y + 2);
    } else if (rest == "N") {
        objects.AddFontText(kMusicFont, "R", kMusic, x, y);
    } else if (rest == "#") {
        objects.AddFontText(kMusicFont, "S", kMusic, x, y);
    } else if (rest == "x") {
        objects.AddFontText(kMusicFont, "T", kMusic, x, y);
    } else {
        objects.AddText(rest, kMain, x, y);
    }
}

} // namespace

void RenderGeneralbassFunktion(const CFunktionGeneralbass& symbol, CFunktionRenderObjects& objects,
                               int& width) {
    if (symbol.bass_isakkord == 0) {
        width = 0;
        return;
    }
    if (symbol.bass_isvorrausnahme != 0) {
        objects.AddText(" /", kMain, 0, 0);
        return;
    }
    if (!symbol.figures.empty() && symbol.figures.front() == "!") {
        objects.AddText(" !", kMain, 0, 0);
        return;
    }
    const std::size_t count = symbol.figures.size();
    int y = count >= 3 ? 12 : count == 2 ? 6 : 0;
    std::string number;
    std::string rest;
    for (const std::string& figure : symbol.figures) {
        SplitFigure(figure, number, rest);
        // A lone accidental (the third) has no digits to draw.
        if (!number.empty()) {
            objects.AddText(number, kMain, 0, y);
        }
        if (!rest.empty()) {
            AddFigureRest(rest, kDigitWidth * static_cast<int>(number.size()), y, objects);
        }
        y -= kFigureSpacing;
    }
}
