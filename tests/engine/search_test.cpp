// Tests of the voicing search (enumeration, linking, sorting, path fixing, failure) and of the
// voice-leading examination.
#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "engine/search/Akkordaussetzung.h"
#include "engine/search/Akkordfolge.h"
#include "engine/search/AkkordlisteSearch.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/log/Log.h"
#include "model/options/KompPar.h"
#include "model/ranges/Ambitus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCMajorIndex = 7;
constexpr int kStep = 12; // a quarter note per harmony
const Tonleiter kCMajor{0, 0, 0};

// Function-theory codes of the symbols.
constexpr int kT = 1;
constexpr int kS = 2;
constexpr int kD = 3;

Note N(int degree, int octave, int alteration = 0) {
    return Note{static_cast<int8_t>(degree), static_cast<int8_t>(octave), static_cast<int8_t>(alteration), 0};
}

std::vector<int> Rules(const Akkordbewertung& rating) {
    std::vector<int> rules;
    for (const Stimmfuehrungsfehler& fehler : rating.fehler) {
        rules.push_back(fehler.regel);
    }
    return rules;
}

bool Has(const std::vector<int>& rules, int rule) {
    return std::find(rules.begin(), rules.end(), rule) != rules.end();
}

// A working context built by hand in C major, schema 0: one harmony per quarter, a soprano melody,
// the phrases given. Grids are filled only where a test needs them.
class SearchContext {
public:
    SearchContext() {
        context.tonleiter = kCMajor;
        context.schema = 0;
        context.akkordschema.SetSchema(0).Build(0);
        context.schritt = kStep;
    }

    // Appends a harmony of function `type` (root position, with `addedTone` as interval number) at the
    // next quarter, with the soprano note.
    void AddHarmony(int type, Note soprano, int addedTone = 0) {
        Harmonie symbol;
        symbol.tonartindex = kCMajorIndex;
        symbol.function_type = static_cast<uint8_t>(type);
        symbol.z2 = static_cast<uint8_t>(addedTone);
        symbol.alt1 = 1;
        symbol.alt2 = 1;
        Harmonie harmonie;
        harmonie.zeit = kStep * context.harmonien.GetSize();
        ASSERT_TRUE(harmonie.SetFromFunktion(context.akkordschema, kCMajor, symbol));
        context.harmonien.Add(harmonie);
        Parameter record;
        record.Harmonie = harmonie;
        record.Choralton[0] = soprano;
        context.parameter.Add(record);
    }

    // Phrase starts in harmonies (0 first); the score length closes the list. Sets the section.
    void SetPhrases(const std::vector<int>& starts) {
        const int length = kStep * context.harmonien.GetSize();
        context.phrasen.RemoveAll();
        for (int s : starts) {
            context.phrasen.Add(static_cast<uint32_t>(kStep * s));
        }
        context.phrasen.Add(static_cast<uint32_t>(length));
        context.start = 0;
        context.ende = length;
        context.laenge = length;
    }

    int Length() const { return context.ende; }

    Satzkontext context;
};

// --- enumeration -------------------------------------------------------------------------------------

TEST(VoicingSearch, VoicesSetFollowTheTable) {
    struct Case {
        int voices;
        int melody;
        int narrow;
        VoiceFlags flags;
    };
    const Case cases[] = {
        {4, 2, 0, {true, true, true, true}},     {3, 0, 0, {true, false, true, true}},
        {3, 0, 1, {true, true, false, true}},    {3, 1, 0, {true, true, false, true}},
        {3, 2, 1, {true, false, true, true}},    {2, 0, 1, {true, false, false, true}},
        {2, 1, 0, {false, true, false, true}},   {1, 2, 0, {false, false, true, false}},
        {1, 3, 0, {true, false, false, true}},   {2, 4, 0, {false, false, false, true}},
        {1, 4, 0, {false, false, false, false}}, {7, 4, 1, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectVoicesToSet(c.voices, c.melody, c.narrow), c.flags)
            << c.voices << " voices, melody " << c.melody << ", narrow " << c.narrow;
    }
    EXPECT_EQ(LowestSetVoice({true, true, false, false}), 1);
    EXPECT_EQ(LowestSetVoice({false, false, false, false}), -1);
}

TEST(VoicingSearch, EnumerationPutsSopranoOutermostAndTheBassOnItsTone) {
    SearchContext s;
    s.AddHarmony(kT, N(3, 5));
    Akkordtoene tones;
    tones.SetHarmonie(s.context.harmonien[0], kCMajor);
    TonsatzAmbitus ranges;
    Akkordliste list;
    Enumerate(list, tones, kCMajor, ranges, s.context.parameter[0], 0, SelectVoicesToSet(4, 0, 0), 3);
    ASSERT_GT(list.GetSize(), 1);

    // Every candidate keeps the melody, holds the root in the bass and stays in range; the order is
    // alto outermost of the set voices, lower octaves first, chord tones in order, bass innermost.
    auto key = [](const Akkord& c) {
        return std::vector<int>{c.toene[1].octave, c.toene[1].degree, c.toene[2].octave,
                                c.toene[2].degree, c.toene[3].octave, c.toene[3].degree};
    };
    for (int i = 0; i < list.GetSize(); ++i) {
        const Akkord& c = list[i];
        EXPECT_EQ(c.toene[0], N(3, 5));
        EXPECT_EQ(c.toene[3].degree, 1);
        for (int v = 1; v < 4; ++v) {
            const int pitch = c.toene[static_cast<std::size_t>(v)].GetSemitone(kCMajor);
            EXPECT_GE(pitch, ranges.min_pitch[static_cast<std::size_t>(v)]);
            EXPECT_LE(pitch, ranges.max_pitch[static_cast<std::size_t>(v)]);
        }
        if (i > 0) {
            // Degrees 1, 3, 5 rise with their index, so the tuple order is the enumeration order.
            EXPECT_LT(key(list[i - 1]), key(c)) << i;
        }
    }

    // Two voices with the melody in the soprano: alto and tenor are held rests.
    Akkordliste two;
    Enumerate(two, tones, kCMajor, ranges, s.context.parameter[0], 0, SelectVoicesToSet(2, 0, 0), 3);
    ASSERT_FALSE(two.IsEmpty());
    EXPECT_TRUE(two[0].toene[1].IsRest());
    EXPECT_EQ(two[0].toene[2].held, 1);
}

// --- linking and sorting -----------------------------------------------------------------------------

TEST(VoicingSearch, FindBestPredecessorLinksTheCheapestPathFirstOfEqualTotals) {
    // Predecessors that differ only in their path cost, so the transition is the same for each.
    struct Case {
        const char* name;
        std::vector<float> previousCosts;
        int linked;
    };
    const Case cases[] = {
        {"equal totals go to the first", {7.0f, 7.0f}, 0},
        {"the cheaper second", {7.0f, 5.0f, 5.0f}, 1},
        // Paths beyond a million still link: the candidate may not stay at cost 0 unlinked.
        {"paths above a million", {3.0e6f, 2.0e6f}, 1},
    };
    Akkordschema table;
    table.SetSchema(0).Build(0);
    const Parameter current;
    const Parameter before;
    for (const Case& c : cases) {
        Akkordliste previous;
        for (float cost : c.previousCosts) {
            Akkord q;
            q.toene = {N(5, 4), N(2, 4), N(7, 3), N(5, 2), Note{}};
            q.kosten = cost;
            previous.AddCopy(q);
        }
        Akkord candidate;
        candidate.toene = {N(5, 4), N(3, 4), N(1, 4), N(1, 3), Note{}};
        const float vertical = 3.0f;
        float x = vertical;
        const float result =
            FindBestPredecessor(previous, candidate, x, kCMajor, current, before, table, false, 0);
        const float transition = x - vertical;
        EXPECT_EQ(result, x) << c.name;
        EXPECT_EQ(candidate.vorgaenger, c.linked) << c.name;
        EXPECT_FLOAT_EQ(candidate.kosten,
                        c.previousCosts[static_cast<std::size_t>(c.linked)] + vertical + transition)
            << c.name;
    }
}

TEST(VoicingSearch, LinkingWithTheCutMatchesTheFullScan) {
    // G7 under D5, then C under E5: every voicing of each, the first list rated and sorted as the
    // search leaves it. Linking that stops early along the sorted list must choose what rating every
    // predecessor chooses, and keep exactly the candidates the full scan keeps.
    SearchContext s;
    s.AddHarmony(kD, N(2, 5), 7);
    s.AddHarmony(kT, N(3, 5));
    const TonsatzAmbitus ranges;
    std::array<Akkordtoene, 2> tones;
    std::array<Akkordliste, 2> lists;
    for (std::size_t h = 0; h < 2; ++h) {
        tones[h].SetHarmonie(s.context.harmonien[static_cast<int>(h)], kCMajor);
        Enumerate(lists[h], tones[h], kCMajor, ranges, s.context.parameter[static_cast<int>(h)], 0,
                  SelectVoicesToSet(4, 0, 0), 3);
    }
    for (Akkord& q : lists[0]) {
        q.kosten = q.VerticalCost(kCMajor, tones[0], 0, 0, 4, 0);
    }
    SortByCost(lists[0]);
    const Akkordliste& previous = lists[0];
    ASSERT_GT(previous.GetSize(), 20);
    ASSERT_GT(lists[1].GetSize(), 20);
    const Parameter& before = s.context.parameter[0];
    struct Case {
        int phrasePosition;
        MelodyMove melody;
    };
    const Case cases[] = {{0, {}}, {1, {}}, {-1, {N(5, 5).GetSemitoneInC(), N(3, 5).GetSemitoneInC()}}};
    for (const Case& c : cases) {
        Parameter current = s.context.parameter[1];
        current.Phrasenposition = static_cast<int8_t>(c.phrasePosition);
        const TransitionRater rater(kCMajor, c.phrasePosition, before.Harmonie, s.context.akkordschema, false,
                                    0, c.melody);
        std::vector<TransitionVoices> voices;
        for (const Akkord& q : previous) {
            voices.push_back(rater.Prepare(q, true));
        }
        int kept = 0;
        for (const Akkord& candidate : lists[1]) {
            const float vertical = Akkord(candidate).VerticalCost(kCMajor, tones[1], 0, 0, 4, 0);
            for (const float v : {vertical, 9990.0f, 2.0e6f}) {
                Akkord full = candidate;
                float x = v;
                FindBestPredecessor(previous, full, x, kCMajor, current, before, s.context.akkordschema,
                                    false, 0, c.melody);
                Akkord cut = candidate;
                const bool passes =
                    LinkCheapestPredecessor(previous, voices, true, cut, v, rater, Akkordfolge::kPruneLimit);
                std::ostringstream a;
                std::ostringstream b;
                full.Dump(a, 4);
                full.bewertung.Dump(a);
                cut.Dump(b, 4);
                cut.bewertung.Dump(b);
                ASSERT_EQ(b.str(), a.str()) << "phrase position " << c.phrasePosition << ", vertical " << v;
                ASSERT_EQ(cut.vorgaenger, full.vorgaenger);
                ASSERT_EQ(cut.bewertung.bew_verdeckte_parallelen, full.bewertung.bew_verdeckte_parallelen);
                ASSERT_EQ(cut.bewertung.bew_aufloesung, full.bewertung.bew_aufloesung);
                ASSERT_EQ(passes, x < Akkordfolge::kPruneLimit) << "vertical " << v;
                kept += passes ? 1 : 0;
            }
        }
        // Some candidates pass the limit and some do not, so both answers were compared.
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, 3 * lists[1].GetSize());
    }
}

// The exchange sort done literally on the tags, as the reference.
std::vector<int> ExchangeSorted(const std::vector<float>& costs) {
    std::vector<std::pair<float, int>> items;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        items.emplace_back(costs[i], static_cast<int>(i));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (items[j].first < items[i].first) {
                std::swap(items[i], items[j]);
            }
        }
    }
    std::vector<int> tags;
    for (const auto& item : items) {
        tags.push_back(item.second);
    }
    return tags;
}

TEST(VoicingSearch, ExchangeSortOrdersEqualCostsByItsExchanges) {
    std::vector<float> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(static_cast<float>((i * 7) % 5)); // many ties, long cycles
    }
    struct Case {
        std::vector<float> costs;
        std::vector<int> expected; // tags (original indexes) after sorting
    };
    const Case cases[] = {
        // The exchanges leave the two ones in reverse order.
        {{3.0f, 1.0f, 1.0f, 0.0f}, {3, 2, 1, 0}},
        {{2.0f, 0.0f, 1.0f}, {1, 2, 0}},
        {{1.0f, 1.0f, 1.0f}, {0, 1, 2}},
        {many, ExchangeSorted(many)},
    };
    for (const Case& c : cases) {
        Akkordliste list;
        for (std::size_t i = 0; i < c.costs.size(); ++i) {
            Akkord candidate;
            candidate.kosten = c.costs[i];
            candidate.vorgaenger = static_cast<int>(i);
            candidate.toene[0] = N(static_cast<int>(i % 7) + 1, static_cast<int>(i / 7));
            list.AddCopy(candidate);
        }
        SortByCost(list);
        std::vector<int> tags;
        for (const Akkord& candidate : list) {
            tags.push_back(candidate.vorgaenger);
            const auto i = static_cast<std::size_t>(candidate.vorgaenger);
            EXPECT_EQ(candidate.toene[0], N(static_cast<int>(i % 7) + 1, static_cast<int>(i / 7)))
                << "each candidate moves whole";
        }
        EXPECT_EQ(tags, c.expected) << c.costs.size() << " candidates";
    }
}

TEST(VoicingSearch, PruningKeepsTheWholeListWhenNothingPasses) {
    // With the figured-bass rule on, a chord with fewer than three of its tones is ruled out.
    SearchContext s;
    s.AddHarmony(kT, N(5, 4));
    Akkordtoene tones;
    tones.SetHarmonie(s.context.harmonien[0], kCMajor);
    const Note rest{};
    const std::array<Note, 5> complete = {N(5, 4), N(3, 4), N(1, 4), N(1, 3), rest};
    const std::array<Note, 5> onlyRoot = {N(1, 5), N(1, 4), N(1, 4), N(1, 3), rest};
    const std::array<Note, 5> noFifth = {N(3, 4), N(1, 4), N(1, 4), N(1, 3), rest};
    struct Case {
        const char* name;
        std::vector<std::array<Note, 5>> candidates;
        int kept;
    };
    const Case cases[] = {
        {"one passes", {onlyRoot, complete, noFifth}, 1},
        {"none passes", {onlyRoot, noFifth}, 2},
    };
    for (const Case& c : cases) {
        Akkordfolge lattice;
        auto list = std::make_unique<Akkordliste>();
        for (const auto& notes : c.candidates) {
            Akkord candidate;
            candidate.toene = notes;
            list->AddCopy(candidate);
        }
        lattice.Add(std::move(list));
        Akkordfolge::Step step;
        step.key = &kCMajor;
        step.tones = &tones;
        step.current = &s.context.parameter[0];
        step.previous = &s.context.parameter[0];
        step.table = &s.context.akkordschema;
        step.figuredBass = 1;
        lattice.EvaluateStep(0, false, step);
        const Akkordliste& result = *lattice.GetAt(0);
        ASSERT_EQ(result.GetSize(), c.kept) << c.name;
        for (int i = 0; i < result.GetSize(); ++i) {
            EXPECT_EQ(result[i].vorgaenger, -1) << c.name;
            if (i > 0) {
                EXPECT_LE(result[i - 1].kosten, result[i].kosten) << c.name;
            }
        }
    }
}

// --- the whole search ----------------------------------------------------------------------------------

// Every candidate of each harmony as the search enumerates them, with their vertical costs.
struct Layer {
    Akkordliste candidates;
    std::vector<float> vertical;
};

// The cheapest path cost over all candidate sequences, added up in the order the search adds it.
float BruteForceMinimum(SearchContext& s, const std::vector<Layer>& layers, bool& nothingPruned) {
    const Satzkontext& k = s.context;
    const int n = static_cast<int>(layers.size());
    // transitions[h][c][q]: cost of candidate c of harmony h after candidate q of harmony h - 1.
    std::vector<std::vector<std::vector<float>>> transitions(static_cast<std::size_t>(n));
    nothingPruned = true;
    for (int h = 1; h < n; ++h) {
        const Layer& now = layers[static_cast<std::size_t>(h)];
        const Layer& before = layers[static_cast<std::size_t>(h - 1)];
        for (int c = 0; c < now.candidates.GetSize(); ++c) {
            std::vector<float> row;
            float cheapest = std::numeric_limits<float>::max();
            for (int q = 0; q < before.candidates.GetSize(); ++q) {
                Akkord copy = now.candidates[c];
                row.push_back(copy.TransitionCost(before.candidates[q], kCMajor,
                                                  k.parameter[h].Phrasenposition, k.parameter[h - 1].Harmonie,
                                                  k.akkordschema, false, 0));
                cheapest = std::min(cheapest, row.back());
            }
            nothingPruned = nothingPruned && now.vertical[static_cast<std::size_t>(c)] + cheapest < 10000.0f;
            transitions[static_cast<std::size_t>(h)].push_back(row);
        }
    }
    float best = std::numeric_limits<float>::max();
    std::vector<int> path(static_cast<std::size_t>(n), 0);
    // Odometer over all paths, the first harmony's choice slowest.
    while (true) {
        float total = layers[0].vertical[static_cast<std::size_t>(path[0])];
        for (int h = 1; h < n; ++h) {
            const auto c = static_cast<std::size_t>(path[static_cast<std::size_t>(h)]);
            const auto q = static_cast<std::size_t>(path[static_cast<std::size_t>(h - 1)]);
            total = total + layers[static_cast<std::size_t>(h)].vertical[c] +
                    transitions[static_cast<std::size_t>(h)][c][q];
        }
        best = std::min(best, total);
        int h = n - 1;
        while (h >= 0 && ++path[static_cast<std::size_t>(h)] ==
                             layers[static_cast<std::size_t>(h)].candidates.GetSize()) {
            path[static_cast<std::size_t>(h)] = 0;
            --h;
        }
        if (h < 0) {
            return best;
        }
    }
}

std::vector<Layer> EnumerateAll(SearchContext& s, const Ambitus& ranges) {
    std::vector<Layer> layers;
    for (int h = 0; h < s.context.harmonien.GetSize(); ++h) {
        Layer layer;
        Akkordtoene tones;
        tones.SetHarmonie(s.context.harmonien[h], kCMajor);
        Enumerate(layer.candidates, tones, kCMajor, ranges, s.context.parameter[h], 0,
                  SelectVoicesToSet(4, 0, 0), 3);
        for (Akkord& c : layer.candidates) {
            layer.vertical.push_back(c.VerticalCost(kCMajor, tones, 0, 0, 4, 0));
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

// The cost of the path written into the records, added up as the search does.
float WrittenPathCost(SearchContext& s) {
    float total = 0.0f;
    Akkord before;
    for (int h = 0; h < s.context.parameter.GetSize(); ++h) {
        const Parameter& record = s.context.parameter[h];
        Akkordtoene tones;
        tones.SetHarmonie(record.Harmonie, kCMajor);
        Akkord chord;
        for (std::size_t v = 0; v < 4; ++v) {
            chord.toene[v] = record.Choralton[v];
        }
        total = total + chord.VerticalCost(kCMajor, tones, 0, 0, 4, 0);
        if (h > 0) {
            total = total + chord.TransitionCost(before, kCMajor, record.Phrasenposition,
                                                 s.context.parameter[h - 1].Harmonie, s.context.akkordschema,
                                                 false, 0);
        }
        before = chord;
    }
    return total;
}

struct Progression {
    const char* name;
    std::vector<std::pair<int, Note>> harmonies;
};

TEST(VoicingSearch, OnePhrasePathCostIsTheBruteForceMinimum) {
    const Progression progressions[] = {
        {"T D T", {{kT, N(3, 5)}, {kD, N(2, 5)}, {kT, N(1, 5)}}},
        {"T S D T", {{kT, N(5, 4)}, {kS, N(6, 4)}, {kD, N(5, 4)}, {kT, N(5, 4)}}},
        {"T S T", {{kT, N(1, 5)}, {kS, N(1, 5)}, {kT, N(1, 5)}}},
    };
    for (const Progression& p : progressions) {
        SearchContext s;
        for (const auto& [type, soprano] : p.harmonies) {
            s.AddHarmony(type, soprano);
        }
        s.SetPhrases({0});
        // Lower voices an octave and a half wide keep the number of paths small enough to walk.
        TonsatzAmbitus ranges;
        ranges.min_pitch = {48, 45, 40, 31};
        ranges.max_pitch = {69, 62, 57, 48};
        bool nothingPruned = false;
        const std::vector<Layer> layers = EnumerateAll(s, ranges);
        for (const Layer& layer : layers) {
            ASSERT_GE(layer.candidates.GetSize(), 4) << p.name << ": a real choice at every harmony";
        }
        const float minimum = BruteForceMinimum(s, layers, nothingPruned);
        ASSERT_TRUE(nothingPruned) << p.name << ": the fixture must prune nothing";

        Akkordaussetzung search;
        ASSERT_EQ(search.Realise(&s.context, KompPar{}, ranges, 0, s.Length(), 4, false), 0) << p.name;
        const Akkordfolge& lattice = search.GetAkkordfolge();
        ASSERT_EQ(lattice.GetSize(), static_cast<int>(p.harmonies.size()));
        for (int a = 0; a < lattice.GetSize(); ++a) {
            EXPECT_EQ(lattice.GetAt(a)->GetSize(), 1) << p.name << ": reduced to the path at the phrase end";
        }
        EXPECT_EQ(lattice.GetAt(lattice.GetSize() - 1)->ElementAt(0).kosten, minimum) << p.name;
        EXPECT_EQ(WrittenPathCost(s), minimum) << p.name;
        for (int h = 0; h < s.context.parameter.GetSize(); ++h) {
            EXPECT_EQ(s.context.parameter[h].Choralton[0], p.harmonies[static_cast<std::size_t>(h)].second)
                << p.name << ": the melody is never overwritten";
        }
    }
}

TEST(VoicingSearch, EveryPhraseEndFixesItsPath) {
    SearchContext s;
    const std::pair<int, Note> harmonies[] = {{kT, N(3, 5)}, {kD, N(2, 5)}, {kT, N(1, 5)},
                                              {kS, N(1, 5)}, {kD, N(7, 4)}, {kT, N(1, 5)}};
    for (const auto& [type, soprano] : harmonies) {
        s.AddHarmony(type, soprano);
    }
    s.SetPhrases({0, 3});
    // A second harmony at the time of another is not voiced.
    const Harmonie twin = s.context.harmonien[1];
    s.context.harmonien.InsertAt(2, twin);

    Akkordaussetzung search;
    ASSERT_EQ(search.Realise(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false), 0);
    const Akkordfolge& lattice = search.GetAkkordfolge();
    ASSERT_EQ(lattice.GetSize(), 6);
    for (int a = 0; a < 6; ++a) {
        EXPECT_EQ(lattice.GetAt(a)->GetSize(), 1) << a;
        EXPECT_FALSE(s.context.parameter[a].Choralton[3].IsRest()) << a;
    }
    // The first harmony of the second phrase links to the one candidate left of the first.
    EXPECT_EQ(lattice.GetAt(3)->ElementAt(0).vorgaenger, 0);
    EXPECT_GE(lattice.GetAt(5)->ElementAt(0).kosten, lattice.GetAt(2)->ElementAt(0).kosten);
}

TEST(VoicingSearch, ASecondHarmonyAtAPhraseEndStillFixesThePhrase) {
    SearchContext s;
    const std::pair<int, Note> harmonies[] = {{kT, N(3, 5)}, {kD, N(2, 5)}, {kT, N(1, 5)}};
    for (const auto& [type, soprano] : harmonies) {
        s.AddHarmony(type, soprano);
    }
    s.SetPhrases({0});
    // The piece ends with two harmonies at one time: the second is the last before the end.
    const Harmonie twin = s.context.harmonien[2];
    s.context.harmonien.Add(twin);

    Akkordaussetzung search;
    ASSERT_EQ(search.Realise(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false), 0);
    const Akkordfolge& lattice = search.GetAkkordfolge();
    ASSERT_EQ(lattice.GetSize(), 3);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(lattice.GetAt(a)->GetSize(), 1) << a << ": the last phrase is fixed and written back";
        EXPECT_FALSE(s.context.parameter[a].Choralton[3].IsRest()) << a;
    }
}

// Points HOME and the XDG folders at a temporary folder and registers an application whose messages a
// test can read.
class RecordingPresenter : public MessagePresenter {
public:
    int Show(const std::string& text, unsigned style, int /*helpId*/) override {
        shown.push_back(text);
        styles.push_back(style);
        return kIdOk;
    }
    std::vector<std::string> shown;
    std::vector<unsigned> styles;
};

class SearchWithApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "varnel-search-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "Documents");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"}) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
            ::setenv(name, root_.c_str(), 1);
        }
        LogConfiguration log;
        log.documentsFolder = root_ / "Documents";
        log.runtimeFolder = root_;
        log.programName = "varnel_search_test";
        ConfigureLog(log);
        app_ = std::make_unique<CVarnelApp>();
        app_->SetMessagePresenter(&presenter_);
    }
    void TearDown() override {
        app_.reset();
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::unique_ptr<CVarnelApp> app_;
    RecordingPresenter presenter_;
};

TEST_F(SearchWithApp, ImpossibleRangesGiveMinusOneAndTheMessage) {
    SearchContext s;
    s.AddHarmony(kT, N(3, 5));
    s.AddHarmony(kD, N(2, 5));
    s.SetPhrases({0});
    TonsatzAmbitus ranges;
    ranges.min_pitch[3] = 1; // no C, E or G fits a bass range of C sharp to D
    ranges.max_pitch[3] = 2;

    Akkordaussetzung plain;
    EXPECT_EQ(plain.Realise(&s.context, KompPar{}, ranges, 0, s.Length(), 4, false), -1);
    EXPECT_EQ(plain.Realise(nullptr, KompPar{}, ranges, 0, s.Length(), 4, false), -1);
    EXPECT_TRUE(presenter_.shown.empty()) << "Realise itself shows nothing";

    const Akkordaussetzung running(&s.context, KompPar{}, ranges, 0, s.Length(), 4, false);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "No chord could be determined");
    EXPECT_EQ(presenter_.styles[0], kMbOk | kMbIconExclamation);

    // In batch mode nothing is shown.
    app_->SetBatchMode(true);
    const Akkordaussetzung batch(&s.context, KompPar{}, ranges, 0, s.Length(), 4, false);
    EXPECT_EQ(presenter_.shown.size(), 1u);
}

TEST_F(SearchWithApp, TheApplicationsMelodyVoiceIsKept) {
    app_->SetMelodyVoice(3);
    SearchContext s;
    const Note bass[] = {N(1, 3), N(5, 2), N(1, 3)};
    s.AddHarmony(kT, Note{});
    s.AddHarmony(kD, Note{});
    s.AddHarmony(kT, Note{});
    for (int h = 0; h < 3; ++h) {
        s.context.parameter[h].Choralton[3] = bass[h];
    }
    s.SetPhrases({0});
    Akkordaussetzung search;
    ASSERT_EQ(search.Realise(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false), 0);
    for (int h = 0; h < 3; ++h) {
        EXPECT_EQ(s.context.parameter[h].Choralton[3], bass[h]) << h;
        EXPECT_FALSE(s.context.parameter[h].Choralton[0].IsRest()) << h;
    }
}

TEST(VoicingSearch, TheMelodysOwnNoteIntoAHarmonyMakesNoParallel) {
    // T S T under E5 A5 C5, the melody moving from E5 to A5 through its own G5 an eighth before the
    // subdominant. The cheapest voicing of the chords alone, alto G4 to A4 under it, makes octaves with
    // that G5.
    SearchContext s;
    s.AddHarmony(kT, N(3, 5));
    s.AddHarmony(kS, N(6, 5));
    s.AddHarmony(kT, N(1, 5));
    s.SetPhrases({0});
    s.context.parameter[1].melodyBefore = N(5, 5);
    s.context.parameter[1].melodyAt = N(6, 5);

    Akkordaussetzung search;
    ASSERT_EQ(search.Realise(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false), 0);
    Akkord before;
    Akkord subdominant;
    for (std::size_t v = 0; v < 4; ++v) {
        before.toene[v] = s.context.parameter[0].Choralton[v];
        subdominant.toene[v] = s.context.parameter[1].Choralton[v];
    }
    EXPECT_EQ(subdominant.RateParallels(before, kCMajor, 0, false), 0.0f);
    EXPECT_EQ(subdominant.RateMelodyParallels(before, N(5, 5), N(6, 5), kCMajor, 0, 0, false), 0.0f);
}

TEST(VoicingSearch, AHarmonyOverARestingMelodyIsNotVoiced) {
    // T D T, the melody resting over the dominant: the write-back lays rests in every voice there, so
    // the last tonic is rated after the first, the chord that sounds before it.
    SearchContext s;
    s.AddHarmony(kT, N(3, 5));
    s.AddHarmony(kD, N(2, 5));
    s.AddHarmony(kT, N(1, 5));
    s.SetPhrases({0});
    Notenliste& melody = s.context.stimmen[0];
    for (int u = 0; u < s.Length(); ++u) {
        Note note = u < kStep ? N(3, 5) : (u < 2 * kStep ? Note{} : N(1, 5));
        note.held = u % kStep == 0 ? 0 : 1;
        melody.Add(note);
    }

    Akkordaussetzung search;
    ASSERT_EQ(search.Realise(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false), 0);
    EXPECT_EQ(search.GetAkkordfolge().GetSize(), 2);
    EXPECT_FALSE(s.context.parameter[0].Choralton[3].IsRest());
    EXPECT_TRUE(s.context.parameter[1].Choralton[3].IsRest()) << "no chord written for the rest";
    EXPECT_FALSE(s.context.parameter[2].Choralton[3].IsRest());
}

TEST(VoicingSearch, AParallelCostsMoreThanAnOmittedFifth) {
    // After C major (E5 G4 C4 C3) a D minor chord under F5: its complete voicing with alto and bass
    // rising by step makes fifths, the other leaves out the fifth A and moves the alto and tenor further.
    SearchContext s;
    s.AddHarmony(kT, N(3, 5));
    s.AddHarmony(kS, N(4, 5));
    s.SetPhrases({0});
    Harmonie minor;
    Harmonie symbol;
    symbol.tonartindex = kCMajorIndex;
    symbol.function_type = kS;
    symbol.parallel = 2; // Sp: the subdominant's relative, D minor
    symbol.alt1 = 1;
    symbol.alt2 = 1;
    ASSERT_TRUE(minor.SetFromFunktion(s.context.akkordschema, kCMajor, symbol));
    s.context.parameter[1].Harmonie = minor;
    Akkordtoene tones;
    tones.SetHarmonie(minor, kCMajor);

    Akkordfolge lattice;
    auto before = std::make_unique<Akkordliste>();
    Akkord tonic;
    tonic.toene = {N(3, 5), N(5, 4), N(1, 4), N(1, 3), Note{}};
    before->AddCopy(tonic);
    lattice.Add(std::move(before));
    auto candidates = std::make_unique<Akkordliste>();
    Akkord withFifths;
    withFifths.toene = {N(4, 5), N(6, 4), N(4, 4), N(2, 3), Note{}};
    Akkord withoutFifth;
    withoutFifth.toene = {N(4, 5), N(2, 5), N(4, 4), N(2, 3), Note{}};
    candidates->AddCopy(withFifths);
    candidates->AddCopy(withoutFifth);
    lattice.Add(std::move(candidates));
    Akkordfolge::Step step;
    step.key = &kCMajor;
    step.tones = &tones;
    step.current = &s.context.parameter[1];
    step.previous = &s.context.parameter[0];
    step.table = &s.context.akkordschema;
    lattice.EvaluateStep(1, true, step);

    const Akkord& chosen = lattice.GetAt(1)->ElementAt(0);
    EXPECT_EQ(chosen.toene, withoutFifth.toene);
    EXPECT_EQ(chosen.bewertung.filter_parallelen, 0);
}

TEST(VoicingSearch, PhrasesFinishedBeforeAFailureKeepTheirChords) {
    // The last harmony has no chord tones, so nothing can voice it; a figured bass without its bass
    // note gets no chord but still ends its phrase.
    struct Case {
        const char* name;
        bool figuredBassEndsFirstPhrase;
        std::vector<int> phrases;
        bool firstPhraseWritten;
    };
    const Case cases[] = {
        {"phrase ends on a voiced harmony", false, {0, 2}, true},
        {"phrase ends on a figured bass without a chord", true, {0, 3}, true},
        {"one phrase", false, {0}, false},
    };
    for (const Case& c : cases) {
        SearchContext s;
        s.AddHarmony(kT, N(3, 5));
        s.AddHarmony(kD, N(2, 5));
        if (c.figuredBassEndsFirstPhrase) {
            s.AddHarmony(kT, N(3, 5));
            Harmonie& figured = s.context.harmonien[2];
            figured.bass_isakkord = 1;
            figured.bass_stufe = -1;
        }
        s.AddHarmony(kT, N(1, 5));
        const int last = s.context.harmonien.GetSize() - 1;
        s.context.harmonien[last] = Harmonie{};
        s.context.harmonien[last].zeit = last * kStep;
        s.SetPhrases(c.phrases);

        Akkordaussetzung search;
        EXPECT_EQ(search.Realise(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false), -1)
            << c.name;
        for (int h = 0; h <= last; ++h) {
            const bool written = h < 2 && c.firstPhraseWritten;
            EXPECT_EQ(s.context.parameter[h].Choralton[3].IsRest(), !written) << c.name << ", harmony " << h;
        }
    }
}

// --- the examination -----------------------------------------------------------------------------------

// Two harmonies, C then G, a quarter each; the alto's two eighths of the first are given.
struct Examined {
    SearchContext s;
    Akkordaussetzung examination;

    Examined(Note altoFirstEighth, Note altoSecondEighth) {
        s.AddHarmony(kT, N(5, 4));
        s.AddHarmony(kD, N(5, 4));
        s.SetPhrases({0});
        const Note tenor[] = {N(1, 4), N(7, 3)};
        const Note bass[] = {N(1, 3), N(5, 2)};
        for (int u = 0; u < s.Length(); ++u) {
            const int h = u / kStep;
            const Note alto = h == 1 ? N(2, 4) : u < kStep / 2 ? altoFirstEighth : altoSecondEighth;
            s.context.stimmen[0].Add(N(5, 4));
            s.context.stimmen[1].Add(alto);
            s.context.stimmen[2].Add(tenor[h]);
            s.context.stimmen[3].Add(bass[h]);
        }
        for (int h = 0; h < 2; ++h) {
            for (std::size_t v = 0; v < 4; ++v) {
                s.context.parameter[h].Choralton[v] = s.context.stimmen[v][h * kStep];
            }
        }
        examination.ExamineVoices(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false);
    }
    std::vector<int> RulesAt(int h) { return Rules(s.context.parameter[h].Akkordbewertung); }
};

TEST(VoiceExamination, APassingNoteIsExplainedAndAHeldForeignToneIsNot) {
    // Alto D on the beat, E on the second eighth: the foreign tone and the missing third resolve.
    Examined passing(N(2, 4), N(3, 4));
    EXPECT_FALSE(Has(passing.RulesAt(0), Regel::kKorrektheit));
    EXPECT_FALSE(Has(passing.RulesAt(0), Regel::kAkkordtoene));

    // Alto D through the whole harmony: both stay.
    Examined held(N(2, 4), N(2, 4));
    EXPECT_TRUE(Has(held.RulesAt(0), Regel::kKorrektheit));
    EXPECT_TRUE(Has(held.RulesAt(0), Regel::kAkkordtoene));

    // Every examined harmony is rated with violation records on and keeps one candidate.
    EXPECT_EQ(held.examination.GetAkkordfolge().GetSize(), 2);
    EXPECT_EQ(held.s.context.parameter[1].Akkordbewertung.fehler_erfassen, 1);
}

TEST(VoiceExamination, LeapsCountInsideAPhraseUnlessFilledIn) {
    // Alto, tenor and bass fall an octave each (36 semitones of motion) into the second harmony.
    struct Case {
        const char* name;
        std::vector<int> phrases;
        bool altoFallsEarly; // the alto's octave already on the second eighth of the first harmony
        bool reported;
    };
    const Case cases[] = {
        {"across a phrase boundary", {0, 1}, false, false},
        {"inside a phrase", {0}, false, true},
        {"filled in by the alto", {0}, true, false},
    };
    const Note first[] = {N(5, 4), N(3, 4), N(1, 4), N(1, 3)};
    const Note second[] = {N(5, 4), N(3, 3), N(1, 3), N(1, 2)};
    for (const Case& c : cases) {
        SearchContext s;
        s.AddHarmony(kT, N(5, 4));
        s.AddHarmony(kT, N(5, 4));
        s.SetPhrases(c.phrases);
        for (int u = 0; u < s.Length(); ++u) {
            for (std::size_t v = 0; v < 4; ++v) {
                const bool early = c.altoFallsEarly && v == 1 && u >= kStep / 2;
                s.context.stimmen[v].Add(u < kStep && !early ? first[v] : second[v]);
            }
        }
        for (std::size_t v = 0; v < 4; ++v) {
            s.context.parameter[0].Choralton[v] = first[v];
            s.context.parameter[1].Choralton[v] = second[v];
        }
        Akkordaussetzung examination;
        examination.ExamineVoices(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false);
        EXPECT_EQ(Has(Rules(s.context.parameter[1].Akkordbewertung), Regel::kSpruenge), c.reported) << c.name;
    }
}

TEST(VoiceExamination, ASeventhResolvedWithinItsHarmonyIsExplained) {
    // D7 then C: the alto's seventh F leaps to C. Resolved to E on the second eighth, the wrong
    // resolution is explained; held until the C chord, it stays.
    const Note first[] = {N(2, 5), N(4, 4), N(7, 3), N(5, 2)};
    const Note second[] = {N(1, 5), N(1, 4), N(5, 3), N(1, 3)};
    for (const bool resolvedEarly : {true, false}) {
        SearchContext s;
        s.AddHarmony(kD, first[0], 7);
        s.AddHarmony(kT, second[0]);
        s.SetPhrases({0});
        for (int u = 0; u < s.Length(); ++u) {
            for (std::size_t v = 0; v < 4; ++v) {
                const bool early = resolvedEarly && v == 1 && u >= kStep / 2 && u < kStep;
                s.context.stimmen[v].Add(early ? N(3, 4) : u < kStep ? first[v] : second[v]);
            }
        }
        for (std::size_t v = 0; v < 4; ++v) {
            s.context.parameter[0].Choralton[v] = first[v];
            s.context.parameter[1].Choralton[v] = second[v];
        }
        Akkordaussetzung examination;
        examination.ExamineVoices(&s.context, KompPar{}, TonsatzAmbitus{}, 0, s.Length(), 4, false);
        EXPECT_EQ(Has(Rules(s.context.parameter[1].Akkordbewertung), Regel::kFalscheAufloesung),
                  !resolvedEarly)
            << (resolvedEarly ? "resolved early" : "held");
    }
}

} // namespace
