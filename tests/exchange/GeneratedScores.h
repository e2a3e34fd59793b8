// Generated scores for the exchange formats' round trips: seeded voices of plain notes and triplet
// groups of every length the score holds a member at, in every metre the score holds.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace generated {

/// The metres the score holds: common time, alla breve and 1 to 20 beats of a whole, half, quarter,
/// eighth or sixteenth, as (numerator, denominator).
inline std::vector<std::pair<int, int>> HeldMetres() {
    std::vector<std::pair<int, int>> metres = {{-1, 4}, {-2, 2}};
    for (const int denominator : {1, 2, 4, 8, 16}) {
        for (int numerator = 1; numerator <= 20; ++numerator) {
            metres.emplace_back(numerator, denominator);
        }
    }
    return metres;
}

/// One element of a generated voice: its length, triplet mark, and whether it is a rest or tied on.
struct Generated {
    int length;
    int triplet = CNotePause::kNoTriplet;
    bool rest = false;
    bool tie = false;
};

/// A seeded voice of `total` units in bars of `bar`: plain notes and rests of every plain and dotted
/// value, and triplet groups of every length the score holds a member at (three of one value from a
/// sixteenth to a dotted whole, a member of twice the others' value, three of a whole bar, a member
/// longer than a whole tied in pieces of at most a whole), some of them rests (none without `rests`),
/// now and then a note tied to the next of its pitch. The plain values before a group put it off the
/// bar's beats.
inline std::vector<Generated> GenerateVoice(std::mt19937& random, int total, int bar, bool rests) {
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto restNow = [&] { return pick(0, 7) == 0 && rests; };
    static constexpr int kPlain[] = {3, 6, 9, 12, 18, 24, 36, 48};
    // Members held at two thirds of a plain or dotted value: sixteenth to whole, dotted eighth to whole.
    static constexpr int kMembers[] = {2, 4, 8, 16, 32, 6, 12, 24, 48};
    std::vector<Generated> voice;
    int time = 0;
    const auto add = [&](std::vector<int> members) {
        std::vector<Generated> group;
        for (const int member : members) {
            const bool rest = restNow();
            for (int left = member; left > 0;) {
                const int piece = std::min(left, 48);
                left -= piece;
                group.push_back({piece, CNotePause::kTripletInner, rest, !rest && left > 0});
            }
        }
        group.front().triplet = CNotePause::kTripletFirst;
        group.back().triplet = CNotePause::kTripletLast;
        voice.insert(voice.end(), group.begin(), group.end());
    };
    while (true) {
        const int roll = pick(0, 9);
        int sum = 0;
        std::vector<int> members;
        if (roll < 4) {
            members = {kPlain[pick(0, 7)]};
        } else if (roll < 7) {
            const int m = kMembers[pick(0, 8)];
            members = {m, m, m};
        } else if (roll < 9) {
            const int m = kMembers[pick(0, 8)];
            members = pick(0, 1) == 0 ? std::vector<int>{2 * m, m} : std::vector<int>{m, 2 * m};
            if (2 * m > 48) {
                members = {m, m, m};
            }
        } else {
            const int m = 2 * bar / 3;
            members = {m, m, m};
        }
        for (const int m : members) {
            sum += m;
        }
        if (time + sum > total) {
            break;
        }
        if (members.size() == 1) {
            voice.push_back({members.front(), CNotePause::kNoTriplet, restNow()});
        } else {
            add(members);
        }
        time += sum;
    }
    for (int rest = total - time; rest > 0;) {
        const int piece = rest >= 48 ? 48 : rest >= 24 ? 24 : rest >= 12 ? 12 : rest >= 6 ? 6 : 3;
        voice.push_back({piece});
        rest -= piece;
    }
    // Now and then a note tied on to the next one, which then takes its pitch.
    for (std::size_t i = 0; i + 1 < voice.size(); ++i) {
        if (!voice[i].rest && !voice[i + 1].rest && pick(0, 5) == 0) {
            voice[i].tie = true;
        }
    }
    return voice;
}

/// Fills the empty document with the score of seed `seed` in the metre (numerator -1 common time, -2
/// alla breve), with rests or without: four voices of as many whole bars (three, or more up to three
/// 4/4 bars), each from GenerateVoice, and plain bar lines, the last one final.
inline void FillGeneratedScore(CVarnelDoc& doc, unsigned seed, int numerator, int denominator, bool rests) {
    std::mt19937 random(seed);
    doc.SetTimeSignature(numerator, denominator);
    const int bar = doc.GetBarLength48();
    const int total = std::max(3, 144 / bar) * bar;
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const std::vector<Generated> voice = GenerateVoice(random, total, bar, rests);
        int line = v < 2 ? 8 : 16;
        for (const Generated& e : voice) {
            const int at = doc.GetNotePauseCount(v);
            if (e.rest) {
                doc.InsertRest(v, at, e.length);
            } else {
                doc.InsertNote(v, at, 0, 0, line, e.length, false, 0);
            }
            if (!e.tie) {
                line = (v < 2 ? 8 : 16) + std::uniform_int_distribution<int>(0, 5)(random);
            }
        }
        // The marks once every element is in, so that no group is repaired while incomplete.
        for (std::size_t i = 0; i < voice.size(); ++i) {
            CNotePause& element = doc.GetNotePause(v, static_cast<int>(i));
            element.triplet = voice[i].triplet;
            element.tie = voice[i].tie ? 1 : 0;
        }
    }
    for (int t = bar; t <= total; t += bar) {
        doc.InsertTaktstrich(static_cast<unsigned>(t), t == total ? CTaktstrich::kFinal : CTaktstrich::kPlain,
                             false);
    }
    doc.SetBusy(wasBusy);
    doc.RefreshAccidentalsAndTies();
}

} // namespace generated
