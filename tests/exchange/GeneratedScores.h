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
    bool fermata = false;
};

/// Ends a generated voice: `left` units of plain notes, longest first, then now and then a note tied on
/// to the next one, which then takes its pitch.
inline void FinishVoice(std::mt19937& random, std::vector<Generated>& voice, int left) {
    for (int rest = left; rest > 0;) {
        const int piece = rest >= 48 ? 48 : rest >= 24 ? 24 : rest >= 12 ? 12 : rest >= 6 ? 6 : 3;
        voice.push_back({piece});
        rest -= piece;
    }
    for (std::size_t i = 0; i + 1 < voice.size(); ++i) {
        if (!voice[i].rest && !voice[i + 1].rest && std::uniform_int_distribution<int>(0, 5)(random) == 0) {
            voice[i].tie = true;
        }
    }
}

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
    FinishVoice(random, voice, total - time);
    return voice;
}

/// The short metres of the scores of long notes: 3/8, 2/4, 5/8 and 6/8.
inline std::vector<std::pair<int, int>> ShortMetres() {
    return {{3, 8}, {2, 4}, {5, 8}, {6, 8}};
}

/// A seeded voice of `total` units for a score of long notes in short bars: plain notes of every
/// length in sixteenths up to a dotted whole, most of them longer than a short bar, short notes, triplet
/// groups of three members of one value or of a member twice another's (a sixteenth to a half written;
/// none without `triplets`), rests (none without `rests`), now and then a note tied to the next of its
/// pitch, and fermatas on about a third of the long notes and of the rests and on some others, triplet
/// members among them.
inline std::vector<Generated> GenerateLongNoteVoice(std::mt19937& random, int total, bool rests,
                                                    bool triplets) {
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    static constexpr int kMembers[] = {2, 4, 8, 16, 6, 12};
    std::vector<Generated> voice;
    int time = 0;
    while (true) {
        const int roll = pick(0, 9);
        std::vector<Generated> next;
        if (roll < 5) {
            next.push_back({3 * pick(5, 24)});
            next.back().fermata = pick(0, 2) == 0;
        } else if (roll < 7) {
            next.push_back({3 * pick(1, 6)});
            next.back().fermata = pick(0, 7) == 0;
        } else if (roll < 9 && triplets) {
            const int m = kMembers[pick(0, 5)];
            const std::vector<int> members = roll == 7         ? std::vector<int>{m, m, m}
                                             : pick(0, 1) == 0 ? std::vector<int>{2 * m, m}
                                                               : std::vector<int>{m, 2 * m};
            for (const int member : members) {
                next.push_back({member, CNotePause::kTripletInner});
                next.back().fermata = pick(0, 5) == 0;
            }
            next.front().triplet = CNotePause::kTripletFirst;
            next.back().triplet = CNotePause::kTripletLast;
        } else if (roll == 9 && rests) {
            next.push_back({3 * pick(1, 16), CNotePause::kNoTriplet, true});
            next.back().fermata = pick(0, 2) == 0;
        } else {
            continue;
        }
        int sum = 0;
        for (const Generated& e : next) {
            sum += e.length;
        }
        if (time + sum > total) {
            break;
        }
        voice.insert(voice.end(), next.begin(), next.end());
        time += sum;
    }
    FinishVoice(random, voice, total - time);
    return voice;
}

/// Fills the empty document: in each voice in turn the elements `generate(random)` gives (notes on
/// lines from the voice's staff's own six, a tied note on the line of the one before), their marks, and
/// plain bar lines from `firstBar` every `bar` units up to `total`, the last one final.
template <typename Generate>
void FillVoices(CVarnelDoc& doc, std::mt19937& random, int firstBar, int bar, int total, Generate generate) {
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const std::vector<Generated> voice = generate(random);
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
            element.fermata = voice[i].fermata ? 1 : 0;
        }
    }
    for (int t = firstBar; t <= total; t += bar) {
        doc.InsertTaktstrich(static_cast<unsigned>(t), t == total ? CTaktstrich::kFinal : CTaktstrich::kPlain,
                             false);
    }
    doc.SetBusy(wasBusy);
    doc.RefreshAccidentalsAndTies();
}

/// Fills the empty document with a score of long notes in the short metre (GenerateLongNoteVoice in
/// every voice, with rests and triplets or without) of seed `seed`: a pick-up of `pickup` units (0 for
/// none, else below a bar) and `bars` bars after it, plain bar lines, the last one final.
inline void FillLongNoteScore(CVarnelDoc& doc, unsigned seed, int numerator, int denominator, int pickup,
                              bool rests, bool triplets, int bars = 10) {
    std::mt19937 random(seed);
    doc.SetTimeSignature(numerator, denominator);
    const int bar = doc.GetBarLength48();
    const int total = pickup + bars * bar;
    FillVoices(doc, random, pickup > 0 ? pickup : bar, bar, total,
               [&](std::mt19937& r) { return GenerateLongNoteVoice(r, total, rests, triplets); });
}

/// Fills the empty document with the score of seed `seed` in the metre (numerator -1 common time, -2
/// alla breve), with rests or without: four voices of as many whole bars (three, or more up to three
/// 4/4 bars), each from GenerateVoice, and plain bar lines, the last one final.
inline void FillGeneratedScore(CVarnelDoc& doc, unsigned seed, int numerator, int denominator, bool rests) {
    std::mt19937 random(seed);
    doc.SetTimeSignature(numerator, denominator);
    const int bar = doc.GetBarLength48();
    const int total = std::max(3, 144 / bar) * bar;
    FillVoices(doc, random, bar, bar, total,
               [&](std::mt19937& r) { return GenerateVoice(r, total, bar, rests); });
}

} // namespace generated
