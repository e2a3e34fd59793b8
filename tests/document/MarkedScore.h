// Seeded scores with marks on their notes and rests, for the invariants over re-barring and range edits.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "model/values/Tonart.h"

#include <random>

/// Seeded scores for the invariants: a metre and an upbeat; bar lines where the metre puts them after
/// that upbeat or another one, or none, or a few anywhere, now and then a double bar line; in every voice
/// notes and rests of values that bar lines at multiples of a sixteenth cut into writable pieces, now
/// and then a triplet group of notes and rests, a value no bar line cuts exactly, a placeholder; a
/// fermata on some notes and rests (on more rests), a volta on a few.
class MarkedScore {
public:
    explicit MarkedScore(unsigned seed) : random_(seed) {}

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    /// A metre, set in the document, and an upbeat for it in units (a multiple of a sixteenth).
    int PickMetre(CVarnelDoc& doc) {
        static constexpr int kMetres[][2] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {2, 2}, {3, 8}, {5, 4}, {12, 8}};
        const auto& metre = kMetres[Pick(0, 7)];
        doc.SetTimeSignature(metre[0], metre[1]);
        return 3 * Pick(0, doc.GetBarLength48() / 3 - 1);
    }

    void Fill(CVarnelDoc& doc) {
        doc.SetBusy(true);
        upbeat = PickMetre(doc);
        doc.SetKey(Tonart(Pick(-5, 5), Pick(0, 1) == 1));
        const int bar = doc.GetBarLength48();
        const int total = upbeat + bar * Pick(2, 4);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int t = 0; t < total;) {
                t += Append(doc, v);
            }
        }
        const int bars = Pick(0, 3);
        const int phase = bars == 1 ? 3 * Pick(0, bar / 3 - 1) : upbeat;
        for (int t = phase > 0 ? phase : bar; bars <= 1 && t <= total; t += bar) {
            doc.InsertTaktstrich(static_cast<unsigned int>(t), CTaktstrich::kPlain, false);
        }
        for (int k = 0; bars == 2 && k < 4; ++k) {
            doc.InsertTaktstrich(static_cast<unsigned int>(3 * Pick(1, total / 3)), CTaktstrich::kPlain,
                                 false);
        }
        if (Pick(0, 3) == 0) {
            doc.InsertTaktstrich(static_cast<unsigned int>(upbeat + bar), CTaktstrich::kDouble, false);
        }
        doc.SetBusy(false);
        doc.ApplyAccidentals(0);
    }

    int upbeat = 0;

private:
    /// Appends an element or a triplet group to voice v; returns the time it takes.
    int Append(CVarnelDoc& doc, int v) {
        static constexpr int kLengths[] = {3, 6, 6, 9, 12, 12, 12, 18, 24, 24, 36, 48, 72};
        const int kind = Pick(0, 29);
        if (kind == 0) {
            doc.AppendNotePause(v, CNotePause(CNotePause::kPlaceholder, 0, 0, 0, false, 0));
            return 0;
        }
        if (kind <= 2) {
            // Three members of a triplet eighth or quarter, notes and rests.
            const int length = Pick(0, 1) == 0 ? 4 : 8;
            for (int state :
                 {CNotePause::kTripletFirst, CNotePause::kTripletInner, CNotePause::kTripletLast}) {
                CNotePause e = Element(v, length);
                e.triplet = state;
                doc.AppendNotePause(v, e);
            }
            return 3 * length;
        }
        const int length = kind == 3 ? 2 * Pick(1, 2) : kLengths[Pick(0, 12)];
        doc.AppendNotePause(v, Element(v, length));
        return length;
    }

    CNotePause Element(int v, int length) {
        const bool rest = Pick(0, 9) < 4;
        CNotePause e(rest ? CNotePause::kRest : 0, 0, rest ? 0 : (v < 2 ? Pick(8, 16) : Pick(6, 14)), length,
                     Pick(0, 9) < (rest ? 3 : 1), Pick(0, 14) == 0 ? Pick(1, 2) : 0);
        return e;
    }

    std::mt19937 random_;
};
