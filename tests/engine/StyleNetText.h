// The text of a network file that a style can run in one of its eight places.
#pragma once

#include "engine/encoder/Musterkodierer.h"
#include "engine/netz/Netz.h"
#include "harmony/schemas/Akkordschema.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <utility>

/// A saved net of the widths the encoder gives net `net` (0 function, 1 inversion, 2 dissonance,
/// 3 figuration) of mode `mode` (0 major, 1 minor) in the chord schema `schema`: inputs, two hidden units
/// and outputs, every layer linked from the one below, weights 0.
inline std::string StyleNetText(int schema, int mode, int net) {
    Akkordschema chords;
    chords.SetSchema(schema).Build(mode);
    const auto art = static_cast<Musterkodierer::Netzart>(net);
    const int inputs =
        Musterkodierer::GetBreite(Musterkodierer::GetEingabeRolle(art), schema, chords.GetCount(), 0);
    const int outputs =
        Musterkodierer::GetBreite(Musterkodierer::GetAusgabeRolle(art), schema, chords.GetCount(), 0);
    Netz netz;
    netz.create_layers(std::array{inputs, 2, outputs});
    netz.connect_layers();
    netz.SetInputLayout(Musterkodierer::kInputLayout);
    return netz.SaveText();
}

/// The input and output widths of the net a saved text holds (0 and 0 when it is none).
inline std::pair<int, int> NetWidths(const std::string& text) {
    Netz netz;
    std::istringstream in(text);
    netz.LoadStream(in, "widths.net");
    return {netz.GetInputCount(), netz.GetOutputCount()};
}

/// The number of the last line of a saved text (which ends with a line break).
inline int LastLineNumber(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
