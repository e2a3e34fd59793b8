// The score document's symbols set and read as roman numerals and chord degrees: the key that decides
// the mode, what is stored, and forms that cannot be stored.
#include "harmony/displaymodes/DisplayFields.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Writes symbols as roman numerals or chord degrees and checks the function symbol that the
// document stores for them. The key decides how a degree is read: a given key is used, otherwise
// that of the symbol before, and for the first symbol that of the document. Reading goes from the
// stored function symbol to either form, so a symbol written in one can be read in the other.
// Input without a matching function still replaces the symbol and takes an undo step.
const Tonart kCMajor(0, false);
const Tonart kCMinor(-3, true);
const Tonart kAMinor(0, true);

class DisplayModeTest : public DocumentTest {
protected:
    // The unchecked cast is valid only while symbol n is a CFunktionStandard, which holds for what
    // these tests store. Another kind of symbol here would be undefined behaviour.
    const CFunktionStandard& Standard(int n) const {
        return static_cast<const CFunktionStandard&>(doc->GetFunktion(n));
    }

    /// Symbol n as "function_type parallel inter bass z1/alt1 z2/alt2 shortened".
    std::string Stored(int n) const {
        // Example: "5 1 0 0 0/1 0/1 0" is function type 5 with parallel 1, no inter, no bass and
        // two unused figures. An unused figure shows 0/1 because its alteration rests at 1.
        const CFunktionStandard& f = Standard(n);
        return std::to_string(f.function_type) + " " + std::to_string(f.parallel) + " " +
               std::to_string(f.inter) + " " + std::to_string(f.bass) + " " + std::to_string(f.z1) + "/" +
               std::to_string(f.alt1) + " " + std::to_string(f.z2) + "/" + std::to_string(f.alt2) + " " +
               std::to_string(f.shortened);
    }
};

// Fields not set here keep the defaults of RomanFields, so a whole result can be compared with one
// call.
RomanFields Numeral(int degree, int third = 1, int inversion = 0, AddedTone added2 = {}) {
    RomanFields roman;
    roman.degree = degree;
    roman.thirdAlteration = third;
    roman.inversion = inversion;
    roman.added2 = added2;
    return roman;
}

StufenFields Degrees(int degree, AddedTone middle = {}, AddedTone bottom = {}) {
    StufenFields stufen;
    stufen.degree = degree;
    // The figures fill slots 1 and 2; slot 0 stays at its default.
    stufen.figures[1] = middle;
    stufen.figures[2] = bottom;
    return stufen;
}

TEST_F(DisplayModeTest, NumeralIsReadInTheModeOfTheKeyBeforeIt) {
    StoreFunction(*doc, 0, kCMinor, {.function_type = CFunktionStandard::kMinorTonic});
    doc->SetFunktionAsRoman(1, std::nullopt, Numeral(6));
    EXPECT_EQ(Stored(1), "5 1 0 0 0/1 0/1 0"); // VI in minor is sP
    EXPECT_EQ(Standard(1).key, kCMinor);

    // The key passed in wins over the C minor of the symbols before, so the same degree 6 now
    // gives type 1 with parallel 2.
    doc->SetFunktionAsRoman(2, kCMajor, Numeral(6));
    EXPECT_EQ(Stored(2), "1 2 0 0 0/1 0/1 0"); // vi in major is Tp
    EXPECT_EQ(Standard(2).key, kCMajor);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoChordDescription);
}

TEST_F(DisplayModeTest, ChordDegreesAreReadInTheModeOfTheKeyBeforeIt) {
    StoreFunction(*doc, 0, kAMinor, {.function_type = CFunktionStandard::kMinorTonic});
    doc->SetFunktionAsStufen(1, std::nullopt, Degrees(3));
    EXPECT_EQ(Stored(1), "4 1 0 0 0/1 0/1 0"); // III in minor is tP
    // Figures 6 and 5 put the third in the bass: over B, the F is a fifth and the G a sixth. Hence
    // bass 3 and the added 7.
    doc->SetFunktionAsStufen(2, kCMajor, Degrees(5, {6, 1}, {5, 1}));
    EXPECT_EQ(Stored(2), "3 0 0 3 0/1 7/1 0");
}

TEST_F(DisplayModeTest, SymbolsReadBackInTheirKeysMode) {
    doc->SetFunktionAsRoman(0, kCMinor, Numeral(5, 1, 2, {7, 1}));
    doc->SetFunktionAsStufen(1, kCMajor, Degrees(13, {6, 1}, {4, 1}));

    Tonart key;
    RomanFields roman;
    doc->GetFunktionAsRoman(0, key, roman);
    EXPECT_EQ(key, kCMinor);
    EXPECT_EQ(roman, Numeral(5, 1, 2, {7, 1}));

    StufenFields stufen;
    doc->GetFunktionAsStufen(1, key, stufen);
    EXPECT_EQ(key, kCMajor);
    EXPECT_EQ(stufen, Degrees(13, {6, 1}, {4, 1}));

    // Each form reads the other's symbols too.
    doc->GetFunktionAsStufen(0, key, stufen);
    // Inversion 2 with a 7 comes back as 6 over 5, and below, degree 13 with 6 over 4 comes back
    // as numeral 6 with inversion 3.
    EXPECT_EQ(stufen, Degrees(5, {6, 1}, {5, 1}));
    doc->GetFunktionAsRoman(1, key, roman);
    EXPECT_EQ(roman, Numeral(6, 1, 3));
}

TEST_F(DisplayModeTest, FormsWithoutAFunctionAreStoredAsTheEmptySymbol) {
    // The rows start as dominant sevenths, so an empty symbol afterwards shows that the old one
    // was replaced and not left in place.
    StoreFunction(*doc, 0, kCMajor, {.function_type = CFunktionStandard::kDominant, .z2 = 7});
    StoreFunction(*doc, 1, kCMajor, {.function_type = CFunktionStandard::kDominant, .z2 = 7});
    StoreFunction(*doc, 2, kCMajor, {.function_type = CFunktionStandard::kDominant, .z2 = 7});
    StoreFunction(*doc, 3, kCMajor, {.function_type = CFunktionStandard::kDominant, .z2 = 7});
    const int snapshots = doc->GetUndoSnapshotCount();

    doc->SetFunktionAsStufen(0, std::nullopt, Degrees(5, {5, 1}, {3, 1})); // no plain figures
    doc->SetFunktionAsStufen(1, std::nullopt, Degrees(99));
    doc->SetFunktionAsRoman(2, std::nullopt, Numeral(8));
    doc->SetFunktionAsRoman(3, std::nullopt, Numeral(1, 3));
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(Stored(n), "0 0 0 0 0/1 0/1 0") << n;
        EXPECT_TRUE(Standard(n).IsEmpty());
    }
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 4);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoChordDescription);

    // Seeded with A minor, so C major can only come from the call: the key is written even for an
    // empty symbol.
    Tonart key = kAMinor;
    RomanFields roman;
    doc->GetFunktionAsRoman(0, key, roman);
    EXPECT_EQ(roman, RomanFields{});
    EXPECT_EQ(key, kCMajor);
}

TEST_F(DisplayModeTest, IndexesOutsideTheRowChangeNothing) {
    doc->SetFunktionAsRoman(CVarnelDoc::kMaxFunktionen + 1, kCMajor, Numeral(1));
    doc->SetFunktionAsStufen(CVarnelDoc::kMaxFunktionen + 1, kCMajor, Degrees(1));
    EXPECT_EQ(doc->GetFunktionCount(), 0);

    // Both outputs start with other values: outside the row the fields are reset to their
    // defaults, but the key is left as the caller had it.
    Tonart key = kAMinor;
    RomanFields roman = Numeral(4);
    doc->GetFunktionAsRoman(-1, key, roman);
    EXPECT_EQ(roman, RomanFields{});
    StufenFields stufen = Degrees(4);
    doc->GetFunktionAsStufen(5, key, stufen);
    EXPECT_EQ(stufen, StufenFields{});
    EXPECT_EQ(key, kAMinor);

    // A negative index stores symbol 0 in the document key's mode.
    doc->SetKey(kCMinor);
    doc->SetFunktionAsRoman(-4, std::nullopt, Numeral(3));
    ASSERT_EQ(doc->GetFunktionCount(), 1);
    EXPECT_EQ(Stored(0), "4 1 0 0 0/1 0/1 0");
    EXPECT_EQ(Standard(0).key, kCMinor);
}

} // namespace
