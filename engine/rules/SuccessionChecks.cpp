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

// The melody of voices 0-2 over the bass tone of the harmony (a bass melody is replaced by it).
Akkord MelodyOverBass(const Parameter& parameter, int melodyVoice, const Akkordtoene& chordTones) {
    Akkord chord = MelodyChord(parameter, melodyVoice < Akkord::kBass ? melodyVoice : -1);
    chord.toene[Akkord::kBass] = ToneAt(chordTones, chordTones.basston);
    return chord;
}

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
    if (inversion >= 0) {
        harmonie.SetFromAkkordschema(table, key);
    }
    harmonie.tonartindex = key.GetIndex();
    Akkordtoene firstTones;
    firstTones.SetHarmonie(harmonie, key);
    const int melodyVoice = Akkord::CurrentMelodyVoice();
    const Akkord a = MelodyOverBass(first, melodyVoice, firstTones);

    harmonie = second.Harmonie;
    if (inversion >= 0) {
        harmonie.umkehrung = static_cast<uint8_t>(std::min(inversion, 255));
        harmonie.zusatzton = Harmonie::kAddedSeventh;
        harmonie.SetFromAkkordschema(table, key);
        harmonie.tonartindex = key.GetIndex();
    }
    Akkordtoene secondTones;
    secondTones.SetHarmonie(harmonie, key);
    Akkord b = MelodyOverBass(second, melodyVoice, secondTones);

    if (melodyVoice == Akkord::kBass) {
        const Note& wanted = ToneAt(secondTones, inversion >= 0 ? inversion : secondTones.basston);
        return second.Choralton[Akkord::kBass].HasPitchClassOf(wanted, key) ? 0 : 1;
    }
    // Exactly one parallel: melody and bass are the only pair that can form one.
    return b.RateParallels(a, key, table.GetSchema(), false) == kObjection ? 1 : 0;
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
