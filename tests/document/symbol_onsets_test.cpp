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

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iterator>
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

/// Symbols for the cases below, in C major unless given another key; root degree 0 makes an empty one.
std::unique_ptr<CAbstractFunktion> Chord(int root, const Tonart& key = Tonart()) {
    auto symbol = std::make_unique<CFunktionJazz>();
    symbol->jazz_base = static_cast<int8_t>(root);
    symbol->key = key;
    return symbol;
}

// Small scores whose re-barring in 4/4 cuts or merges a rest of the soprano where no other voice has an
// onset: the lower voices hold a note through each run of the soprano's rests. The row by onset, each
// symbol's key after "@" where it is not C major.
TEST_F(SymbolOnsetsTest, ACutGivesItsOnsetAnEmptySymbolAndAMergeTakesOnlyItsOwn) {
    const Tonart g(1, false);
    struct Case {
        const char* name;
        std::vector<int> soprano;                    ///< element lengths, a rest negative
        std::vector<std::pair<int, Tonart>> symbols; ///< root degree and key of each, 0 empty
        const char* before;
        const char* after;
        int bar = 48; ///< the bar length of the re-barring
    };
    const Case cases[] = {
        {"a cut after a key pair: the new onset's empty symbol is in the pair's new key",
         {24, -48, 24},
         {{1, {}}, {1, {}}, {5, g}, {1, g}},
         "0:C 2:C/D@G 6:G@G",
         "0:C 2:C/D@G 4:(empty)@G 6:G@G"},
        {"a merge of a rest with a chord over it: only that chord goes",
         {24, -12, -12, 24},
         {{1, {}}, {4, {}}, {5, {}}, {1, {}}},
         "0:C 2:F 3:G 4:C",
         "0:C 2:F 4:C"},
        {"a merge of a rest under a key pair: the key changes at the next onset instead",
         {24, -12, -12, 24},
         {{1, {}}, {4, {}}, {0, {}}, {5, g}, {1, g}},
         "0:C 2:F 3:(empty)/D@G 4:G@G",
         "0:C 2:F 4:(empty)/G@G"},
        {"symbols past the last onset stay there",
         {24, -48, 24},
         {{1, {}}, {4, {}}, {5, {}}, {2, {}}, {6, {}}},
         "0:C 2:F 6:G +2",
         "0:C 2:F 4:(empty) 6:G +2"},
        {"3/4 merges the rest of a key pair and cuts a new onset after it: the new onset takes the key "
         "change",
         {12, -12, -24, 48},
         {{1, {}}, {4, {}}, {0, {}}, {5, g}, {1, g}},
         "0:C 1:F 2:(empty)/D@G 4:G@G",
         "0:C 1:F 3:(empty)/(empty)@G 4:G@G",
         36},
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
        for (const auto& [root, key] : c.symbols) {
            doc->AppendFunktion(Chord(root, key));
        }
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        ASSERT_EQ(Chords(true), c.before);
        const std::string before = UndoneState(*doc);

        doc->MakeRegularBarLines(c.bar, 0);
        EXPECT_EQ(Chords(true), c.after);
        doc->Undo();
        Chords();
        EXPECT_EQ(StateDifference(UndoneState(*doc), before), "") << "undone";
    }
}

/// Writes voice v anew from element lengths, a rest negative (busy: no undo step).
void WriteVoice(CVarnelDoc& doc, int v, const std::vector<int>& lengths) {
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    doc.ClearVoice(v);
    for (const int length : lengths) {
        doc.AppendNotePause(v, CNotePause(length < 0 ? CNotePause::kRest : 0, 0, length < 0 ? 0 : 12 - 2 * v,
                                          std::abs(length), false, 0));
    }
    doc.SetBusy(wasBusy);
}

// A compose command that rewrites the notes of a range and means to keep the harmonies (doubling a
// voice, passing notes, a variation not harmonised again) over small scores whose lower voices hold one
// note while the soprano's onsets come and go: where the onset of a key change goes, the change goes with
// its harmony to the onset that takes it, or to the next onset, and every other symbol, outside the range
// above all, stays at its onset in its key.
TEST_F(SymbolOnsetsTest, ARewriteMovesAKeyChangeWithItsHarmonyAndNoOtherSymbol) {
    const Tonart g(1, false);
    const Tonart d(2, false);
    struct Case {
        const char* name;
        std::vector<int> before; ///< the soprano's element lengths before, a rest negative
        std::vector<int> after;  ///< and after the rewrite
        int from;
        int to;
        std::vector<std::pair<int, Tonart>> symbols; ///< root degree and key of each, 0 empty
        const char* was;
        const char* now;
    };
    const Case cases[] = {
        {"two quarters merged: the key pair's harmony replaces the chord before with its key change",
         {12, 12, 12, 12, 12, 12},
         {12, 24, 12, 12, 12},
         0,
         48,
         {{1, {}}, {4, {}}, {0, {}}, {2, g}, {5, g}, {1, g}, {4, g}},
         "0:C 1:F 2:(empty)/A@G 3:D@G 4:G@G 5:C@G",
         "0:C 1:(empty)/A@G 3:D@G 4:G@G 5:C@G"},
        {"a key pair's harmony after a key pair replaces that whole pair",
         {12, 12, 12, 12},
         {12, 24, 12},
         0,
         36,
         {{1, {}}, {0, {}}, {4, g}, {0, g}, {5, d}, {1, d}},
         "0:C 1:(empty)/C@G 2:(empty)@G/A@D 3:D@D",
         "0:C 1:(empty)/A@D 3:D@D"},
        {"a key pair without a harmony merged away at the range's end: the next onset takes the key change",
         {12, 12, 12, 12},
         {12, 24, 12},
         0,
         36,
         {{1, {}}, {4, {}}, {0, {}}, {0, g}, {5, g}},
         "0:C 1:F 2:(empty)/(empty)@G 3:D@G",
         "0:C 1:F 3:(empty)/D@G"},
        {"a key pair whose onset goes before any onset of the range: the next new onset takes its harmony",
         {24, 24, 24},
         {36, 12, 24},
         24,
         72,
         {{1, {}}, {0, {}}, {2, g}, {5, g}},
         "0:C 2:(empty)/A@G 4:D@G",
         "0:C 3:(empty)/A@G 4:D@G"},
        {"a new onset after a key pair is in the pair's new key",
         {24, 24, 24},
         {24, 12, 12, 24},
         0,
         72,
         {{1, {}}, {0, {}}, {2, g}, {5, g}},
         "0:C 2:(empty)/A@G 4:D@G",
         "0:C 2:(empty)/A@G 3:(empty)@G 4:D@G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        int length = 0;
        for (const int element : c.before) {
            length += std::abs(element);
        }
        WriteVoice(*doc, 0, c.before);
        for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
            WriteVoice(*doc, v, {length});
        }
        doc->SetBusy(true);
        for (const auto& [root, key] : c.symbols) {
            doc->AppendFunktion(Chord(root, key));
        }
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        ASSERT_EQ(Chords(true), c.was);
        const std::string before = UndoneState(*doc);

        // As a compose command writes its range back: one snapshot, then busy.
        doc->PushUndo(CVarnelDoc::kUndoDuplicateVoice);
        doc->SetBusy(true);
        const CVarnelDoc::SymbolOnsets kept = doc->GetSymbolOnsets(c.from, c.to);
        WriteVoice(*doc, 0, c.after);
        doc->FitFunktionenToOnsets(kept, c.from, c.to, CVarnelDoc::GoneOnset::kHarmonyTakesOnsetBefore);
        doc->SetBusy(false);
        EXPECT_EQ(Chords(true), c.now);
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

/// The onsets at which only rests begin.
std::set<int> OnsetsOfRests(const CVarnelDoc& doc) {
    std::set<int> rests;
    std::set<int> notes;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        int time = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            if (e.length > 0) {
                (e.IsRest() ? rests : notes).insert(time);
                time += e.length;
            }
        }
    }
    std::erase_if(rests, [&notes](int t) { return notes.contains(t); });
    return rests;
}

/// The harmony of a seeded score: one symbol on each onset (now and then a key pair, rarely three keys on
/// one onset; `keyPairs` in 40 onsets hold a key change, `keyPairsOnRests` in 40 of those only rests
/// begin), and sometimes a symbol or two past the last onset.
void Harmonise(CVarnelDoc& doc, MarkedScore& score, int keyPairs = 5, int keyPairsOnRests = 5) {
    Tonart key = doc.GetKey();
    const std::set<int> rests = OnsetsOfRests(doc);
    for (const int onset : OnsetTimes(doc)) {
        const int roll = score.Pick(0, 39);
        const int keys =
            roll == 0 ? 3 : (roll <= (rests.contains(onset) ? keyPairsOnRests : keyPairs) ? 2 : 1);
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

/// The empty symbols a column begins with only hold the keys it changes from: the column as it was, or,
/// where the key before it changed, the column from its first harmony on (its last key where it holds
/// none) led by one empty symbol in the key before it where that differs.
bool KeptAfter(const std::vector<ColumnSymbol>& now, const std::vector<ColumnSymbol>& was,
               const ColumnSymbol* before) {
    if (now == was) {
        return true;
    }
    const auto harmony = [](const std::vector<ColumnSymbol>& column) {
        return std::find_if(column.begin(), column.end(), [](const ColumnSymbol& s) { return !s.empty; });
    };
    const auto nowHarmony = harmony(now);
    const auto wasHarmony = harmony(was);
    const bool same =
        std::equal(nowHarmony, now.end(), wasHarmony, was.end()) && now.back().key == was.back().key;
    const auto leading =
        nowHarmony == now.end() ? now.size() - 1 : static_cast<std::size_t>(nowHarmony - now.begin());
    return same && before != nullptr && leading <= 1 && (leading == 0 || now[0].key == before->key) &&
           (now.size() < 2 || now[0].key != now[1].key);
}

class SymbolInvariantTest : public SymbolOnsetsTest {
protected:
    MarkedScore NewHarmonisedScore(unsigned seed) {
        return NewScore(seed, [](CVarnelDoc& d, MarkedScore& score) { Harmonise(d, score); });
    }

    /// The rule of the commands that add or remove onsets and mean to keep the harmonies: every symbol
    /// of an onset that still is one stands there as it was (where an onset that went had a key pair,
    /// the next onset takes the key change over: an empty symbol in the key before it comes first); a new
    /// onset has one empty symbol in the key that was in force at its time, or none past the end of the
    /// row (where a key change went with an onset before it, an empty symbol in the key before it comes
    /// first); the row leaves no onset without a symbol before its end, and its symbols past the last
    /// onset stay.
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
                    EXPECT_TRUE(KeptAfter(symbols, kept->second, before))
                        << at << ": the symbols there before";
                } else {
                    EXPECT_FALSE(wasOnset.contains(onset)) << at << ": an onset without a symbol got one";
                    ASSERT_NE(before, nullptr) << at;
                    const auto inForce = std::prev(was.byOnset.upper_bound(onset));
                    const int key = inForce->second.back().key;
                    if (symbols.size() == 2 && symbols[0].empty && symbols[0].key == before->key &&
                        key != before->key) {
                        symbols.erase(symbols.begin());
                    }
                    EXPECT_EQ(symbols.size(), 1U) << at << ": a new onset";
                    EXPECT_TRUE(symbols[0].empty) << at << ": a new onset";
                    EXPECT_EQ(symbols[0].key, key) << at << ": a new onset, in the key in force at its time";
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

// Re-barrings into every metre of seeded scores whose key changes stand above all on onsets that only
// rests begin, which the re-barring merges away and cuts anew: the key in force at every onset stays what
// it was, a new onset after a key change that went takes the change over, and no symbol goes past the last
// onset.
TEST_F(SymbolInvariantTest, ReBarringIntoEveryMetreKeepsTheKeyInForceAtEveryOnset) {
    static constexpr int kMetres[][2] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {2, 2}, {3, 8}, {5, 4}, {12, 8}};
    constexpr unsigned kMetreSeeds = 10;
    const auto modulated = [](CVarnelDoc& d, MarkedScore& s) { Harmonise(d, s, 3, 24); };
    for (unsigned seed = 0; seed < kMetreSeeds && !HasFailure(); ++seed) {
        for (const auto& metre : kMetres) {
            MarkedScore score = NewScore(seed, modulated);
            const std::string name = std::to_string(metre[0]) + "/" + std::to_string(metre[1]) + " (seed " +
                                     std::to_string(seed) + ")";
            Check(
                name,
                [&] {
                    doc->SetTimeSignature(metre[0], metre[1]);
                    doc->MakeRegularBarLines(doc->GetBarLength48(),
                                             3 * score.Pick(0, doc->GetBarLength48() / 3 - 1));
                },
                KeepsEverySymbolAtItsOnset());
        }
    }
}

/// The symbols of a column from its first harmony on: the empty symbols before it only hold the key the
/// column changes from.
std::vector<ColumnSymbol> FromHarmony(std::vector<ColumnSymbol> column) {
    while (!column.empty() && column.front().empty) {
        column.erase(column.begin());
    }
    return column;
}

/// True when `now` is `was`, or one of them is the other after an empty symbol that only holds the key
/// before a key change there.
bool SameBut(const std::vector<ColumnSymbol>& now, const std::vector<ColumnSymbol>& was) {
    const auto withPivot = [](const std::vector<ColumnSymbol>& longer,
                              const std::vector<ColumnSymbol>& shorter) {
        return longer.size() == shorter.size() + 1 && longer[0].empty && longer[0].key != longer[1].key &&
               std::equal(shorter.begin(), shorter.end(), longer.begin() + 1);
    };
    return now == was || withPivot(now, was) || withPivot(was, now);
}

/// A rewrite of the notes of voice v inside [from, to), as a compose command makes one: some elements
/// wholly inside merged with the next one, some split in two; the elements across the range's ends and
/// triplets stay.
std::vector<int> RewrittenVoice(const CVarnelDoc& doc, MarkedScore& score, int v, int from, int to) {
    std::vector<int> lengths;
    std::vector<bool> free;
    int t = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.length <= 0) {
            continue;
        }
        lengths.push_back(e.IsRest() ? -e.length : e.length);
        free.push_back(e.triplet == 0 && t >= from && t + e.length <= to);
        t += e.length;
    }
    std::vector<int> rewritten;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const int length = std::abs(lengths[k]);
        if (free[k] && k + 1 < lengths.size() && free[k + 1] && length + std::abs(lengths[k + 1]) <= 72 &&
            score.Pick(0, 2) == 0) {
            rewritten.push_back(length + std::abs(lengths[k + 1]));
            ++k;
        } else if (free[k] && length >= 6 && length % 3 == 0 && score.Pick(0, 4) == 0) {
            const int part = 3 * score.Pick(1, length / 3 - 1);
            rewritten.push_back(part);
            rewritten.push_back(length - part);
        } else {
            rewritten.push_back(lengths[k]);
        }
    }
    return rewritten;
}

class SymbolRewriteTest : public SymbolInvariantTest {
protected:
    /// The rule of a compose command that rewrites the notes of [from, to) and keeps the harmonies: every
    /// onset outside the range keeps its symbols and its key (the first one after the range may gain or
    /// lose the empty symbol before a key change there); inside, an onset that stays shows its own
    /// symbols or the harmony of an onset after it that went, before the next onset that stays; a new
    /// onset shows an empty symbol in the key in force there before, or the harmony of an onset before it
    /// in the range that went; no onset before the row's end is without a symbol, and the symbols past
    /// the last onset stay.
    std::function<void(const std::string&)> KeepsTheHarmoniesOutside(int from, int to) {
        layouter_.LayoutScore(*doc);
        const SymbolColumns was = ReadSymbolColumns(*doc);
        return [this, was, from, to](const std::string& name) {
            layouter_.LayoutScore(*doc);
            const SymbolColumns now = ReadSymbolColumns(*doc);
            EXPECT_EQ(now.pastTheEnd, was.pastTheEnd) << name << ": the symbols past the last onset";
            // The key in force before at time t, and the columns of the onsets that went.
            const auto keyAt = [&was](int t) {
                auto column = was.byOnset.upper_bound(t);
                return column == was.byOnset.begin() ? -1 : std::prev(column)->second.back().key;
            };
            const std::vector<int> onsets = OnsetTimes(*doc);
            const std::set<int> isOnset(onsets.begin(), onsets.end());
            const auto goneBetween = [&](int low, int high, const std::vector<ColumnSymbol>& harmony) {
                for (auto column = was.byOnset.lower_bound(low);
                     column != was.byOnset.end() && column->first < high; ++column) {
                    if (!isOnset.contains(column->first) && !harmony.empty() &&
                        FromHarmony(column->second) == harmony) {
                        return true;
                    }
                }
                return false;
            };
            int gap = -1;
            bool firstAfter = true;
            for (std::size_t k = 0; k < onsets.size(); ++k) {
                const int onset = onsets[k];
                const std::string at = name + ": at " + std::to_string(onset);
                const auto column = now.byOnset.find(onset);
                if (column == now.byOnset.end()) {
                    gap = gap < 0 ? onset : gap;
                    continue;
                }
                EXPECT_LT(gap, 0) << at << ": the onset " << gap << " before it has no symbol";
                const std::vector<ColumnSymbol>& symbols = column->second;
                const auto old = was.byOnset.find(onset);
                if (onset < from) {
                    EXPECT_TRUE(old != was.byOnset.end() && symbols == old->second)
                        << at << ": before the range";
                } else if (onset >= to) {
                    EXPECT_TRUE(old != was.byOnset.end() &&
                                (symbols == old->second || (firstAfter && SameBut(symbols, old->second))))
                        << at << ": after the range";
                    firstAfter = false;
                } else if (old != was.byOnset.end()) {
                    const int next = k + 1 < onsets.size() ? onsets[k + 1] : INT_MAX;
                    EXPECT_TRUE(SameBut(symbols, old->second) ||
                                goneBetween(onset + 1, std::min(next, to), FromHarmony(symbols)))
                        << at << ": an onset that stays";
                } else {
                    const bool empty = FromHarmony(symbols).empty() && symbols.back().key == keyAt(onset);
                    EXPECT_TRUE(empty || goneBetween(from, onset, FromHarmony(symbols)))
                        << at << ": a new onset";
                }
            }
            EXPECT_TRUE(gap < 0 || now.pastTheEnd.empty())
                << name << ": the onset " << gap << " has no symbol";
        };
    }
};

// Seeded harmonised scores, many of whose key changes stand on onsets that one voice alone starts, and
// rewrites of one voice's notes inside a range between two onsets, as the compose commands that keep the
// harmonies make them: merges that take onsets away (above all the onset of a key change) and splits that
// add new ones. Nothing outside the range moves, and one Undo gives the score back.
TEST_F(SymbolRewriteTest, ARewriteChangesNoSymbolOutsideItsRange) {
    constexpr unsigned kRewriteSeeds = 40;
    for (unsigned seed = 0; seed < kRewriteSeeds && !HasFailure(); ++seed) {
        MarkedScore score = NewScore(seed, [](CVarnelDoc& d, MarkedScore& s) { Harmonise(d, s, 16); });
        const std::vector<int> onsets = OnsetTimes(*doc);
        if (onsets.size() < 3) {
            continue;
        }
        for (int round = 0; round < 3; ++round) {
            if (round > 0) {
                NewScore(seed, [](CVarnelDoc& d, MarkedScore& s) { Harmonise(d, s, 16); });
            }
            const int a = score.Pick(0, static_cast<int>(onsets.size()) - 2);
            const int b = score.Pick(a + 1, static_cast<int>(onsets.size()));
            const int from = onsets[static_cast<std::size_t>(a)];
            const int to =
                b < static_cast<int>(onsets.size()) ? onsets[static_cast<std::size_t>(b)] : INT_MAX;
            const int v = score.Pick(0, CVarnelDoc::kVoiceCount - 1);
            const std::vector<int> rewritten = RewrittenVoice(*doc, score, v, from, to);
            Check(
                "a rewrite of voice " + std::to_string(v) + " in [" + std::to_string(from) + ", " +
                    std::to_string(to) + ") (seed " + std::to_string(seed) + ")",
                [&] {
                    doc->PushUndo(CVarnelDoc::kUndoDuplicateVoice);
                    doc->SetBusy(true);
                    const CVarnelDoc::SymbolOnsets kept = doc->GetSymbolOnsets(from, to);
                    WriteVoice(*doc, v, rewritten);
                    doc->FitFunktionenToOnsets(kept, from, to,
                                               CVarnelDoc::GoneOnset::kHarmonyTakesOnsetBefore);
                    doc->SetBusy(false);
                },
                KeepsTheHarmoniesOutside(from, to));
        }
    }
}

// The chord dialog's key change over seeded harmonised scores, on the first symbol of a seeded column:
// the key in force there again (the change after it goes), the key a later change leads to, or another
// key. The symbols from that column on to the next key change are emptied into the chosen key, and
// nothing moves: every onset keeps a column, the symbols after the stretch keep their onsets, harmonies
// and keys, and those past the last onset stay there.
TEST_F(SymbolInvariantTest, AKeyChangeFromTheChordDialogMovesNoSymbol) {
    constexpr unsigned kKeySeeds = 40;
    for (unsigned seed = 0; seed < kKeySeeds && !HasFailure(); ++seed) {
        MarkedScore score = NewScore(seed, [](CVarnelDoc& d, MarkedScore& s) { Harmonise(d, s, 12); });
        const std::vector<int> onsets = OnsetTimes(*doc);
        const CVarnelDoc::SymbolOnsets all = doc->GetSymbolOnsets(0, INT_MAX);
        if (all.onsets.size() < 2) {
            continue;
        }
        // The dialog stands on the first symbol of a column.
        int first = score.Pick(0, static_cast<int>(all.onsets.size()) - 1);
        while (first > 0 && all.onsets[static_cast<std::size_t>(first) - 1] ==
                                all.onsets[static_cast<std::size_t>(first)]) {
            --first;
        }
        const int at = all.onsets[static_cast<std::size_t>(first)];
        const Tonart current = doc->GetFunktionKey(first);
        Tonart chosen(score.Pick(-5, 5), score.Pick(0, 1) == 1);
        const int choice = score.Pick(0, 2);
        if (choice == 0) {
            chosen = current;
        } else if (choice == 1) {
            // The key of the next key change after the column.
            for (int n = first + 1; n + 1 < doc->GetFunktionCount(); ++n) {
                if (doc->IsModulationAfter(n) && all.onsets[static_cast<std::size_t>(n)] > at) {
                    chosen = doc->GetFunktionKey(n + 1);
                    break;
                }
            }
        }
        layouter_.LayoutScore(*doc);
        const SymbolColumns was = ReadSymbolColumns(*doc);
        // From the first column after `at` that holds another key than the one `first` changes from,
        // nothing changes but an empty first symbol.
        const Tonart changed = doc->GetFunktionKey(
            chosen == current ? first + 1 : first + (doc->IsModulationAfter(first) ? 1 : 0));
        // Choosing the key the stretch is in already changes nothing.
        int untouched = chosen == changed ? -1 : INT_MAX;
        for (const auto& [onset, column] : was.byOnset) {
            if (untouched < 0) {
                break;
            }
            if (onset > at && std::any_of(column.begin(), column.end(), [&](const ColumnSymbol& c) {
                    return c.key != changed.GetIndex();
                })) {
                untouched = onset;
                break;
            }
        }
        Check(
            "key " + std::to_string(chosen.GetIndex()) + " at " + std::to_string(at) + " (seed " +
                std::to_string(seed) + ")",
            [&] {
                if (chosen == current) {
                    doc->RemoveModulationAfter(first);
                } else {
                    doc->SetModulationAt(chosen, current, first + 1);
                }
            },
            [&](const std::string& name) {
                layouter_.LayoutScore(*doc);
                const SymbolColumns now = ReadSymbolColumns(*doc);
                EXPECT_EQ(now.pastTheEnd.size(), was.pastTheEnd.size())
                    << name << ": the symbols past the last onset";
                for (const int onset : onsets) {
                    const std::string where = name + ": at " + std::to_string(onset);
                    EXPECT_EQ(now.byOnset.contains(onset), was.byOnset.contains(onset)) << where;
                    if (!now.byOnset.contains(onset) || !was.byOnset.contains(onset)) {
                        continue;
                    }
                    const std::vector<ColumnSymbol>& a = now.byOnset.at(onset);
                    const std::vector<ColumnSymbol>& b = was.byOnset.at(onset);
                    if (onset < at || onset > untouched) {
                        EXPECT_TRUE(a == b) << where << ": a column outside the change";
                    } else if (onset == untouched) {
                        // Its symbols of the emptied key only held the key before the change.
                        std::vector<ColumnSymbol> kept = b;
                        while (!kept.empty() && kept.front().key == changed.GetIndex()) {
                            kept.erase(kept.begin());
                        }
                        EXPECT_TRUE(FromHarmony(a) == FromHarmony(kept) && a.back().key == b.back().key)
                            << where << ": the column of the next key change: " << ::testing::PrintToString(a)
                            << " instead of " << ::testing::PrintToString(b);
                    }
                }
            });
    }
}

} // namespace
