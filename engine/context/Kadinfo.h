// The record of one cadence written back into the symbol row, and its list.
#pragma once

#include "model/lists/Objektliste.h"

/// One cadence of the cadence database that the write-back of harmonies placed in the symbol row:
/// its number, the two values the harmoniser recorded for it and the indexes of its first and last
/// symbol. A plain value.
struct Kadinfo {
    int kadenz_nr = -1;   ///< number of the cadence in the cadence database
    int kadenz_wert1 = 0; ///< first value recorded with the cadence's harmonies
    int kadenz_wert2 = 0; ///< second value recorded with the cadence's harmonies
    int first = 0;        ///< index of the cadence's first harmony symbol
    int last = 0;         ///< index of the cadence's last harmony symbol
};

/// The cadences written back by one command, in symbol order; owns its records.
class Kadinfoliste : public Objektliste<Kadinfo> {
public:
    Kadinfoliste() { SetGrowBy(16); }
};
