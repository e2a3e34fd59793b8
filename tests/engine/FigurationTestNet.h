// A figuration network for tests whose output always chooses one figuration type.
#pragma once

#include "engine/encoder/Musterkodierer.h"
#include "engine/netz/Netz.h"
#include "harmony/schemas/Akkordschema.h"

#include <gtest/gtest.h>

#include <array>

/// A figuration net for the chord schema `schema` (built) whose output always chooses type `type` for
/// every voice but the melody.
inline Netz AlwaysChoosing(const Akkordschema& schema, int type) {
    const int id = schema.GetSchema();
    const int count = schema.GetCount();
    const int inputs = Musterkodierer::GetBreite(Musterkodierer::Rolle::kEingabeU, id, count, 0);
    const int outputs = Musterkodierer::GetBreite(Musterkodierer::Rolle::kAusgabeU, id, count, 0);
    Netz net;
    const std::array<int, 2> sizes = {inputs, outputs};
    EXPECT_EQ(net.create_layers(sizes), 0);
    EXPECT_TRUE(net.connect_layers());
    for (int o = 0; o < outputs; ++o) {
        EXPECT_TRUE(net.connect_units(inputs + 1 + o, 0, o % 5 == type ? 5.0f : -5.0f));
    }
    net.SetStilIndex(0);
    return net;
}
