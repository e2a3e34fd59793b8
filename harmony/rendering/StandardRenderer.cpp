// Drawing items of a function-theory symbol.
#include "harmony/rendering/FunktionRenderers.h"

#include <string>

namespace {

// Lays out one symbol from left to right: the letters, the bass digit below them, then the added
// tones and secondary function at an x advanced by the letters' shapes. The drawing position and
// the reported width are counted separately, so changing one does not adjust the other.
constexpr int kNotConvertible = 66;
constexpr int kMain = FunktionRenderItem::kMainSize;
constexpr int kSmall = FunktionRenderItem::kSmallSize;

// The values index kLetters directly and their order matters: codes up to kd can take a parallel
// letter, the last two are drawn doubled.
enum Type { kT = 1, kS = 2, kD = 3, kt = 4, ks = 5, kd = 6, kSS = 7, kDD = 8 };

bool IsDouble(int type) {
    return type == kSS || type == kDD;
}

/// Horizontal offset of the bass digit under the letters.
int BassOffset(int type) {
    switch (type) {
    case kS:
    case kd:
        return -3;
    case kt:
        return -6;
    case ks:
        return -5;
    case kSS:
        return -1;
    case kDD:
        return 0;
    default:
        return -2;
    }
}

/// Extra advance after the letters, by the letters' own shapes.
int Advance(int type, int parallel) {
    int a = 0;
    switch (type) {
    case kD:
    case kDD:
        a = 4;
        break;
    case kt:
        a = -4;
        break;
    case ks:
        a = -2;
        break;
    case kT:
    case kSS:
        a = 3;
        break;
    default:
        break;
    }
    // Only the lower-case letters get extra room for a parallel: "t" with "p" gives -4 + 2 = -2,
    // with "g" 0.
    if (type == kt || type == ks || type == kd) {
        if (parallel == 1 || parallel == 2) {
            a += 2;
        } else if (parallel == 3 || parallel == 4) {
            a += 4;
        }
    }
    return a;
}

std::string AddedToneText(int tone, int alteration) {
    std::string text = std::to_string(tone);
    if (alteration == 0) {
        text += '>';
    } else if (alteration == 2) {
        text += '<';
    }
    return text;
}

bool IsDrawnTone(int tone) {
    return tone >= 1 && tone <= 9;
}

/// The added tones and the secondary function right of the letters at x; returns the extra width.
int RenderAdditions(const FunktionFields& f, int x, CFunktionRenderObjects& objects) {
    // Without a first tone the second moves up from -6 to -8.
    const int h = f.z1 != 0 ? 6 : 8;
    // 15 in either field draws "n" in place of both digits, so the other tone is left out too.
    const bool neapolitan = f.z1 == 15 || f.z2 == 15;
    if (IsDrawnTone(f.z1) && f.z2 != 15) {
        objects.AddText(AddedToneText(f.z1, f.alt1), kSmall, x, -h - 9);
    }
    if (IsDrawnTone(f.z2) && f.z1 != 15) {
        objects.AddText(AddedToneText(f.z2, f.alt2), kSmall, x, -h);
    }
    if (neapolitan) {
        objects.AddText("n", kSmall, x, -h + 1);
    }
    static constexpr const char* kInterTexts[] = {"S ", "D ", "Tp", "Sp", "Dp"};
    const bool hasInter = f.inter >= 1 && f.inter <= 5;
    if (hasInter) {
        objects.AddText(kInterTexts[f.inter - 1], kSmall, x + 1, 4);
        // Returns before the added tones are measured: with a secondary function its width alone
        // counts, 11 for one letter and 20 for two.
        return f.inter > 2 ? 20 : 11;
    }
    const bool added = f.z1 != 0 || f.z2 != 0;
    // Alteration 1 draws no sign, so such tones need only the narrower 7.
    const bool altered = (f.z1 != 0 && f.alt1 != 1) || (f.z2 != 0 && f.alt2 != 1);
    if (!added) {
        return 0;
    }
    return altered ? 11 : 7;
}

} // namespace

void RenderStandardFunktion(const FunktionFields& f, CFunktionRenderObjects& objects, int& width) {
    const int type = f.function_type;
    if (type == kNotConvertible) {
        objects.AddText("!", kMain, 0, 0);
        return;
    }
    if (type < kT || type > kDD) {
        width = 0;
        return;
    }
    static constexpr const char* kLetters = " TSDtsdSD";
    static constexpr const char* kParallels = " PpGg";
    int x = 0;
    std::string letters(1, kLetters[type]);
    if (type <= kd) {
        if (f.parallel >= 1 && f.parallel <= 4) {
            letters += kParallels[f.parallel];
        } else {
            x = 3;
        }
    }
    objects.AddText(letters, kMain, x, 0);
    const int l = static_cast<int>(letters.size());
    if (IsDouble(type)) {
        objects.AddText(std::string(1, kLetters[type]), kMain, x + 4, 5);
    }
    if (f.shortened != 0) {
        if (IsDouble(type)) {
            objects.AddLine(x - 1, -13, x + 17, 5);
        } else {
            objects.AddLine(x - 1, -13, x + 13, 1);
        }
    }
    if (f.bass != 0) {
        // A lone "T" has its digit at x = 3 - 2 + 5 = 6 and y = 13.
        objects.AddText(std::to_string(f.bass), kSmall, x + BassOffset(type) + 5 * l,
                        13 + (IsDouble(type) ? 1 : 0));
    }
    // For a lone "D" the additions start at 3 + 9 + 4 + 1 = 17, while width has grown by only 9 -
    // 8 = 1.
    x += 9 * l + Advance(type, f.parallel) + 1;
    width += 9 * l - 8;
    width += RenderAdditions(f, x, objects);
}
