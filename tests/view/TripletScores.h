// Scores for the tests of keeping triplet groups on one system: a regular one whose system breaks
// mostly fall inside a group, and seeded generated ones.
#pragma once

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "model/values/Tonart.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <utility>
#include <vector>

/// A soprano of `groups` eighth triplets (a quarter each) over bass quarters, a bar line after every
/// bar of 4/4: a system holds about five groups, and most system breaks fall inside one.
inline void FillTriplets(CVarnelDoc& doc, int groups) {
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    for (int g = 0; g < groups; ++g) {
        const int first = doc.GetNotePauseCount(0);
        for (int k = 0; k < 3; ++k) {
            doc.InsertNote(0, first + k, 0, 0, 14 - (g + k) % 5, 6, false, 0);
        }
        doc.SetTriplet(0, first, first + 2, true);
        doc.InsertNote(3, g, 0, 0, 8 + g % 3, 12, false, 0);
    }
    for (int t = 48; t <= groups * 12; t += 48) {
        doc.InsertTaktstrich(static_cast<unsigned>(t), CTaktstrich::kPlain, false);
    }
    doc.SetBusy(wasBusy);
}

/// How a generated score's positions stand when the pass starts.
enum class Positions {
    kLaidOut,      ///< laid out, as the exports leave them
    kStale,        ///< laid out, then notes inserted without a pass
    kNeverLaidOut, ///< all at the start
};

/// A seeded score for the triplet pass: a display form, a metre and key, one to four voices of notes,
/// rests, placeholders and triplet groups of every length (some with a rest or a placeholder inside),
/// bar lines of the metre or none, symbols with content (wide jazz names among them, which decide
/// where their columns stand), and rarely a group without end, as a damaged file may hold. Neither
/// figured bass nor an empty element: after a pass over either the next whole pass may place
/// elements differently (figured bass reads the positions the pass before left; deleting an empty
/// element may dissolve a triplet group), which the test programs' layout check stops on, and the
/// triplet pass lays out such scores in whole passes anyway.
class TripletScore {
public:
    explicit TripletScore(unsigned seed) : random_(seed) {}

    Positions Fill(CVarnelDoc& doc, ScoreLayouter& layouter) {
        doc.SetBusy(true);
        constexpr int kModes[] = {CVarnelDoc::kFunctionTheory, CVarnelDoc::kRomanNumerals,
                                  CVarnelDoc::kChordDegrees, CVarnelDoc::kJazz, CVarnelDoc::kJazz};
        doc.SetFunktionDisplayMode(kModes[Pick(0, 4)]);
        constexpr std::array<std::pair<int, int>, 5> kMetres{{{4, 4}, {3, 4}, {6, 8}, {2, 4}, {5, 4}}};
        const auto [numerator, denominator] = kMetres[static_cast<std::size_t>(Pick(0, 4))];
        doc.SetTimeSignature(numerator, denominator);
        doc.SetKey(Tonart(Pick(-7, 7), Pick(0, 1) == 1));
        const int end = doc.GetBarLength48() * Pick(2, 5);
        const int voices = Pick(1, 4);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            if (v == 0 || Pick(0, 3) < voices) {
                FillVoice(doc, v, end);
            }
        }
        if (Pick(0, 5) != 0) {
            for (int t = doc.GetBarLength48(); t <= end; t += doc.GetBarLength48()) {
                doc.InsertTaktstrich(static_cast<unsigned>(t), CTaktstrich::kPlain, false);
            }
        }
        doc.SetBusy(false);
        const int laidOut = Pick(0, 5) / 3;
        const Positions positions = static_cast<Positions>(laidOut + Pick(0, 5) / 5);
        if (positions != Positions::kNeverLaidOut) {
            layouter.LayoutScore(doc);
        }
        FillSymbols(doc);
        if (positions == Positions::kLaidOut) {
            layouter.LayoutScore(doc);
        } else if (positions == Positions::kStale) {
            for (int k = Pick(1, 3); k > 0; --k) {
                const int v = Pick(0, 3);
                doc.InsertNote(v, Pick(0, doc.GetNotePauseCount(v)), 0, 0, Pick(8, 14), 12, false, 0);
            }
        }
        return positions;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void FillVoice(CVarnelDoc& doc, int v, int end) {
        // Triplet groups as written: every pair and three of a dotted total.
        static const std::vector<std::vector<int>> kGroups = {{6, 6, 6}, {12, 6},      {6, 12},  {12, 12, 12},
                                                              {3, 3, 3}, {24, 24, 24}, {24, 12}, {12, 24},
                                                              {3, 6},    {6, 3}};
        constexpr int kLengths[] = {3, 6, 9, 12, 18, 24, 36, 48};
        int time = 0;
        while (time < end) {
            const int kind = Pick(0, 9);
            const int at = doc.GetNotePauseCount(v);
            if (kind < 5) {
                const std::vector<int>& group = kGroups[static_cast<std::size_t>(Pick(0, 9))];
                for (std::size_t k = 0; k < group.size(); ++k) {
                    if (Pick(0, 7) == 0) {
                        doc.InsertRest(v, doc.GetNotePauseCount(v), group[k]);
                    } else {
                        doc.InsertNote(v, doc.GetNotePauseCount(v), 0, 0, Pick(6, 16), group[k], false, 0);
                    }
                }
                const int last = doc.GetNotePauseCount(v) - 1;
                doc.SetTriplet(v, at, last, true);
                if (Pick(0, 9) == 0) {
                    doc.InsertPlaceholder(v, at + 1);
                }
                if (Pick(0, 40) == 0) {
                    // The last member made an inner one: the group has no end.
                    doc.GetNotePause(v, doc.GetNotePauseCount(v) - 1).triplet = CNotePause::kTripletInner;
                }
            } else if (kind == 5) {
                doc.InsertPlaceholder(v, at);
            } else if (kind == 6) {
                doc.InsertRest(v, at, kLengths[Pick(0, 7)]);
            } else {
                doc.InsertNote(v, at, 0, 0, Pick(6, 16), kLengths[Pick(0, 7)], false, 0);
            }
            time = 0;
            for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
                time += std::as_const(doc).GetNotePause(v, i).length;
            }
        }
    }

    void FillSymbols(CVarnelDoc& doc) {
        const int count = std::max(doc.GetFunktionCount(), 8);
        for (int n = 0; n < count; ++n) {
            const int roll = Pick(0, 99);
            if (roll < 15) {
                doc.SetFunktionJazz(n, std::nullopt, Pick(1, 7), 0, Pick(0, 1) == 0 ? "maj7" : "m7b5",
                                    Pick(0, 1) == 0 ? "9" : "#11 13", 0, 0);
            } else if (roll < 30) {
                doc.SetFunktionStandard(n, std::nullopt, Pick(1, 6), 0, 0, 0, 0, 0, 0, 0, 0);
            }
        }
    }

    std::mt19937 random_;
};
