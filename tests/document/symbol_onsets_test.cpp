// Harmony symbols across the document's commands that add or remove onsets by themselves (re-barring
// splits and merges rests): every symbol stays at its onset time, a new onset gets an empty symbol, an
// onset that goes takes only its own symbols, and one Undo gives the score back.
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/document/MarkedScore.h"
#include "tests/document/ScoreEditFixture.h"
#include "tests/document/SymbolColumns.h"
#include "tests/document/UndoneState.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class SymbolOnsetsTest : public ScoreEditTest {
protected:
    /// The chords of the score as the window shows them (ChordList), with their keys when asked.
    std::string Chords(bool withKeys = false) {
        LayOutLikeTheWindow(*doc, layouter_);
        return ChordList(*doc, withKeys);
    }
};

// The chorale in 4/4 drawn again in 3/4 and back: the bar line at quarter 6 cuts the soprano's half rest,
// and the new onset there gets an empty symbol, every other symbol staying under its chord; back in 4/4 the
// two rests are one again and the row is as it was. One Undo gives each score back.
TEST_F(SymbolOnsetsTest, ReBarringKeepsEverySymbolUnderItsChord) {
    WriteChoraleWithAHalfRest(*doc);
    ASSERT_EQ(Chords(), kChoraleChords);
    const std::string before = UndoneState(*doc);

    doc->SetTimeSignature(3, 4);
    const std::string beforeThreeFour = UndoneState(*doc);
    doc->MakeRegularBarLines(doc->GetBarLength48(), 0);
    EXPECT_EQ(Chords(), "0:C 1:F 2:G 3:C 4:F 5:G 6:(empty) 7:C 8:Am 9:C 10:G 12:G 15:C");
    EXPECT_EQ(doc->GetFunktionCount(), 13);
    const std::string threeFour = UndoneState(*doc);

    doc->SetTimeSignature(4, 4);
    doc->MakeRegularBarLines(doc->GetBarLength48(), 0);
    EXPECT_EQ(Chords(), kChoraleChords);
    EXPECT_EQ(doc->GetFunktionCount(), 12) << "no symbol left over past the last onset";

    doc->Undo();
    EXPECT_EQ(Chords(), "0:C 1:F 2:G 3:C 4:F 5:G 6:(empty) 7:C 8:Am 9:C 10:G 12:G 15:C");
    doc->Undo();
    EXPECT_EQ(StateDifference(UndoneState(*doc), threeFour), "") << "Undo gives the 3/4 score back";
    doc->Undo();
    EXPECT_EQ(StateDifference(UndoneState(*doc), beforeThreeFour), "")
        << "and the score before its bar lines";
    EXPECT_EQ(Chords(), kChoraleChords);
    doc->Undo();
    EXPECT_EQ(StateDifference(UndoneState(*doc), before), "") << "and the 4/4 score";
}

/// Symbols for the cases below, in C major unless given another key.
std::unique_ptr<CAbstractFunktion> Chord(int root, const Tonart& key = Tonart()) {
    auto symbol = std::make_unique<CFunktionJazz>();
    symbol->jazz_base = static_cast<int8_t>(root);
    symbol->key = key;
    return symbol;
}

std::unique_ptr<CAbstractFunktion> Empty(const Tonart& key = Tonart()) {
    return Chord(0, key);
}

// Small scores whose re-barring in 4/4 cuts or merges a rest of the soprano where no other voice has an
// onset: the lower voices hold a note through each run of the soprano's rests. The row by onset, each
// symbol's key after "@" where it is not C major.
TEST_F(SymbolOnsetsTest, ACutGivesItsOnsetAnEmptySymbolAndAMergeTakesOnlyItsOwn) {
    const Tonart g(1, false);
    struct Case {
        const char* name;
        std::vector<int> soprano; ///< element lengths, a rest negative
        std::function<void(CVarnelDoc&)> symbols;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"a cut after a key pair: the new onset's empty symbol is in the pair's new key",
         {24, -48, 24},
         [g](CVarnelDoc& d) {
             d.AppendFunktion(Chord(1));
             d.AppendFunktion(Chord(1));
             d.AppendFunktion(Chord(5, g));
             d.AppendFunktion(Chord(1, g));
         },
         "0:C 2:C/D@G 6:G@G",
         "0:C 2:C/D@G 4:(empty)@G 6:G@G"},
        {"a merge of a rest with a chord over it: only that chord goes",
         {24, -12, -12, 24},
         [](CVarnelDoc& d) {
             d.AppendFunktion(Chord(1));
             d.AppendFunktion(Chord(4));
             d.AppendFunktion(Chord(5));
             d.AppendFunktion(Chord(1));
         },
         "0:C 2:F 3:G 4:C",
         "0:C 2:F 4:C"},
        {"a merge of a rest under a key pair: the key changes at the next onset instead",
         {24, -12, -12, 24},
         [g](CVarnelDoc& d) {
             d.AppendFunktion(Chord(1));
             d.AppendFunktion(Chord(4));
             d.AppendFunktion(Empty());
             d.AppendFunktion(Chord(5, g));
             d.AppendFunktion(Chord(1, g));
         },
         "0:C 2:F 3:(empty)/D@G 4:G@G",
         "0:C 2:F 4:(empty)/G@G"},
        {"symbols past the last onset stay there",
         {24, -48, 24},
         [](CVarnelDoc& d) {
             for (const int root : {1, 4, 5, 2, 6}) {
                 d.AppendFunktion(Chord(root));
             }
         },
         "0:C 2:F 6:G +2",
         "0:C 2:F 4:(empty) 6:G +2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        doc->SetBusy(true);
        for (const int element : c.soprano) {
            doc->AppendNotePause(0, CNotePause(element < 0 ? CNotePause::kRest : 0, 0, element < 0 ? 0 : 14,
                                               std::abs(element), false, 0));
        }
        for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
            for (std::size_t k = 0; k < c.soprano.size(); ++k) {
                int held = std::abs(c.soprano[k]);
                while (c.soprano[k] < 0 && k + 1 < c.soprano.size() && c.soprano[k + 1] < 0) {
                    held -= c.soprano[++k];
                }
                doc->AppendNotePause(v, CNotePause(0, 0, 10, held, false, 0));
            }
        }
        c.symbols(*doc);
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        ASSERT_EQ(Chords(true), c.before);
        const std::string before = UndoneState(*doc);

        doc->MakeRegularBarLines(48, 0);
        EXPECT_EQ(Chords(true), c.after);
        doc->Undo();
        Chords();
        EXPECT_EQ(StateDifference(UndoneState(*doc), before), "") << "undone";
    }
}

/// Appends a symbol in `key` to the row: mostly a chord of one of the three stored kinds, now and then
/// an empty one.
void AppendRandomSymbol(CVarnelDoc& doc, MarkedScore& score, const Tonart& key) {
    std::unique_ptr<CAbstractFunktion> symbol;
    switch (score.Pick(0, 9)) {
    case 0:
    case 1:
    case 2:
        symbol = std::make_unique<CFunktionJazz>();
        break;
    case 3:
    case 4:
    case 5:
    case 6: {
        auto jazz = std::make_unique<CFunktionJazz>();
        jazz->jazz_base = static_cast<int8_t>(score.Pick(1, 7));
        jazz->jazz_info1 = score.Pick(0, 2) == 0 ? "m7" : "";
        symbol = std::move(jazz);
        break;
    }
    case 7:
    case 8: {
        auto standard = std::make_unique<CFunktionStandard>();
        standard->function_type = static_cast<int8_t>(score.Pick(1, 6));
        symbol = std::move(standard);
        break;
    }
    default: {
        auto figured = std::make_unique<CFunktionGeneralbass>();
        figured->bass_isakkord = 1;
        symbol = std::move(figured);
        break;
    }
    }
    symbol->key = key;
    doc.AppendFunktion(std::move(symbol));
}

/// The harmony of a seeded score: one symbol on each onset (now and then a key pair, rarely three keys on
/// one onset), and sometimes a symbol or two past the last onset.
void Harmonise(CVarnelDoc& doc, MarkedScore& score) {
    Tonart key = doc.GetKey();
    for (std::size_t onset = OnsetTimes(doc).size(); onset > 0; --onset) {
        const int roll = score.Pick(0, 39);
        const int keys = roll == 0 ? 3 : (roll < 6 ? 2 : 1);
        for (int k = 0; k < keys; ++k) {
            while (k > 0) {
                const Tonart next(score.Pick(-5, 5), score.Pick(0, 1) == 1);
                if (next != key) {
                    key = next;
                    break;
                }
            }
            AppendRandomSymbol(doc, score, key);
        }
    }
    for (int surplus = score.Pick(0, 3) == 0 ? score.Pick(1, 2) : 0; surplus > 0; --surplus) {
        AppendRandomSymbol(doc, score, key);
    }
}

/// The seeds of the invariant below: each takes some 150 ms under the sanitizers.
constexpr unsigned kSeeds = 24;

class SymbolInvariantTest : public SymbolOnsetsTest {
protected:
    MarkedScore NewHarmonisedScore(unsigned seed) { return NewScore(seed, Harmonise); }

    /// The rule of the commands that add or remove onsets and mean to keep the harmonies: every symbol
    /// of an onset that still is one stands there as it was (where an onset that went had a key pair,
    /// the next onset takes the key change over: an empty symbol in the key before it comes first); a new
    /// onset has one empty symbol in the key in force there, or none past the end of the row; the row
    /// leaves no onset without a symbol before its end, and its symbols past the last onset stay.
    std::function<void(const std::string&)> KeepsEverySymbolAtItsOnset() {
        const SymbolColumns was = ReadSymbolColumns(*doc);
        const std::vector<int> onsets = OnsetTimes(*doc);
        const std::set<int> wasOnset(onsets.begin(), onsets.end());
        return [this, was, wasOnset](const std::string& name) {
            layouter_.LayoutScore(*doc);
            const SymbolColumns now = ReadSymbolColumns(*doc);
            EXPECT_EQ(now.pastTheEnd, was.pastTheEnd) << name << ": the symbols past the last onset";
            const ColumnSymbol* before = nullptr;
            int gap = -1;
            for (const int onset : OnsetTimes(*doc)) {
                const std::string at = name + ": at " + std::to_string(onset);
                const auto column = now.byOnset.find(onset);
                if (column == now.byOnset.end()) {
                    gap = gap < 0 ? onset : gap;
                    continue;
                }
                EXPECT_LT(gap, 0) << at << ": the onset " << gap << " before it has no symbol";
                std::vector<ColumnSymbol> symbols = column->second;
                const auto kept = was.byOnset.find(onset);
                if (wasOnset.contains(onset) && kept != was.byOnset.end()) {
                    if (symbols.size() == kept->second.size() + 1 && before != nullptr && symbols[0].empty &&
                        symbols[0].key == before->key && symbols[0].key != kept->second[0].key) {
                        symbols.erase(symbols.begin());
                    }
                    EXPECT_TRUE(symbols == kept->second) << at << ": the symbols there before";
                } else {
                    EXPECT_FALSE(wasOnset.contains(onset)) << at << ": an onset without a symbol got one";
                    ASSERT_NE(before, nullptr) << at;
                    EXPECT_EQ(symbols.size(), 1U) << at << ": a new onset";
                    EXPECT_TRUE(symbols[0].empty) << at << ": a new onset";
                    EXPECT_EQ(symbols[0].key, before->key) << at << ": a new onset";
                }
                before = &column->second.back();
            }
            EXPECT_TRUE(gap < 0 || now.pastTheEnd.empty())
                << name << ": the onset " << gap << " has no symbol";
        };
    }

    /// The rule of the commands that change no onset: every symbol stays at its onset (the key change
    /// moves the symbols' keys and rewrites their spelling).
    std::function<void(const std::string&)> KeepsEverySymbolInItsPlace() {
        const std::vector<int> was = SymbolTimes();
        return [this, was](const std::string& name) {
            layouter_.LayoutScore(*doc);
            EXPECT_EQ(SymbolTimes(), was) << name;
        };
    }

    /// The onset of every symbol of the row by the last layout pass.
    std::vector<int> SymbolTimes() const {
        std::vector<int> times;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            times.push_back(SymbolOnsetOf(*doc, n));
        }
        return times;
    }
};

// Every command that adds or removes onsets by itself keeps the harmony symbols at their onset times, over
// seeded harmonised scores in several metres with upbeats (rests and notes across every new bar line, runs
// of rests, triplets, placeholders, key pairs, empty symbols, symbols past the last onset): re-barring
// ("Reset Barlines" with the score's upbeat or another one, a new time signature), the rests of one voice
// split and merged alone. The key change (with and without transposing the notes) and the spacing pass
// keep every symbol where it was. One Undo per snapshot taken gives the score back exactly.
TEST_F(SymbolInvariantTest, EveryCommandKeepsTheSymbolsAtTheirOnsets) {
    for (unsigned seed = 0; seed < kSeeds && !HasFailure(); ++seed) {
        const std::string of = " (seed " + std::to_string(seed) + ")";
        MarkedScore score = NewHarmonisedScore(seed);
        const int upbeat = score.Pick(0, 1) == 0 ? score.upbeat : 3 * score.Pick(0, 31);
        Check(
            "Reset Barlines" + of, [&] { doc->MakeRegularBarLines(doc->GetBarLength48(), upbeat); },
            KeepsEverySymbolAtItsOnset());

        score = NewHarmonisedScore(seed);
        Check(
            "time signature" + of,
            [&] {
                const int newUpbeat = score.PickMetre(*doc);
                doc->MakeRegularBarLines(doc->GetBarLength48(), newUpbeat);
            },
            KeepsEverySymbolAtItsOnset());

        score = NewHarmonisedScore(seed);
        const int v = score.Pick(0, CVarnelDoc::kVoiceCount - 1);
        Check(
            "rests of one voice" + of,
            [&] {
                // As a compound command calls it: one snapshot, then busy.
                doc->PushUndo(CVarnelDoc::kUndoBarline);
                doc->SetBusy(true);
                doc->SplitRestsAtBarLines(v);
                doc->SetBusy(false);
            },
            KeepsEverySymbolAtItsOnset());

        score = NewHarmonisedScore(seed);
        const Tonart key(score.Pick(-7, 7), score.Pick(0, 1) == 1);
        const int direction = score.Pick(-1, 1);
        Check(
            "key" + of, [&] { doc->ChangeKey(key, direction); }, KeepsEverySymbolInItsPlace());

        score = NewHarmonisedScore(seed);
        Check(
            "spacing" + of, [&] { doc->AutoSpaces(nullptr); }, KeepsEverySymbolInItsPlace());
    }
}

} // namespace
