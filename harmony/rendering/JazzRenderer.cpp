// Drawing items of a jazz chord name.
#include "harmony/chords/JazzRootName.h"
#include "harmony/chords/TextMeasurer.h"
#include "harmony/rendering/FunktionRenderers.h"

#include <algorithm>

namespace {

constexpr int kNotConvertible = 66;
constexpr int kMain = FunktionRenderItem::kMainSize;
constexpr int kSmall = FunktionRenderItem::kSmallSize;

/// Width of a text in the symbol font of the given size; without a measurer half the size per
/// character.
int TextWidth(const TextMeasurer* measurer, int size, const std::string& text) {
    TextFont font;
    font.size = size;
    return MeasureTextWidth(measurer, font, text);
}

} // namespace

void RenderJazzFunktion(const TextMeasurer* measurer, const Tonart& key, const JazzFields& jazz,
                        CFunktionRenderObjects& objects, int& width) {
    if (jazz.jazz_base == kNotConvertible) {
        objects.AddText(" !", kMain, 0, 0);
        return;
    }
    if (jazz.jazz_base < 1 || jazz.jazz_base > 7) {
        width = 0;
        return;
    }
    const std::string root = MakeJazzRootName(key, jazz.jazz_base, jazz.jazz_base_shift);
    objects.AddText(root, kMain, 0, 0);
    // Without a measurer the root's estimate is 3 wider than the plain half-size count.
    int g = TextWidth(measurer, kMain, root) + (measurer == nullptr ? 3 : 0) + 2;
    // Suffix and alteration are placed even when empty, so the drawer sees a fixed item layout.
    objects.AddText(jazz.jazz_info1, kSmall, g, -5);
    g += TextWidth(measurer, kSmall, jazz.jazz_info1);
    objects.AddText(jazz.jazz_info2, kSmall, g, -5);
    g += TextWidth(measurer, kSmall, jazz.jazz_info2);
    const std::string bass = MakeJazzRootName(key, jazz.jazz_bass, jazz.jazz_bass_shift);
    if (!bass.empty()) {
        const std::string text = "/" + bass;
        objects.AddText(text, kMain, g, 0);
        g += TextWidth(measurer, kMain, text);
    }
    width += std::max(g - 6, 0);
}
