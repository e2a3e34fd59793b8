// One part-writing violation (rule, severity, voices involved) and the list a rating keeps of them.
#pragma once

#include "engine/rules/Stimmfuehrungsbezug.h"
#include "model/lists/Objektliste.h"

#include <initializer_list>
#include <string>

/// The numbers of the part-writing rules, as violations and messages name them.
namespace Regel {
inline constexpr int kStimmueberschneidung = 0;    ///< crossing of neighbouring voices
inline constexpr int kStimmabstand = 1;            ///< upper voices too far apart
inline constexpr int kDissonanzen = 2;             ///< seconds between neighbouring voices
inline constexpr int kAkkordtoene = 3;             ///< missing chord tones
inline constexpr int kAkkorddissonanzen = 4;       ///< missing chord dissonances
inline constexpr int kKorrektheit = 5;             ///< tone outside the harmony
inline constexpr int kGeneralbassVollstaendig = 6; ///< missing figured-bass tones
inline constexpr int kGeneralbassLage = 7;         ///< figured-bass position figure not kept
inline constexpr int kDissonanzverdopplung = 8;    ///< doubled chord dissonance
inline constexpr int kBasstonverdopplung = 9;      ///< no doubled bass in a six-four chord
inline constexpr int kTerzverdopplung = 10;        ///< doubled third
inline constexpr int kSpruenge = 11;               ///< leaps too large
inline constexpr int kQuintparallele = 12;         ///< first of the parallels (12 + kind - 1)
inline constexpr int kAntiOktavparallele = 18;     ///< last of the parallels
inline constexpr int kFalscheAufloesung = 19;      ///< dissonance wrongly resolved
inline constexpr int kAufloesungAndereStimme = 20; ///< dissonance resolved in another voice
inline constexpr int kQuerstand = 21;              ///< chromatic cross-relation
inline constexpr int kCount = 22;
} // namespace Regel

/// A violation of one part-writing rule, naming the voices involved so that it can be shown as a
/// message. Owns its reference list; copying copies the references.
class Stimmfuehrungsfehler {
public:
    // Values of warnung.
    static constexpr int kError = 0;
    static constexpr int kWarning = 1;

    int warnung = kError; ///< kError, any other value a warning
    int regel = 0;        ///< rule number 0-21
    Stimmfuehrungsbezugliste bezuege;

    Stimmfuehrungsfehler() = default;
    /// A violation of rule `rule` with the given references, in order.
    Stimmfuehrungsfehler(int warning, int rule, std::initializer_list<Stimmfuehrungsbezug> references)
        : warnung(warning), regel(rule) {
        for (const Stimmfuehrungsbezug& reference : references) {
            bezuege.Add(reference);
        }
    }

    /// Writes the message into `text`: severity, rule message and the voices referred to; with
    /// `firstChordTag` a reference list that starts in the previous chord is tagged "first chord",
    /// otherwise "second chord".
    void GetText(std::string& text, bool firstChordTag) const;
};

/// The violations recorded by a rating, in the order the rules found them; owns its elements.
class Stimmfuehrungsfehlerliste : public Objektliste<Stimmfuehrungsfehler> {
public:
    Stimmfuehrungsfehlerliste() { SetGrowBy(8); }

    /// Deletes element i; false (and nothing deleted) when i lies outside the list.
    bool RemoveAt(int i) {
        if (i < 0 || i >= GetSize()) {
            return false;
        }
        Objektliste<Stimmfuehrungsfehler>::RemoveAt(i);
        return true;
    }
};
