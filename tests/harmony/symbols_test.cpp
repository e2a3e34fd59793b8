// Harmony symbols: construction, copying with and without annotation, clearing and emptiness.
#include "harmony/symbols/CAbstractFunktion.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs the three symbol classes through one shared set of checks and then tests the rules peculiar
// to single classes. Each row of kKinds bundles function pointers that build, fill, copy and
// compare one class, so the parameterized tests work on CAbstractFunktion alone. MakeAnnotated
// adds the common part (key, position, text, info, highlight) to a filled symbol, and
// ExpectPlacedAndKeyed checks the key and position afterwards. The later tests cover emptiness,
// plain chords, self-copying and the intervals, which neither copying nor clearing touches.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// One stored kind of symbol with a filled example and a comparison of the kind's own fields.
struct KindCase {
    // Also becomes the suffix of the generated test name, so it must be unique in the table and
    // hold only letters, digits or underscores.
    const char* name;
    FunktionKind kind;
    std::unique_ptr<CAbstractFunktion> (*makeEmpty)();
    std::unique_ptr<CAbstractFunktion> (*makeFilled)();
    // Calls the copy constructor of the concrete class, the second way of copying besides Clone.
    std::unique_ptr<CAbstractFunktion> (*copyConstruct)(const CAbstractFunktion&);
    // Compares the kind's own fields only; key, level, line and x are checked by
    // ExpectPlacedAndKeyed.
    bool (*sameContent)(const CAbstractFunktion&, const CAbstractFunktion&);
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KindCase. Without it a failing test would print the raw bytes of the struct.
void PrintTo(const KindCase& kind, std::ostream* out) {
    *out << kind.name;
}

template <class T>
std::unique_ptr<CAbstractFunktion> MakeEmpty() {
    return std::make_unique<T>();
}

template <class T>
std::unique_ptr<CAbstractFunktion> CopyConstruct(const CAbstractFunktion& source) {
    // The reference cast throws std::bad_cast for a source of another class, so a kKinds row with
    // mixed-up types fails instead of copying something wrong.
    return std::make_unique<T>(dynamic_cast<const T&>(source));
}

// All nine fields get a nonzero value. Since a default symbol holds only zeros, a field that a
// copy forgets shows up in SameStandard.
std::unique_ptr<CAbstractFunktion> MakeDominantSeventh() {
    auto symbol = std::make_unique<CFunktionStandard>();
    symbol->function_type = CFunktionStandard::kDominant;
    symbol->parallel = 1;
    symbol->inter = 2;
    symbol->bass = 3;
    symbol->z1 = 9;
    symbol->alt1 = CFunktionStandard::kRaised;
    symbol->z2 = 7;
    symbol->alt2 = CFunktionStandard::kNatural;
    symbol->shortened = 1;
    return symbol;
}

std::unique_ptr<CAbstractFunktion> MakeJazzChord() {
    auto symbol = std::make_unique<CFunktionJazz>();
    symbol->jazz_base = 5;
    // The two shifts have opposite signs, -1 here and 1 for the bass, so a copy that swaps them is
    // noticed.
    symbol->jazz_base_shift = -1;
    symbol->jazz_info1 = "m7";
    symbol->jazz_info2 = "(b5)";
    symbol->jazz_bass = 3;
    symbol->jazz_bass_shift = 1;
    return symbol;
}

std::unique_ptr<CAbstractFunktion> MakeFiguredBass() {
    auto symbol = std::make_unique<CFunktionGeneralbass>();
    symbol->figures = {"6", "4#"};
    symbol->bass_isakkord = 1;
    symbol->bass_isvorrausnahme = 1;
    // SameFiguredBass ignores these values. They are set so that the copy tests can show them
    // staying behind and the clear test can show them surviving.
    symbol->intervals = {9, 6};
    return symbol;
}

bool SameStandard(const CAbstractFunktion& a, const CAbstractFunktion& b) {
    const auto& x = dynamic_cast<const CFunktionStandard&>(a);
    const auto& y = dynamic_cast<const CFunktionStandard&>(b);
    return x.function_type == y.function_type && x.parallel == y.parallel && x.inter == y.inter &&
           x.bass == y.bass && x.z1 == y.z1 && x.alt1 == y.alt1 && x.z2 == y.z2 && x.alt2 == y.alt2 &&
           x.shortened == y.shortened;
}

bool SameJazz(const CAbstractFunktion& a, const CAbstractFunktion& b) {
    const auto& x = dynamic_cast<const CFunktionJazz&>(a);
    const auto& y = dynamic_cast<const CFunktionJazz&>(b);
    return x.jazz_base == y.jazz_base && x.jazz_base_shift == y.jazz_base_shift &&
           x.jazz_info1 == y.jazz_info1 && x.jazz_info2 == y.jazz_info2 && x.jazz_bass == y.jazz_bass &&
           x.jazz_bass_shift == y.jazz_bass_shift;
}

// The intervals are left out on purpose: a clone starts without them while its source holds {9,
// 6}, so comparing them would fail for a correct clone.
bool SameFiguredBass(const CAbstractFunktion& a, const CAbstractFunktion& b) {
    const auto& x = dynamic_cast<const CFunktionGeneralbass&>(a);
    const auto& y = dynamic_cast<const CFunktionGeneralbass&>(b);
    return x.figures == y.figures && x.bass_isakkord == y.bass_isakkord &&
           x.bass_isvorrausnahme == y.bass_isvorrausnahme;
}

// The initializers follow the member order of KindCase. A new row is enough to run all five
// SymbolKind tests on another class.
const KindCase kKinds[] = {
    {"Standard", FunktionKind::Standard, MakeEmpty<CFunktionStandard>, MakeDominantSeventh,
     CopyConstruct<CFunktionStandard>, SameStandard},
    {"Jazz", FunktionKind::Jazz, MakeEmpty<CFunktionJazz>, MakeJazzChord, CopyConstruct<CFunktionJazz>,
     SameJazz},
    {"Generalbass", FunktionKind::Generalbass, MakeEmpty<CFunktionGeneralbass>, MakeFiguredBass,
     CopyConstruct<CFunktionGeneralbass>, SameFiguredBass},
};

// A filled symbol in D minor on row 1, placed, annotated as a cadence mark and highlighted in red.
std::unique_ptr<CAbstractFunktion> MakeAnnotated(const KindCase& kind) {
    auto symbol = kind.makeFilled();
    // One flat and minor. This value and the level, line and x below all differ from the defaults,
    // so a copy that skips one of them cannot pass by chance.
    symbol->key = Tonart(-1, true);
    symbol->level = 1;
    symbol->systemLine = 2;
    symbol->x = 340;
    symbol->SetText("Authentic cadence");
    symbol->SetInfo(CAbstractFunktion::kInfoCadence);
    symbol->SetHighlight(kRed);
    return symbol;
}

// The literals repeat those set in MakeAnnotated; change both together.
void ExpectPlacedAndKeyed(const CAbstractFunktion& symbol) {
    EXPECT_EQ(symbol.key, Tonart(-1, true));
    EXPECT_EQ(symbol.level, 1);
    EXPECT_EQ(symbol.systemLine, 2);
    EXPECT_EQ(symbol.x, 340);
}

class SymbolKind : public testing::TestWithParam<KindCase> {};

TEST_P(SymbolKind, DefaultIsEmptyInCMajorWithoutAnnotation) {
    const auto symbol = GetParam().makeEmpty();
    EXPECT_EQ(symbol->GetKind(), GetParam().kind);
    EXPECT_TRUE(symbol->IsEmpty());
    EXPECT_EQ(symbol->key, Tonart(0, false));
    EXPECT_EQ(symbol->level, 0);
    EXPECT_EQ(symbol->systemLine, 0);
    EXPECT_EQ(symbol->x, 0);
    EXPECT_EQ(symbol->GetText(), "");
    EXPECT_EQ(symbol->GetInfo(), CAbstractFunktion::kInfoNone);
    EXPECT_FALSE(symbol->HasHighlight());
    // The colour value and the highlight flag are separate state: the colour reads 0xFF000000 even
    // while the flag is off.
    EXPECT_EQ(symbol->GetHighlight(), 0xFF000000u);
}

TEST_P(SymbolKind, CloneWithoutTextDropsAnnotationButKeepsTheRest) {
    const auto source = MakeAnnotated(GetParam());
    const auto clone = source->Clone(false);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), source.get());
    EXPECT_EQ(clone->GetKind(), GetParam().kind);
    EXPECT_TRUE(GetParam().sameContent(*clone, *source));
    ExpectPlacedAndKeyed(*clone);
    EXPECT_EQ(clone->GetText(), "");
    EXPECT_EQ(clone->GetInfo(), CAbstractFunktion::kInfoNone);
    EXPECT_FALSE(clone->HasHighlight());
    EXPECT_EQ(clone->GetHighlight(), 0xFF000000u) << "the colour is not copied without text";
    EXPECT_TRUE(source->HasHighlight()) << "the source is left alone";

    const auto target = GetParam().makeEmpty();
    // Blue is neither the default colour nor the source's red. The check below can therefore tell
    // a kept colour from one that was reset or copied.
    target->SetHighlight(kBlue);
    target->CopyFrom(*source, false);
    EXPECT_FALSE(target->HasHighlight());
    EXPECT_EQ(target->GetHighlight(), kBlue) << "the target's colour value stays, only the flag goes";
}

TEST_P(SymbolKind, CloneAndCopyWithTextKeepEverything) {
    const auto source = MakeAnnotated(GetParam());
    // Both ways must give the same result: the copy constructor takes the annotation along just as
    // Clone(true) does.
    const std::unique_ptr<CAbstractFunktion> copies[] = {source->Clone(true),
                                                         GetParam().copyConstruct(*source)};
    for (const auto& copy : copies) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetKind(), GetParam().kind);
        EXPECT_TRUE(GetParam().sameContent(*copy, *source));
        ExpectPlacedAndKeyed(*copy);
        EXPECT_EQ(copy->GetText(), "Authentic cadence");
        EXPECT_EQ(copy->GetInfo(), CAbstractFunktion::kInfoCadence);
        EXPECT_TRUE(copy->HasHighlight());
        EXPECT_EQ(copy->GetHighlight(), kRed);
    }
}

TEST_P(SymbolKind, ClearEmptiesTheKindAndLeavesKeyLevelAndAnnotation) {
    const auto symbol = MakeAnnotated(GetParam());
    // Without this precondition the test would also pass for a Clear that does nothing to a symbol
    // that was empty already.
    ASSERT_FALSE(symbol->IsEmpty());
    symbol->Clear();
    EXPECT_TRUE(symbol->IsEmpty());
    // The temporary empty symbol lives until the end of the full expression, so the reference
    // passed to sameContent stays valid.
    EXPECT_TRUE(GetParam().sameContent(*symbol, *GetParam().makeEmpty()));
    ExpectPlacedAndKeyed(*symbol);
    EXPECT_EQ(symbol->GetText(), "Authentic cadence");
    EXPECT_EQ(symbol->GetInfo(), CAbstractFunktion::kInfoCadence);
    EXPECT_TRUE(symbol->HasHighlight());
}

TEST_P(SymbolKind, CopyThroughTheBaseTakesOnlyTheCommonPart) {
    const auto source = MakeAnnotated(GetParam());
    const auto target = GetParam().makeEmpty();
    // Both objects have the same concrete class, but the argument is typed as the base, so only
    // the common part is copied. The target gets key, position and text and still counts as empty.
    target->CopyFrom(*source, true);
    EXPECT_TRUE(target->IsEmpty());
    ExpectPlacedAndKeyed(*target);
    EXPECT_EQ(target->GetText(), "Authentic cadence");
}

// The lambda supplies the last part of the test name, as in AllKinds/SymbolKind.<test>/Jazz.
INSTANTIATE_TEST_SUITE_P(AllKinds, SymbolKind, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& param) { return param.param.name; });

TEST(CFunktionStandard, DefaultHasEveryByteZero) {
    const CFunktionStandard s;
    const uint8_t bytes[] = {s.function_type, s.parallel, s.inter, s.bass,     s.z1,
                             s.alt1,          s.z2,       s.alt2,  s.shortened};
    for (const uint8_t value : bytes) {
        EXPECT_EQ(value, 0) << "alt1 and alt2 are 0 too, not the natural code 1";
    }
}

// Emptiness hangs on one field per class: function_type, jazz_base or bass_isakkord. Other filled
// fields do not count, and the not-convertible code 66 counts as content.
TEST(Symbols, EmptinessFollowsTheKindsOwnField) {
    CFunktionStandard notConvertible;
    notConvertible.function_type = CFunktionStandard::kNotConvertible;
    CFunktionStandard decorated;
    decorated.parallel = 1;
    decorated.z2 = 7;
    decorated.alt2 = CFunktionStandard::kNatural;
    CFunktionJazz textOnly;
    textOnly.jazz_info1 = "maj7";
    textOnly.jazz_bass = 3;
    CFunktionJazz notConvertibleJazz;
    notConvertibleJazz.jazz_base = CFunktionJazz::kNotConvertible;
    CFunktionGeneralbass figuresWithoutChord;
    figuresWithoutChord.figures = {"6", "4"};
    CFunktionGeneralbass chordWithoutFigures;
    chordWithoutFigures.bass_isakkord = 1;

    const struct {
        const char* what;
        // A reference, because the base class is abstract in use and the cases mix three classes;
        // the symbols above must outlive the array.
        const CAbstractFunktion& symbol;
        bool empty;
    } cases[] = {
        {"function type 66", notConvertible, false},
        {"bytes set but function type 0", decorated, true},
        {"jazz texts and bass without a root", textOnly, true},
        {"jazz root 66", notConvertibleJazz, false},
        {"figures without chord flag", figuresWithoutChord, true},
        {"chord flag without figures", chordWithoutFigures, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.symbol.IsEmpty(), c.empty) << c.what;
    }
}

// A plain chord needs the chord flag set, the anticipation flag clear and no figure with text. Two
// empty strings still count as plain, while "0" does not, because it is a text like any other.
TEST(CFunktionGeneralbass, IsPlainChord) {
    const struct {
        std::vector<std::string> figures;
        uint8_t chord;
        uint8_t anticipation;
        bool plain;
    } cases[] = {
        {{}, 1, 0, true},  {{"", ""}, 1, 0, true},  {{"", "6"}, 1, 0, false}, {{"0"}, 1, 0, false},
        {{}, 1, 1, false}, {{"", ""}, 1, 1, false}, {{}, 0, 0, false},        {{""}, 0, 0, false},
    };
    for (const auto& c : cases) {
        CFunktionGeneralbass symbol;
        symbol.figures = c.figures;
        symbol.bass_isakkord = c.chord;
        symbol.bass_isvorrausnahme = c.anticipation;
        // The int conversion matters: a uint8_t streamed directly would print as a character.
        EXPECT_EQ(symbol.IsPlainChord(), c.plain) << c.figures.size() << " figures, chord " << int{c.chord}
                                                  << ", anticipation " << int{c.anticipation};
    }
}

TEST(CFunktionGeneralbass, CopyReplacesFiguresAndKeepsTheTargetsIntervals) {
    const auto source = MakeFiguredBass();
    CFunktionGeneralbass target;
    target.figures = {"7", "5", "3"};
    target.intervals = {10, 7, 4};
    // The cast selects the copy for the concrete class. Three old figures are replaced by two, not
    // merged, and the target's intervals {10, 7, 4} remain.
    target.CopyFrom(dynamic_cast<const CFunktionGeneralbass&>(*source), false);
    EXPECT_EQ(target.figures, (std::vector<std::string>{"6", "4#"}));
    EXPECT_EQ(target.bass_isakkord, 1);
    EXPECT_EQ(target.bass_isvorrausnahme, 1);
    EXPECT_EQ(target.intervals, (std::vector<int>{10, 7, 4}));

    const auto clone = source->Clone(true);
    // A new object has no intervals of its own to keep, so it ends up with none, even when copied
    // with text.
    EXPECT_TRUE(dynamic_cast<const CFunktionGeneralbass&>(*clone).intervals.empty());
    const CFunktionGeneralbass copy(dynamic_cast<const CFunktionGeneralbass&>(*source));
    EXPECT_TRUE(copy.intervals.empty());
}

TEST(CFunktionGeneralbass, CopyOntoItselfKeepsTheFigures) {
    CFunktionGeneralbass symbol;
    symbol.figures = {"6"};
    symbol.bass_isakkord = 1;
    symbol.SetText("note");
    const CFunktionGeneralbass& self = symbol;
    // Source and target are one object, so a copy that emptied the target first would lose the
    // figures. Passing false still drops the text, here the symbol's own.
    symbol.CopyFrom(self, false);
    EXPECT_EQ(symbol.figures, std::vector<std::string>{"6"});
    EXPECT_EQ(symbol.bass_isakkord, 1);
    EXPECT_EQ(symbol.GetText(), "");
}

TEST(CFunktionGeneralbass, ClearKeepsTheIntervals) {
    auto symbol = MakeFiguredBass();
    symbol->Clear();
    const auto& figured = dynamic_cast<const CFunktionGeneralbass&>(*symbol);
    EXPECT_TRUE(figured.figures.empty());
    EXPECT_EQ(figured.bass_isvorrausnahme, 0);
    // Intervals outlast the chord they were set with, so a filled list does not prove that the
    // symbol holds a chord.
    EXPECT_EQ(figured.intervals, (std::vector<int>{9, 6}));
}

} // namespace
