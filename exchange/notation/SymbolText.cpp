// Harmony symbols as free text objects of a notation file.
#include "exchange/notation/SymbolText.h"

#include "document/CVarnelDoc.h"
#include "exchange/notation/NotationObjects.h"
#include "harmony/chords/JazzRootName.h"
#include "harmony/displaymodes/DisplayFields.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/values/KeyTables.h"

#include <array>
#include <string>

namespace {

constexpr double kMainHeight = 12;
constexpr double kSmallHeight = 5.4;
constexpr double kTargetHeight = 7;
// Already in the notation file's units: unlike the x values of the symbol's own pieces, it is not
// multiplied by the scale.
constexpr double kKeyX = -10.3;

/// Numeral widths of I to VII in drawing units; a lower-case numeral takes the width of its upper case.
constexpr std::array<int, 7> kRomanWidths = {35, 63, 77, 89, 64, 89, 112};
constexpr std::array<int, 7> kDegreeWidths = {35, 60, 77, 87, 64, 87, 109};
// Indexed by degree - 1, so 1-7 are upper case and 8-14 lower case: degree 9 gives "ii".
constexpr std::array<const char*, 14> kNumerals = {"I", "II", "III", "IV", "V", "VI", "VII",
                                                   "i", "ii", "iii", "iv", "v", "vi", "vii"};

/// Function letters of function_type 1-8 and the relative letters of parallel 1-4.
constexpr std::array<const char*, 8> kFunctionLetters = {"T", "S", "D", "t", "s", "d", "S", "D"};
constexpr std::array<const char*, 4> kParallelLetters = {"P", "p", "G", "g"};
constexpr std::array<const char*, 5> kTargetTexts = {"S ", "D ", "Tp", "Sp", "Dp"};
/// Offsets by function_type 1-8: a of the bass digit, a' of the figures.
constexpr std::array<int, 8> kBassOffsets = {0, -5, 4, -9, -9, -1, 4, 15};
constexpr std::array<int, 8> kFigureOffsets = {0, -11, 8, -26, -21, -9, 10, 27};

// Rejects 0, which stands for no figure, and 15, which AddFunctionTheoryText writes as "n" instead
// of a number.
bool IsDigitFigure(int number) {
    return number >= 1 && number <= 9;
}

/// A figure's digits and the mark of its alteration code (lowered, raised; the default adds nothing).
std::string FigureText(int number, int alteration, char lowered, char raised) {
    // The caller picks the marks: a lowered 5 becomes "5>" in function theory and roman numerals
    // but "5b" in chord degrees.
    std::string text = std::to_string(number);
    if (alteration == kAlterationLowered) {
        text += lowered;
    } else if (alteration == kAlterationRaised) {
        text += raised;
    }
    return text;
}

/// The music-font accidental of an alteration field other than the default at x: a flat for a
/// lowered tone, a sharp for anything else. False when the field is the default (nothing written).
bool AddAccidentalGlyph(XMLNode& drawObjects, int alteration, double x, double s, double y0) {
    if (alteration == kAlterationNatural) {
        return false;
    }
    const bool flat = alteration == kAlterationLowered;
    // The flat is placed 11 drawing units above the row offset and the sharp 30, as y grows
    // downwards.
    AddTextObject(drawObjects, flat ? "Q" : "S", kSmallHeight, x, y0 - (flat ? 11 : 30) * s,
                  kNotationMusicFace);
    return true;
}

/// The numeral of degree code 1-14 and its width from `widths` (lower case as its upper case).
int NumeralWidth(const std::array<int, 7>& widths, int degree) {
    // Degree 9 gives index 8 % 7 = 1, the width of II. The degree must be at least 1; the callers
    // return early outside 1-14.
    return widths[static_cast<std::size_t>((degree - 1) % 7)];
}

/// Characters of a UTF-8 text (the jazz cursor advances per character).
int CharacterCount(const std::string& text) {
    int count = 0;
    for (const char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are skipped, so a letter followed by
        // a three-byte sign counts as 2, not 4.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

/// Horizontal offsets of the bass digit (a, b) and the figures (a') of function theory.
struct FunctionOffsets {
    int a = 0;
    // Added to the bass digit's y, so it moves the digit down rather than sideways.
    int b = 0;
    int figures = 0;
};

// The type must be 1-8, since it indexes the tables directly; AddFunctionTheoryText checks that
// first. For type 2 with parallel 1, a is -5 + 19 = 14, b is 11 and figures is -11 + 43 = 32.
FunctionOffsets OffsetsOf(int type, int parallel) {
    FunctionOffsets o;
    o.a = kBassOffsets[static_cast<std::size_t>(type - 1)];
    o.b = type >= 7 ? 25 : 0;
    o.figures = kFigureOffsets[static_cast<std::size_t>(type - 1)];
    // Types 7 and 8 ignore the parallel field, just as their text gets no relative letter.
    if (parallel < 1 || parallel > 4 || type >= 7) {
        return o;
    }
    const bool near = parallel <= 2;
    if (type >= 4) {
        o.a += near ? 11 : 20;
        o.figures += near ? 45 : 59;
    } else {
        o.a += near ? 19 : 20;
        o.b += 11;
        o.figures += near ? 43 : 46;
    }
    return o;
}

} // namespace

double SymbolRowOffset(int level, int staff) {
    double y0 = level * 4.3 + 26.7;
    if (staff > 1) {
        // Row 1 on the second staff gives 4.3 + 26.7 - 14.9 = 16.1.
        y0 -= 14.9;
    }
    return y0;
}

void AddSymbolText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, bool showKey, int staff) {
    int line = 0;
    int x = 0;
    int level = 0;
    doc.GetFunktionLayout(n, line, x, level);
    const double y0 = SymbolRowOffset(level, staff);
    // Written before the form is chosen, so a symbol that has no form in the display mode still
    // gets its key name when this is set.
    if (showKey) {
        AddTextObject(drawObjects, GetKeyNameOf(doc.GetFunktionKey(n)) + ":", kMainHeight, kKeyX, y0,
                      kNotationTextFace);
    }
    const double s = kSymbolTextScale;
    switch (doc.GetFunktionDisplayMode()) {
    case CVarnelDoc::kFunctionTheory:
        AddFunctionTheoryText(doc, n, drawObjects, s, y0);
        break;
    case CVarnelDoc::kRomanNumerals:
        AddRomanText(doc, n, drawObjects, s, y0);
        break;
    case CVarnelDoc::kChordDegrees:
        AddDegreeText(doc, n, drawObjects, s, y0);
        break;
    case CVarnelDoc::kJazz:
        AddJazzText(doc, n, drawObjects, s, y0);
        break;
    case CVarnelDoc::kFiguredBass:
        AddFiguredBassText(doc, n, drawObjects, s, y0);
        break;
    default:
        break;
    }
}

void AddFunctionTheoryText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0) {
    Tonart key;
    CFunktionStandard f;
    doc.GetFunktionAsStandard(n, key, f);
    const int type = f.function_type;
    // This check also keeps the type - 1 indexes below, and those in OffsetsOf, inside their
    // tables.
    if (type < CFunktionStandard::kTonic || type > CFunktionStandard::kDoubleDominant) {
        return; // empty, or without a function-theory form
    }
    const bool doubled = type >= CFunktionStandard::kDoubleSubdominant;
    std::string main = kFunctionLetters[static_cast<std::size_t>(type - 1)];
    if (!doubled && f.parallel >= 1 && f.parallel <= 4) {
        main += kParallelLetters[static_cast<std::size_t>(f.parallel - 1)];
    }
    AddTextObject(drawObjects, main, kMainHeight, -8 * s, y0, kNotationTextFace);
    // The doubled functions show their letter twice, the second one 21 units to the right of the
    // first and 24 lower.
    if (doubled) {
        AddTextObject(drawObjects, kFunctionLetters[static_cast<std::size_t>(type - 1)], kMainHeight, 13 * s,
                      y0 + 24 * s, kNotationTextFace);
    }
    // The stroke's second end moves 22 units right and down for a doubled function, so that it
    // reaches across both letters.
    if (f.shortened == 1) {
        AddLineObject(drawObjects, -17 * s, y0 - 70 * s, (doubled ? 82 : 60) * s,
                      y0 + (doubled ? 29 : 7) * s);
    }
    const FunctionOffsets o = OffsetsOf(type, f.parallel);
    if (f.bass != 0) {
        AddTextObject(drawObjects, std::to_string(f.bass), kSmallHeight, (o.a + 10) * s, y0 + (o.b + 44) * s,
                      kNotationTextFace);
    }
    const double figureX = (o.figures + 50) * s;
    // A 15 in either field suppresses the digit of the other: z1 = 9 with z2 = 15 writes only the
    // "n" below, and two 15s write it once.
    if (IsDigitFigure(f.z1) && f.z2 != 15) {
        AddTextObject(drawObjects, FigureText(f.z1, f.alt1, '>', '<'), kSmallHeight, figureX, y0 - 65 * s,
                      kNotationTextFace);
    }
    if (IsDigitFigure(f.z2) && f.z1 != 15) {
        // The second figure stands 31 units above the row offset when z1 is set, leaving room for
        // the first at 65, and 40 when it is alone.
        AddTextObject(drawObjects, FigureText(f.z2, f.alt2, '>', '<'), kSmallHeight, figureX,
                      y0 + (f.z1 != 0 ? -31 : -40) * s, kNotationTextFace);
    }
    if (f.z1 == 15 || f.z2 == 15) {
        AddTextObject(drawObjects, "n", kSmallHeight, figureX, y0 - 45 * s, kNotationTextFace);
    }
    if (f.inter >= 1 && f.inter <= 5) {
        AddTextObject(drawObjects, kTargetTexts[static_cast<std::size_t>(f.inter - 1)], kTargetHeight,
                      figureX, y0 + 15 * s, kNotationTextFace);
    }
}

void AddRomanText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0) {
    Tonart key;
    RomanFields r;
    doc.GetFunktionAsRoman(n, key, r);
    if (r.degree < 1 || r.degree > 14) {
        return; // empty, or without a roman-numeral form
    }
    // The pieces to the right of the numeral are placed from this width, so they move with it: for
    // V (64) they start at 58, for VII (112) at 106.
    const int w = NumeralWidth(kRomanWidths, r.degree);
    AddTextObject(drawObjects, kNumerals[static_cast<std::size_t>(r.degree - 1)], kMainHeight, -8 * s, y0,
                  kNotationTextFace);
    if (r.shortened != 0) {
        AddLineObject(drawObjects, -15 * s, y0 - 73 * s, (w - 15) * s, y0 + 10 * s);
    }
    // The result is not needed here: this accidental stands left of the numeral, where no other
    // piece has to make way for it.
    AddAccidentalGlyph(drawObjects, r.rootAlteration, -29 * s, s, y0);
    const bool second = AddAccidentalGlyph(drawObjects, r.thirdAlteration, (w - 9) * s, s, y0);
    // The accidental of the third takes the place just right of the numeral, so both figures rise
    // by 33 when it is there: the first from 80 to 113, the second from 43 to 76.
    const int c = second ? 33 : 0;
    if (IsDigitFigure(r.added1.number)) {
        AddTextObject(drawObjects, FigureText(r.added1.number, r.added1.alteration, '>', '<'), kSmallHeight,
                      (w - 6) * s, y0 - (c + 80) * s, kNotationTextFace);
    }
    if (IsDigitFigure(r.added2.number)) {
        AddTextObject(drawObjects, FigureText(r.added2.number, r.added2.alteration, '>', '<'), kSmallHeight,
                      (w - 6) * s, y0 - (c + 43) * s, kNotationTextFace);
    }
    // Inversion 2 writes "b" and 5 writes "e"; 1 and values outside the range write nothing. The
    // letter moves 28 units right when the third has an accidental.
    if (r.inversion >= 2 && r.inversion <= 5) {
        static constexpr std::array<const char*, 4> kInversions = {"b", "c", "d", "e"};
        AddTextObject(drawObjects, kInversions[static_cast<std::size_t>(r.inversion - 2)], kSmallHeight,
                      (second ? w + 22 : w - 6) * s, y0 + 11 * s, kNotationTextFace);
    }
}

void AddDegreeText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0) {
    Tonart key;
    StufenFields d;
    doc.GetFunktionAsStufen(n, key, d);
    if (d.degree < 1 || d.degree > 14) {
        return; // empty, or without a chord-degree form
    }
    const int w = NumeralWidth(kDegreeWidths, d.degree);
    AddTextObject(drawObjects, kNumerals[static_cast<std::size_t>(d.degree - 1)], kMainHeight, -8 * s, y0,
                  kNotationTextFace);
    const int c = AddAccidentalGlyph(drawObjects, d.thirdAlteration, (w - 9) * s, s, y0) ? 33 : 0;
    // One fixed height per figure, 37 units apart. A figure that is skipped leaves its place
    // empty, and the others do not close up.
    static constexpr std::array<int, StufenFields::kFigureCount> kRises = {117, 80, 43};
    for (std::size_t k = 0; k < d.figures.size(); ++k) {
        const AddedTone& figure = d.figures[k];
        // Numbers up to 19 pass here, so two-digit figures such as 11 or 13 are written, unlike in
        // the roman-numeral form.
        if (figure.number > 0 && figure.number < 20) {
            AddTextObject(drawObjects, FigureText(figure.number, figure.alteration, 'b', '#'), kSmallHeight,
                          (w - 6) * s, y0 - (c + kRises[k]) * s, kNotationTextFace);
        }
    }
}

void AddJazzText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0) {
    Tonart key;
    CFunktionJazz j;
    doc.GetFunktionAsJazz(n, key, j);
    if (j.jazz_base < 1 || j.jazz_base > 7) {
        return; // empty, or without a jazz form
    }
    // The cursor counts in drawing units and is scaled only when a piece is written. It advances
    // by estimated widths per character, since the text is not measured.
    int u = -8;
    const std::string root = MakeJazzRootName(key, j.jazz_base, j.jazz_base_shift);
    AddTextObject(drawObjects, root, kMainHeight, u * s, y0, kNotationTextFace);
    // A root of two characters moves the cursor to -8 + 76 + 23 = 91.
    u += 38 * CharacterCount(root) + 23;
    // An empty text does not advance the cursor, so the second text takes the first one's place
    // when that is empty. Three characters advance it by 45 + 19 = 64.
    for (const std::string* info : {&j.jazz_info1, &j.jazz_info2}) {
        if (!info->empty()) {
            AddTextObject(drawObjects, *info, kSmallHeight, u * s, y0 - 29 * s, kNotationTextFace);
            u += 15 * CharacterCount(*info) + 19;
        }
    }
    const std::string bass = MakeJazzRootName(key, j.jazz_bass, j.jazz_bass_shift);
    // An empty name means there is no bass to write. Otherwise the slash moves back 10 units,
    // closing part of the gap left after the previous piece: from 91 to 81 after a two-character
    // root alone.
    if (!bass.empty()) {
        u -= 10;
        AddTextObject(drawObjects, "/" + bass, kMainHeight, u * s, y0, kNotationTextFace);
    }
}

void AddFiguredBassText(const CVarnelDoc& doc, int n, XMLNode& drawObjects, double s, double y0) {
    CFunktionRenderObjects objects;
    // Filled by the call but not used: the items carry their own positions.
    int width = 0;
    doc.RenderGeneralbassFunktion(n, objects, width);
    ToTextObjects(objects, drawObjects, s, y0);
}

void ToTextObjects(const CFunktionRenderObjects& objects, XMLNode& parent, double scale, double base) {
    for (const FunktionRenderItem& item : objects.GetItems()) {
        double height = 0;
        if (item.size == FunktionRenderItem::kMainSize) {
            height = 12.0;
        } else if (item.size == FunktionRenderItem::kSmallSize) {
            // The small size needs its own branch, because the general formula below would make it
            // higher than 7.
            height = 7.0;
        } else {
            height = item.size * 12 / 20;
        }
        // With the scale 1/30 an item at x 50 lands at 6. The scale does not affect y: an item y
        // of 50 adds 9 whatever the scale is.
        const double x = item.x * scale * 3.6;
        const double y = base + item.y * 0.18;
        if (item.fontKind == FunktionRenderItem::kMusicFont) {
            // A main-size item in the music font gets the height 12 × 0.45 = 5.4, the same as
            // kSmallHeight.
            AddTextObject(parent, item.text, height * 0.45, x, y - 1, kNotationMusicFace);
        } else {
            AddTextObject(parent, item.text, height, x, y, kNotationTextFace);
        }
    }
}
