// The owning list of motifs.
#pragma once

#include "engine/motifs/Motiv.h"
#include "model/lists/Objektliste.h"

/// Motifs in order, each a deep copy owned by the list: `Add` makes a new motif of the argument's
/// length and copies the argument into it, `RemoveAll` deletes every motif.
class Motivliste : public Objektliste<Motiv> {};
