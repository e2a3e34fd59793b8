// The text of a small network file as the program saves it, whole and cut short.
#pragma once

#include "engine/netz/Netz.h"

#include <array>
#include <string>

/// A net of layers 3 - 2 - 1 (units 1-3 inputs, 4-5 hidden, 6 output), fully linked.
struct SavedNetText {
    std::string whole;            ///< as Save writes it
    std::string cutAfterTopology; ///< its lines up to the topology line (the third)
};

inline SavedNetText SmallSavedNet() {
    Netz net;
    net.create_layers(std::array{3, 2, 1});
    net.connect_layers();
    SavedNetText text{net.SaveText(), {}};
    text.cutAfterTopology = text.whole.substr(0, text.whole.find('\n', text.whole.find("topology")) + 1);
    return text;
}
