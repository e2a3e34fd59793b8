// Tests of the symbol lookups by time of a compose range: the bisection over the symbols in layout order
// must give what reading every symbol of the row gives, also where the row is not in layout order.
#include "engine/context/Satzkontext.h"
#include "engine/context/SymbolSpan.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kQuarter = 12;
constexpr int kBars = 6;
constexpr int kLength = kBars * 4 * kQuarter;

/// A score of six 4/4 bars of quarters in four voices (the melody ends a bar early), laid out with a
/// symbol under every column, then changed by the case's `edit`.
struct RowCase {
    const char* name;
    std::function<void(CVarnelDoc&)> edit;
    bool inLayoutOrder = true; ///< whether every symbol can be bisected, or some are read one by one
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

/// Gives symbol n the key `index` (a key change in the row).
void SetKeyFrom(CVarnelDoc& doc, int n, int index) {
    Tonart key;
    key.SetIndex(index);
    for (; n < doc.GetFunktionCount(); ++n) {
        doc.SetFunktionKey(n, key);
    }
}

const RowCase kRows[] = {
    {"LaidOutInOrder", [](CVarnelDoc&) {}},
    {"KeyChangeInTheMiddle", [](CVarnelDoc& doc) { SetKeyFrom(doc, 12, 8); }},
    {"EmptySymbolsAppendedAfterTheLayout",
     [](CVarnelDoc& doc) {
         const int count = doc.GetFunktionCount();
         for (int n = count; n < count + 5; ++n) {
             doc.SetFunktionStandard(n, std::nullopt, CFunktionStandard::kEmpty, 0, 0, 0, 0, 0, 0, 0, 0);
         }
     },
     false},
    {"SymbolLeftBehindByAnEdit",
     [](CVarnelDoc& doc) {
         // One symbol in the middle keeps the position of an earlier column.
         int line = 0;
         int x = 0;
         int level = 0;
         doc.GetFunktionLayout(7, line, x, level);
         doc.SetFunktionLayout(18, line, x, level);
     },
     false},
    {"TwoSymbolsInOneColumn",
     [](CVarnelDoc& doc) {
         // A modulation pair: the inserted symbol stands where its neighbour stands until laid out.
         doc.InsertFunktion(15);
         int line = 0;
         int x = 0;
         int level = 0;
         doc.GetFunktionLayout(16, line, x, level);
         doc.SetFunktionLayout(15, line, x, level);
         SetKeyFrom(doc, 16, 8);
     }},
    {"NoSymbols", [](CVarnelDoc& doc) { doc.DeleteAllFunktionen(); }},
};

class SymbolSpanTest : public DocumentTest, public ::testing::WithParamInterface<RowCase> {
protected:
    SymbolSpanTest() : layout_(&layouter_) {
        app_.SetMelodyVoice(0);
        doc->SetBusy(true);
        const int lines[CVarnelDoc::kVoiceCount] = {15, 12, 17, 13};
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            const int length = v == 0 ? kLength - 4 * kQuarter : kLength;
            for (int t = 0; t < length; t += kQuarter) {
                AddNote(v, 0, lines[v] + (t / kQuarter) % 3, kQuarter);
            }
        }
        for (int bar = 1; bar <= kBars; ++bar) {
            doc->InsertTaktstrich(static_cast<unsigned>(bar * 4 * kQuarter), 0, false);
        }
        doc->RefreshAccidentalsAndTies();
        doc->AddFunktionenForOnsets();
        doc->FillFunktionenUpTo(doc->GetFunktionCount());
        layouter_.LayoutScore(*doc);
        GetParam().edit(*doc);
    }

    /// Every symbol, in index order, whose time lies in [low, high): the reading of the whole row.
    std::vector<int> AllIn(const SymbolSpan::Time& time, int low, int high) const {
        std::vector<int> found;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            if (const int t = time(n); t >= low && t < high) {
                found.push_back(n);
            }
        }
        return found;
    }

    /// The ranges of the checks: before, at the start, inside, at and past the end of the score.
    static std::vector<int> Times() {
        std::vector<int> times = {INT_MIN, -1, kLength + 5, INT_MAX};
        for (int t = 0; t <= kLength; t += 6) {
            times.push_back(t);
        }
        return times;
    }

    TestLayouter layouter_;
    ScopedScoreLayouter layout_;
};

TEST_P(SymbolSpanTest, FindsWhatReadingEverySymbolFinds) {
    const CVarnelDoc& read = *doc;
    const SymbolSpan::Time onset = [&read](int n) { return SymbolOnset(read, n); };
    const SymbolSpan::Time melody = [&read](int n) {
        int line = 0;
        int x = 0;
        int level = 0;
        read.GetFunktionLayout(n, line, x, level);
        const int t = read.GetVoiceTimeAtLayout(0, line, x);
        return t == -1 ? INT_MAX : t;
    };
    for (const auto& [timeName, time] : {std::pair{"onset", onset}, std::pair{"melody", melody}}) {
        const SymbolSpan span(read, time);
        EXPECT_EQ(span.Ordered() == read.GetFunktionCount(), GetParam().inLayoutOrder);
        for (const int low : Times()) {
            for (const int high : Times()) {
                const std::vector<int> expected = AllIn(time, low, high);
                std::vector<int> found;
                span.ForEach(low, high, [&found](int n) { found.push_back(n); });
                SCOPED_TRACE(std::string(timeName) + " [" + std::to_string(low) + ", " +
                             std::to_string(high) + ")");
                EXPECT_EQ(found, expected);
                EXPECT_EQ(span.First(low, high), expected.empty() ? -1 : expected.front());
                EXPECT_EQ(span.Last(low, high), expected.empty() ? -1 : expected.back());
            }
        }
    }
}

/// A symbol as the removal must leave it: its place and its key.
struct Placed {
    int line;
    int x;
    int key;
    bool operator==(const Placed&) const = default;
};

void PrintTo(const Placed& p, std::ostream* out) {
    *out << "(" << p.line << ", " << p.x << ", key " << p.key << ")";
}

std::vector<Placed> Row(const CVarnelDoc& doc) {
    std::vector<Placed> row;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        int line = 0;
        int x = 0;
        int level = 0;
        doc.GetFunktionLayout(n, line, x, level);
        row.push_back({line, x, doc.GetFunktionKey(n).GetIndex()});
    }
    return row;
}

TEST_P(SymbolSpanTest, RemovingARangeTakesTheSymbolsWithOnsetsInIt) {
    // Ranges at the start, in the middle, at the end and past the melody's end; the key changes at
    // time 144 in two of the rows: a range ending there, starting there and holding it.
    const std::pair<int, int> ranges[] = {{0, 96},   {96, 192},  {180, 228}, {240, kLength},
                                          {96, 144}, {144, 192}, {132, 192}};
    for (const auto& [from, to] : ranges) {
        SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to));
        auto copy = std::make_unique<CVarnelDoc>();
        copy->CopyFrom(*doc);
        // The removal lays the score out first, as the view would have: so does the expectation.
        layouter_.LayoutScore(*copy);
        // What reading every symbol gives: the symbols kept, and whether the keys of the first and the
        // last symbol of the range by the melody's time differ.
        const std::vector<Placed> before = Row(*copy);
        std::vector<Placed> kept;
        int firstKey = -1;
        int lastKey = -1;
        for (int n = 0; n < copy->GetFunktionCount(); ++n) {
            if (const int t = SymbolOnset(*copy, n); t < from || t >= to) {
                kept.push_back(before[static_cast<std::size_t>(n)]);
            }
            const auto& [line, x, key] = before[static_cast<std::size_t>(n)];
            if (const int t = copy->GetVoiceTimeAtLayout(0, line, x); t != -1) {
                firstKey = firstKey == -1 && t >= from ? key : firstKey;
                lastKey = t < to ? key : lastKey;
            }
        }
        Satzkontext context(copy.get());
        EXPECT_EQ(context.RemoveFunktionen(from, to), firstKey != -1 && lastKey != -1 && firstKey != lastKey);
        EXPECT_EQ(Row(*copy), kept);
    }
}

/// A symbol as a reader of the laid-out score sees it: the onset it stands at, its key and whether it
/// holds a harmony.
struct Standing {
    int onset;
    int key;
    bool filled;
    bool operator==(const Standing&) const = default;
};

void PrintTo(const Standing& s, std::ostream* out) {
    *out << "(" << s.onset << ", key " << s.key << (s.filled ? ", filled)" : ", empty)");
}

/// The symbols standing at onsets in [low, high), in index order.
std::vector<Standing> StandingIn(const CVarnelDoc& doc, int low, int high) {
    std::vector<Standing> standing;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        if (const int t = SymbolOnset(doc, n); t >= low && t < high) {
            standing.push_back({t, doc.GetFunktionKey(n).GetIndex(), !doc.GetFunktion(n).IsEmpty()});
        }
    }
    return standing;
}

/// How the harmonies written over a range choose their keys.
enum class RangeKeys {
    kAsTheRow,   ///< each in the key of the row at its time
    kOtherKey,   ///< all in a key found nowhere in the row: a key change at both ends of the range
    kModulating, ///< the row's key, then the other key from the range's middle on
};

/// The symbols before and after [from, to) stand as they stood; every quarter of the range shows a
/// harmony.
void ExpectAroundKept(const CVarnelDoc& doc, int from, int to, const std::vector<Standing>& before,
                      const std::vector<Standing>& after) {
    EXPECT_EQ(StandingIn(doc, INT_MIN, from), before);
    // A key pair right after the range whose first symbol went back to the key the range now
    // ends in gives that symbol up; every other symbol after the range stays as it stood.
    std::vector<Standing> kept = StandingIn(doc, to, kLength);
    if (kept != after && after.size() >= 2 && after[0].onset == after[1].onset) {
        kept.insert(kept.begin(), after[0]);
    }
    EXPECT_EQ(kept, after);
    // Every quarter of the range shows its harmony (beside an empty symbol where a key returns).
    std::set<int> shown;
    for (const Standing& s : StandingIn(doc, from, to)) {
        if (s.filled) {
            shown.insert(s.onset);
        }
    }
    for (int t = from; t < to; t += kQuarter) {
        EXPECT_EQ(shown.count(t), 1U) << "onset " << t;
    }
}

TEST_P(SymbolSpanTest, ReplacingARangeKeepsTheSymbolsAroundItAtTheirOnsets) {
    constexpr int kOther = 10;
    const std::pair<int, int> ranges[] = {{0, 96},   {96, 192},  {180, 228}, {192, kLength},
                                          {96, 144}, {144, 192}, {132, 192}};
    for (const auto& range : ranges) {
        // Plain copies: the lambdas below capture them, and clang 14 cannot capture a structured binding.
        const int from = range.first;
        const int to = range.second;
        for (const RangeKeys keys : {RangeKeys::kAsTheRow, RangeKeys::kOtherKey, RangeKeys::kModulating}) {
            SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to) + " keys " +
                         std::to_string(static_cast<int>(keys)));
            auto copy = std::make_unique<CVarnelDoc>();
            copy->CopyFrom(*doc);
            layouter_.LayoutScore(*copy);
            const std::vector<Standing> before = StandingIn(*copy, INT_MIN, from);
            // Symbols past the last onset are surplus, which the command trims.
            const std::vector<Standing> after = StandingIn(*copy, to, kLength);
            Satzkontext context(copy.get(), copy->GetKompPar(), copy->GetVarPar(), from, to, 0, 0);
            ASSERT_EQ(context.GetExtractResult(), Satzkontext::ExtractResult::kOk);
            context.harmonien.RemoveAll();
            for (int t = from; t < to; t += kQuarter) {
                Harmonie h;
                h.zeit = t;
                h.function_type = CFunktionStandard::kTonic;
                const int rowKey = StandingIn(*copy, t, t + 1).empty()
                                       ? copy->GetKey().GetIndex()
                                       : StandingIn(*copy, t, t + 1).back().key;
                const bool other =
                    keys == RangeKeys::kOtherKey || (keys == RangeKeys::kModulating && t >= (from + to) / 2);
                h.tonartindex = other ? kOther : rowKey;
                context.harmonien.Add(h);
            }
            // What "Harmonize" leaves: the write-back, the repaint, the surplus symbols trimmed.
            auto harmonise = [this](CVarnelDoc& score, const std::function<void()>& writeBack) {
                writeBack();
                layouter_.LayoutScore(score);
                score.TrimFunktionen(false);
                layouter_.LayoutScore(score);
            };
            auto reference = std::make_unique<CVarnelDoc>();
            reference->CopyFrom(*copy);
            harmonise(*copy, [&context, from, to] { context.ReplaceFunktionen(from, to); });

            // A row with fewer symbols than columns (this test pass, unlike the program's, does not fill
            // it) puts the written symbols where the row's order takes them: only the comparison with a
            // pass in between applies.
            const bool everyColumnHasASymbol = reference->GetFunktionCount() >= kLength / kQuarter;
            if (everyColumnHasASymbol) {
                ExpectAroundKept(*copy, from, to, before, after);
            }
            // Where the keys before and after the range agree, a layout pass between the removal and the
            // writing moves nothing either: the result is the same.
            const bool sameKeysAround =
                before.empty() || after.empty() || before.back().key == after.front().key;
            if (sameKeysAround) {
                Satzkontext again(reference.get(), reference->GetKompPar(), reference->GetVarPar(), from, to,
                                  0, 0);
                again.harmonien.RemoveAll();
                for (int j = 0; j < context.harmonien.GetCount(); ++j) {
                    again.harmonien.Add(context.harmonien[j]);
                }
                harmonise(*reference, [&again, from, to] {
                    again.RemoveFunktionen(from, to);
                    again.WriteFunktionen(from, to);
                });
                EXPECT_EQ(StandingIn(*copy, INT_MIN, INT_MAX), StandingIn(*reference, INT_MIN, INT_MAX));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SymbolSpanTest, ::testing::ValuesIn(kRows),
                         [](const auto& rowCase) { return std::string(rowCase.param.name); });

} // namespace
