// Tests that reject a harmony succession from the melody and the bass alone, before any voicing exists.
#pragma once

struct Parameter;
struct Tonleiter;
class Akkordschema;

// Each test is an operation of the `Parameter` it is called on (the first argument) and answers 1 for
// an objection, 0 for none. They build skeleton chords of the melody voice (the application's) and,
// for the parallels, the bass, and run the transition rules on them without recording violations.

/// Melody and bass of `first` and `second` form open or anti parallels. With `inversion` 0 or more,
/// `second`'s harmony is tried as its schema entry in that inversion with an added seventh. When the
/// bass carries the melody, objects when the bass is not the chord tone the inversion puts there.
int CheckSuccessionParallels(const Parameter& second, const Parameter& first, int inversion,
                             const Tonleiter& key, const Akkordschema& table);

/// The melody's dissonance or foreign tone in `current`'s harmony is not resolved in `next`. With
/// `entry` 0 or more, the harmony is tried as that schema entry in root position without added tone.
int CheckSuccessionResolution(const Parameter& current, const Parameter& next, int entry,
                              const Tonleiter& key, const Akkordschema& table);

/// A cross-relation from `previous` into `current` or from `current` into `next`, with `current`'s
/// chord tones filling the voices beside the melody. With `entry` 0 or more, the harmony is tried as
/// that schema entry in root position without added tone.
int CheckSuccessionCrossRelation(const Parameter& current, const Parameter& previous, const Parameter& next,
                                 int entry, const Tonleiter& key, const Akkordschema& table);
