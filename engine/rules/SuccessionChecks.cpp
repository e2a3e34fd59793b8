// Tests that reject a harmony succession from the melody and the bass alone.
#include "engine/rules/SuccessionChecks.h"

#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/Parameter.h"
#include "engine/rules/Akkord.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstdint>

namespace {

// A test objects when exactly one rule of the error kind fired.
constexpr float kObjection = Akkord::kRuleCost;

bool IsVoice(int voice) {
    return voice >= 0 && voice < Akkord::kVoiceCount;
}

// A chord whose only sounding voice is the melody voice, holding the record's chorale tone.
Akkord MelodyChord(const Parameter& parameter, int melodyVoice) {
    Akkord chord;
    if (IsVoice(melodyVoice)) {
        chord.toene[static_cast<std::size_t>(melodyVoice)] =
            parameter.Choralton[static_cast<std::size_t>(melodyVoice)];
    }
    return chord;
}

const Note& ToneAt(const Akkordtoene& chordTones, int index) {
    return chordTones.toene[static_cast<std::size_t>(std::clamp(index, 0, Akkordtoene::kMaxTones - 1))];
}

// The bass tone in the octave just below `lowest`, the lowest melody note it sounds under. A set bass
// always lies below the melody, so only there does the interval between them read as it will sound: a
// chord tone above the melody would turn a fifth into a fourth and hide the parallel.
Note BassBelow(Note bass, const Note& lowest, const Tonleiter& key) {
    if (lowest.IsRest() || bass.IsRest()) {
        return bass;
    }
    const int top = lowest.GetSemitone(key);
    bass.octave = lowest.octave;
    while (bass.GetSemitone(key) >= top) {
        --bass.octave;
    }
    while (bass.GetSemitone(key) + 12 < top) {
        ++bass.octave;
    }
    return bass;
}

// The lower of two melody notes; the other when one is a rest.
const Note& Lower(const Note& a, const Note& b, const Tonleiter& key) {
    if (a.IsRest()) {
        return b;
    }
    return !b.IsRest() && b.GetSemitone(key) < a.GetSemitone(key) ? b : a;
}

// A melody of voices 0-2 over the bass of two successive harmonies, as the search will voice them (the
// melody's chord tones) and as the melody sounds between them (its note before the second harmony and
// at its onset, when they differ from those).
class Skeleton {
public:
    Skeleton(const Parameter& first, const Parameter& second, int melodyVoice, const Akkordtoene& firstTones,
             const Akkordtoene& secondTones, const Tonleiter& key)
        : melody_(static_cast<std::size_t>(melodyVoice)) {
        const Note& before = second.melodyBefore;
        const Note& at = second.melodyAt;
        const Note& firstMelody = first.Choralton[melody_];
        const Note& secondMelody = second.Choralton[melody_];
        sounds_ = !before.IsRest() && !at.IsRest() && (before != firstMelody || at != secondMelody);
        first_.toene[melody_] = firstMelody;
        second_.toene[melody_] = secondMelody;
        // A bass that keeps its pitch class keeps its note: it does not move.
        const Note& firstBass = ToneAt(firstTones, firstTones.basston);
        const Note& secondBass = ToneAt(secondTones, secondTones.basston);
        first_.toene[Akkord::kBass] =
            BassBelow(firstBass, sounds_ ? Lower(firstMelody, before, key) : firstMelody, key);
        second_.toene[Akkord::kBass] =
            secondBass.HasPitchClassOf(firstBass, key)
                ? first_.toene[Akkord::kBass]
                : BassBelow(secondBass, sounds_ ? Lower(secondMelody, at, key) : secondMelody, key);
        if (sounds_) {
            from_ = first_;
            from_.toene[melody_] = before;
            to_ = second_;
            to_.toene[melody_] = at;
        }
    }

    // Melody and bass form one of the parallels of rules 12, 14-16, 18 (exactly one: they are the only
    // pair), from chord tone to chord tone or as the melody sounds.
    bool MakesParallels(const Tonleiter& key, int schema) const {
        if (Akkord(second_).RateParallels(first_, key, schema, false) == kObjection) {
            return true;
        }
        return sounds_ && Akkord(to_).RateParallels(from_, key, schema, false) == kObjection;
    }

private:
    std::size_t melody_;
    bool sounds_ = false;
    Akkord first_;
    Akkord second_;
    Akkord from_;
    Akkord to_;
};

// Sets the harmony to a schema entry without added tone, for trying another entry in its place.
void TryEntry(Harmonie& harmonie, int entry) {
    harmonie.schemaeintrag = static_cast<int8_t>(std::min(entry, 127));
    harmonie.umkehrung = Harmonie::kRootPosition;
    harmonie.zusatzton = Harmonie::kNoAddedTone;
}

} // namespace

int CheckSuccessionParallels(const Parameter& second, const Parameter& first, int inversion,
                             const Tonleiter& key, const Akkordschema& table) {
    Harmonie harmonie = first.Harmonie;
    if (harmonie.function_type == 0) {
        return 0;
    }
    // A harmony refilled from the table is in the key of the table; any other keeps its own key (a
    // cadence's harmonies may stand in a neighbouring key, and their tones there).
    if (inversion >= 0 || harmonie.tonartindex < 0) {
        if (inversion >= 0) {
            harmonie.SetFromAkkordschema(table, key);
        }
        harmonie.tonartindex = key.GetIndex();
    }
    Akkordtoene firstTones;
    firstTones.SetHarmonie(harmonie, key);

    harmonie = second.Harmonie;
    if (inversion >= 0) {
        harmonie.umkehrung = static_cast<uint8_t>(std::min(inversion, 255));
        harmonie.zusatzton = Harmonie::kAddedSeventh;
        harmonie.SetFromAkkordschema(table, key);
        harmonie.tonartindex = key.GetIndex();
    }
    Akkordtoene secondTones;
    secondTones.SetHarmonie(harmonie, key);

    const int melodyVoice = Akkord::CurrentMelodyVoice();
    if (melodyVoice == Akkord::kBass) {
        const Note& wanted = ToneAt(secondTones, inversion >= 0 ? inversion : secondTones.basston);
        return second.Choralton[Akkord::kBass].HasPitchClassOf(wanted, key) ? 0 : 1;
    }
    // Without a melody only the bass sounds: nothing to move in parallel with.
    if (!IsVoice(melodyVoice)) {
        return 0;
    }
    const Skeleton skeleton(first, second, melodyVoice, firstTones, secondTones, key);
    return skeleton.MakesParallels(key, table.GetSchema()) ? 1 : 0;
}

int CheckSuccessionResolution(const Parameter& current, const Parameter& next, int entry,
                              const Tonleiter& key, const Akkordschema& table) {
    // The resolution rule reads only the entry of the harmony, so a tried entry needs no copy of it.
    Harmonie tried;
    if (entry >= 0) {
        TryEntry(tried, entry);
    }
    const Harmonie& harmonie = entry >= 0 ? tried : current.Harmonie;
    const int melodyVoice = Akkord::CurrentMelodyVoice();
    const Akkord a = MelodyChord(current, melodyVoice);
    Akkord b = MelodyChord(next, melodyVoice);
    return b.RateResolution(a, key, harmonie, table) == kObjection ? 1 : 0;
}

int CheckSuccessionCrossRelation(const Parameter& current, const Parameter& previous, const Parameter& next,
                                 int entry, const Tonleiter& key, const Akkordschema& table) {
    Harmonie harmonie = current.Harmonie;
    if (entry >= 0) {
        TryEntry(harmonie, entry);
        harmonie.SetFromAkkordschema(table, key);
        harmonie.tonartindex = key.GetIndex();
    }
    Akkordtoene chordTones;
    chordTones.SetHarmonie(harmonie, key);
    const int melodyVoice = Akkord::CurrentMelodyVoice();

    const Akkord p = MelodyChord(previous, melodyVoice);
    Akkord c = MelodyChord(current, melodyVoice);
    // The voices beside the melody take the chord tones in order while tones remain.
    const int toneCount = std::min<int>(chordTones.anzahl, Akkordtoene::kMaxTones);
    int k = 0;
    for (int v = 0; v < Akkord::kVoiceCount && k < toneCount; ++v) {
        if (v != melodyVoice) {
            c.toene[static_cast<std::size_t>(v)] = ToneAt(chordTones, k++);
        }
    }
    Akkord n = MelodyChord(next, melodyVoice);

    const int schema = table.GetSchema();
    const bool intoCurrent = c.RateCrossRelation(p, schema) == kObjection;
    const bool intoNext = n.RateCrossRelation(c, schema) == kObjection;
    return intoCurrent || intoNext ? 1 : 0;
}
