// The placed subject entries of a composed fugue, with the description text the score shows for each.
#pragma once

#include "engine/formhelpers/FormMarks.h"
#include "model/lists/Objektliste.h"
#include "model/values/Tonleiter.h"

#include <string>
#include <vector>

/// One subject entry of a composed fugue: where it lies in the result, in which voice and key, and
/// what variant of the subject it is. A plain value.
struct Themeneinsatz {
    int voice = 0;         ///< score voice of the subject
    int start = 0;         ///< first time unit of the entry in the result
    int end = 0;           ///< start + length
    bool Fuehrend = false; ///< the entry leads
    Tonleiter key;         ///< tonic + Intervall, the part's mode, the signature of both
    int sourceStart = 0;   ///< start of the part's subject section in the working material
    bool Comes = false;
    int Lage = 0;
    bool Umkehrung = false;
    int Notenwertaenderung = 0;
    int Dauer = 0;       ///< the part's Dauer in the piece's metre, signed sixteenths
    int Intervall = 0;   ///< semitones
    int Engfuehrung = 0; ///< the part's stretto in the piece's metre, signed sixteenths

    /// "Subject Major (Dux)", the flags after commas ("Leading", "Inverted", "Augmented", "Shortened",
    /// "Stretto"), then on their own lines "Transposition: <interval>" and "Position: <degree>" when
    /// they are not 0. Lines are separated by "\r\n"; a value without a name in the tables gives an
    /// empty name.
    std::string GetDescription() const;
};

/// The subject entries of a fugue, in the order they were placed; owns them.
class Themeneinsatzliste : public Objektliste<Themeneinsatz> {
public:
    Themeneinsatzliste() { SetGrowBy(16); }

    /// Index of the last entry (among the first `count`, all by default) whose voice is `voice`; -1 when
    /// none.
    int FindLastInVoice(int voice, int count = -1) const;
};

/// The marks the fugue command puts on the score: one per entry (voice, start, end, description).
std::vector<EntryMark> ToEntryMarks(const Themeneinsatzliste& entries);
