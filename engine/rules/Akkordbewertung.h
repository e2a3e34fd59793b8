// The rating of one voicing candidate: which part-writing rules fired and how it measures.
#pragma once

#include "engine/rules/Stimmfuehrungsfehler.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>

/// The flags and measures the rules leave on a candidate, plus the violations they record when
/// `fehler_erfassen` is 1. Each rule clears its own fields before it examines the candidate, so the
/// rating reflects the last evaluation. Owns its violation list; copying copies it deeply (an empty
/// list copies without allocating, which the voicing search relies on).
struct Akkordbewertung {
    /// 1: the rules append violations and the figured-bass rule uses its examination cost.
    int fehler_erfassen = 0;
    Stimmfuehrungsfehlerliste fehler;

    int filter_stimmueberschneidung = 0;          ///< crossing fired
    int filter_stimmabstand = 0;                  ///< spacing fired
    int filter_dissonanzen = 0;                   ///< seconds fired
    int filter_vollstaendigkeit = 0;              ///< completeness fired
    int filter_korrektheit = 0;                   ///< a tone outside the harmony
    std::array<uint8_t, 5> bew_tonverdoppelung{}; ///< voices on each chord tone's degree, at most 3
    int bew_unisono = 0;                          ///< two neighbouring voices on the same pitch
    uint8_t bew_enge_lage = 0;                    ///< 2: outer voices within 12 semitones, 1: within 19
    int filter_spruenge = 0;                      ///< leaps fired
    int filter_parallelen = 0;                    ///< any parallel fired
    int filter_dissonanzenaufloesung = 0;         ///< a resolution rule cost something
    int filter_querstand = 0;                     ///< cross-relation fired
    std::array<uint8_t, 4> bew_stimmf_einzeln{};  ///< per voice, semitones moved (13: more than 12)
    uint8_t bew_neutralitaet = 0;                 ///< absolute sum of the voices' directions
    uint8_t bew_bewegtheit = 0;                   ///< number of voices that move
    uint8_t bew_verdeckte_parallelen = 0;         ///< hidden fifths and octaves of the last transition
    uint8_t bew_aufloesung = 0;                   ///< resolution kind of the last dissonant voice examined

    /// Appends a violation when violations are recorded; nothing otherwise.
    void Record(int warnung, int regel, std::initializer_list<Stimmfuehrungsbezug> bezuege) {
        if (fehler_erfassen != 0) {
            fehler.Add(Stimmfuehrungsfehler(warnung, regel, bezuege));
        }
    }

    /// Appends one line per field ("name = value"), for test output.
    void Dump(std::ostream& out) const;
};
