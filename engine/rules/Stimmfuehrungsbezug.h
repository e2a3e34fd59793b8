// A voice that a part-writing violation refers to, and the list of such references.
#pragma once

#include "model/lists/Objektliste.h"

/// One reference of a violation: a voice of the rated chord or of the chord before it.
/// Plain value; copied member by member.
struct Stimmfuehrungsbezug {
    /// The chord as a whole; never printed in a message.
    static constexpr int kWholeChord = 4;

    int akkord = 0; ///< 0 the rated chord, 1 the chord before it
    int stimme = 0; ///< voice 0-3 (soprano to bass), or kWholeChord

    void Set(int voice) { Set(0, voice); }
    void Set(int chord, int voice) {
        akkord = chord;
        stimme = voice;
    }
};

/// The references of one violation, in the order the rule names them; owns its elements.
class Stimmfuehrungsbezugliste : public Objektliste<Stimmfuehrungsbezug> {
public:
    Stimmfuehrungsbezugliste() { SetGrowBy(8); }
};
