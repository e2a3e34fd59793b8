// Drawing items of the numeral forms: roman numerals and chord degrees.
#include "harmony/rendering/FunktionRenderers.h"

#include <cstddef>
#include <string>

namespace {

// Places numerals, accidentals, figures and inversion letters relative to the symbol's origin,
// with y growing downwards. Both renderers reject bad degrees before indexing the numeral table,
// then place the extras by the drawn width and add a separate, smaller growth to the caller's
// running width.
constexpr int kMain = FunktionRenderItem::kMainSize;
constexpr int kSmall = FunktionRenderItem::kSmallSize;
constexpr int kMusic = FunktionRenderItem::kMusicSize;
constexpr int kMusicFont = FunktionRenderItem::kMusicFont;

/// A numeral as drawn (three characters), its width and the extra width it needs.
struct Numeral {
    const char* text;
    int width;
    int growth;
};

// Degree codes 1-7 (upper case) and 8-14 (lower case).
constexpr Numeral kNumerals[] = {
    {"I  ", 7, 0},  {"II ", 13, 3},  {"III", 19, 9}, {"IV ", 18, 8},  {"V  ", 12, 2},
    {"VI ", 18, 8}, {"VII", 24, 20}, {"i  ", 7, 0},  {"ii ", 12, 2},  {"iii", 18, 8},
    {"iv ", 17, 7}, {"v  ", 11, 1},  {"vi ", 17, 7}, {"vii", 23, 19},
};

/// The numeral of degree code 1-14.
const Numeral& NumeralOf(int degree) {
    // The index has no bounds check, so callers must test the degree first; 8 reads index 7, the
    // lower-case "i".
    return kNumerals[degree - 1];
}

bool IsAltered(int alteration) {
    return alteration != kAlterationNatural;
}

/// The flat or sharp of an alteration code in the music font, raised from (x, y) to sit on the
/// numeral; nothing for other codes.
void AddAccidental(int alteration, int x, int y, CFunktionRenderObjects& objects) {
    if (alteration == kAlterationLowered) {
        objects.AddFontText(kMusicFont, "Q", kMusic, x, y - 3);
    } else if (alteration == kAlterationRaised) {
        objects.AddFontText(kMusicFont, "S", kMusic, x, y - 6);
    }
}

// The caller picks the signs: a lowered 7 becomes "7>" in roman numerals and "7b" in chord
// degrees, a natural one stays "7".
std::string ToneText(const AddedTone& tone, char lowered, char raised) {
    std::string text = std::to_string(tone.number);
    if (tone.alteration == kAlterationLowered) {
        text += lowered;
    } else if (tone.alteration == kAlterationRaised) {
        text += raised;
    }
    return text;
}

bool IsDrawnTone(const AddedTone& tone) {
    return tone.number >= 1 && tone.number <= 9;
}

} // namespace

void RenderRomanFunktion(const RomanFields& r, CFunktionRenderObjects& objects, int& width) {
    if (r.degree == RomanFields::kNotConvertible) {
        objects.AddText(" !", kMain, 0, 0);
        return;
    }
    if (r.degree < 1 || r.degree > 7) {
        width = 0;
        return;
    }
    const Numeral& numeral = NumeralOf(r.degree);
    width += 1;
    objects.AddText(numeral.text, kMain, 0, 0);
    int x = 0;
    AddAccidental(r.rootAlteration, x - 5, 0, objects);
    width += numeral.growth;
    if (r.shortened != 0) {
        objects.AddLine(x - 2, -14, x + numeral.width + 1, 2);
    }
    x += numeral.width;
    AddAccidental(r.thirdAlteration, x + 2, 0, objects);
    const bool thirdAltered = IsAltered(r.thirdAlteration);
    // The 7 lifts the tones clear of an accidental after the numeral. With the first tone set as
    // well, h is 13, which puts the first tone at -22 and the second at -13.
    const int h = (r.added1.IsSet() ? 6 : 8) + (thirdAltered ? 7 : 0);
    if (IsDrawnTone(r.added1)) {
        objects.AddText(ToneText(r.added1, '>', '<'), kSmall, x, -h - 9);
    }
    if (IsDrawnTone(r.added2)) {
        objects.AddText(ToneText(r.added2, '>', '<'), kSmall, x, -h);
    }
    const bool inverted = r.inversion >= 2 && r.inversion <= 5;
    if (inverted) {
        static constexpr const char* kLetters[] = {"b", "c", "d", "e"};
        // Inversion 2 reads index 0, "b". The letter moves further right when the third's
        // accidental is there.
        objects.AddText(kLetters[r.inversion - 2], kSmall, x + (thirdAltered ? 7 : 3), 3);
    }
    // Charged once, however many extras there are. A "V" with altered third and inversion letter
    // adds 1 + 2 + 11 + 6 = 20.
    if (thirdAltered || r.added1.IsSet() || r.added2.IsSet() || inverted) {
        width += 11;
    }
    if (thirdAltered && inverted) {
        width += 6;
    }
}

void RenderStufenFunktion(const StufenFields& s, CFunktionRenderObjects& objects, int& width) {
    if (s.degree == StufenFields::kNotConvertible) {
        objects.AddText(" !", kMain, 0, 0);
        return;
    }
    if (s.degree < 1 || s.degree > 14) {
        width = 0;
        return;
    }
    const Numeral& numeral = NumeralOf(s.degree);
    width += 1;
    objects.AddText(numeral.text, kMain, 0, 0);
    width += numeral.growth;
    const int x = numeral.width;
    const AddedTone& top = s.figures[0];
    const AddedTone& middle = s.figures[1];
    AddAccidental(s.thirdAlteration, x + 2, top.IsSet() ? 2 : 0, objects);
    const bool thirdAltered = IsAltered(s.thirdAlteration);
    // The stack starts lower when upper figures are set: with the top one and a natural third, h
    // is 4 and the figures sit at -22, -13 and -4.
    const int h = (top.IsSet() ? 4 : middle.IsSet() ? 6 : 8) + (thirdAltered ? 7 : 0);
    const int offsets[StufenFields::kFigureCount] = {-h - 18, -h - 9, -h};
    bool anyFigure = false;
    for (int i = 0; i < StufenFields::kFigureCount; ++i) {
        const AddedTone& figure = s.figures[static_cast<std::size_t>(i)];
        // Two-digit figures such as 11 or 13 pass here, while the roman form stops at 9.
        if (figure.number > 0 && figure.number < 20) {
            objects.AddText(ToneText(figure, 'b', '#'), kSmall, x, offsets[i]);
        }
        anyFigure = anyFigure || figure.IsSet();
    }
    if (thirdAltered || anyFigure) {
        width += 10;
    }
}
