// Seeded random scores for the tests of the passes over the whole score (signs, key changes).
#pragma once

#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "model/values/Tonart.h"

#include <random>

/// Seeded random scores: a key, bar lines anywhere (a few at odd times, some spanned by long notes),
/// and in each voice notes with signs (now and then one past a double sign, which the pitch pass reads
/// as the double sign), ties, rests and placeholders. Lines lie between `lowestLine` and `highestLine`
/// (by default on or above the staves' lowest C, so every pitch lies above 0).
class RandomScore {
public:
    explicit RandomScore(unsigned seed) : random_(seed) {}

    void Fill(CVarnelDoc& doc, int lowestLine = 3, int highestLine = 9) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc.ClearVoice(v);
        }
        doc.DeleteAllTaktstriche();
        doc.SetKey(Tonart(Pick(-7, 7), Pick(0, 1) == 1));
        constexpr int kLengths[] = {2, 3, 4, 6, 9, 12, 18, 24, 36, 48, 72};
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            const int count = Pick(0, 14);
            for (int k = 0; k < count; ++k) {
                const int kind = Pick(0, 9);
                const int at = doc.GetNotePauseCount(v);
                if (kind == 0) {
                    doc.InsertPlaceholder(v, at);
                } else if (kind == 1) {
                    doc.InsertRest(v, at, kLengths[Pick(0, 10)]);
                } else {
                    doc.InsertNote(v, at, 0, 0, Pick(lowestLine, highestLine), kLengths[Pick(0, 10)], false,
                                   0);
                    CNotePause& e = doc.GetNotePause(v, at);
                    e.accidental = Sign();
                    e.tie = Pick(0, 3) == 0 ? 1 : 0;
                }
            }
        }
        const int bars = Pick(0, 8);
        for (int b = 0; b < bars; ++b) {
            const int t = Pick(0, 4) == 0 ? Pick(1, 300) : 12 * Pick(1, 25);
            doc.InsertTaktstrich(static_cast<unsigned int>(t), CTaktstrich::kPlain, false);
        }
        doc.ApplyAccidentals(0);
    }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    /// A written sign: mostly none, else -2..2 or the natural sign, rarely one past a double sign.
    int Sign() {
        constexpr int kSigns[] = {-2, -1, 1, 2, CNotePause::kNaturalSign};
        const int roll = Pick(0, 99);
        if (roll < 60) {
            return 0;
        }
        if (roll < 97) {
            return kSigns[Pick(0, 4)];
        }
        return Pick(0, 1) == 0 ? 4 : -5;
    }

private:
    std::mt19937 random_;
};
