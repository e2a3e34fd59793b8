// The working context's feature records: the harmony, chorale tones and phrase and bar positions of
// every harmony time point, and the motion features of each voice.
#include "engine/context/Satzkontext.h"
#include "engine/harmonie/NoteRelations.h"
#include "model/options/StyleNames.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

/// A step count as the signed byte the feature records store, saturated.
int8_t ToByte(int value) {
    // A plain cast would wrap large counts: 200 would become -56 and turn a rise into a fall,
    // where the clamp gives 127.
    return static_cast<int8_t>(
        std::clamp(value, int{std::numeric_limits<int8_t>::min()}, int{std::numeric_limits<int8_t>::max()}));
}

/// The figuration type of a voice in the romantic schema, from the grid notes at the harmony's start,
/// its middle and the next harmony's start.
int8_t RomanticFigurationType(const Note& begin, const Note& middle, const Note& next, bool isChordTone,
                              const Tonleiter& key) {
    // e is the move in the first half of the harmony, f the move into the next one. The first
    // matching test wins, so the step patterns take precedence over the semitone patterns below. A
    // rise of two steps followed by one step down (e = 2, f = -1) gives 3.
    const int e = begin.StepsTo(middle);
    const int f = middle.StepsTo(next);
    if (e > 0 && f == 1) {
        return 1;
    }
    if (e < 0 && f == -1) {
        return 2;
    }
    if (e > 0 && f == -1) {
        return 3;
    }
    if (e < 0 && f == 1) {
        return 4;
    }
    // Reached with e == -1 only when f is neither 1 nor -1, since those pairs have returned 4 or 2
    // already.
    if (!isChordTone && e == -1) {
        return 5;
    }
    const int s0 = begin.GetSemitone(key);
    const int s1 = middle.GetSemitone(key);
    const int s2 = next.GetSemitone(key);
    // Catches chromatic lines whose halves are not both scale steps. C, C sharp, D has e = 0 and f
    // = 1, so no test above matches, but the semitones rise by 1 and 1.
    if (s1 - s0 == 1 && s2 - s1 == 1) {
        return 6;
    }
    if (s1 - s0 == -1 && s2 - s1 == -1) {
        return 7;
    }
    // The middle note already has the pitch of the next harmony's start, so the voice arrives
    // early.
    if (s1 != s0 && s2 == s1) {
        return 8;
    }
    return 0;
}

/// The figuration type of a voice in the other schemas: passing notes and neighbours between the
/// chorale tone of this harmony and of the next one, through the grid note in the middle.
int8_t ChoraleFigurationType(const Note& tone, const Note& nextTone, const Note& middle) {
    const int e = tone.StepsTo(nextTone);
    const int f = tone.StepsTo(middle);
    // Step counts ignore the alteration, so e == 0 alone would also accept a tone that returns
    // raised or lowered. The neighbour figures need the very same tone again.
    const bool sameAlteration = tone.alteration == nextTone.alteration;
    if (e == 2 && f == 1) {
        return 1;
    }
    if (e == -2 && f == -1) {
        return 2;
    }
    if (e == 0 && sameAlteration && f == 1) {
        return 3;
    }
    if (e == 0 && sameAlteration && f == -1) {
        return 4;
    }
    return 0;
}

} // namespace

// Makes one record for each time point from the section's start up to its end, whether or not a
// harmony begins there. The list is emptied first, so it stays empty when the start is not found.
void Satzkontext::BuildParameterliste() {
    parameter.RemoveAll();
    const int first = zeitpunkte.FindIndex(start, 1);
    int stop = zeitpunkte.FindIndex(ende, 1);
    if (first < 0) {
        return;
    }
    if (stop < 0) {
        stop = zeitpunkte.GetSize();
    }
    for (int i = first; i < stop; ++i) {
        const int t = static_cast<int>(zeitpunkte.GetAt(i));
        const int d = static_cast<int>(zeitpunkte.GetAt(i + 1)) - t;
        // The search for a chord tone inside the step is left out in compose mode, where the tone
        // is read at the time point itself.
        AppendParameter(t, d, HarmonieAt(t, d, modus), modus != kModusCompose);
    }
}

// Makes its records from the harmony list instead of the time points: one for each distinct
// harmony time at or after `from`.
void Satzkontext::BuildParameters(int from) {
    parameter.RemoveAll();
    const int count = harmonien.GetSize();
    for (int j = 0; j < count; ++j) {
        if (!StartsNewHarmonyFrom(j, from)) {
            continue;
        }
        const Harmonie& harmonie = harmonien[j];
        const int t = harmonie.zeit;
        // A following entry at the same time gives a length of 0, so the entry after it is tried,
        // then the section's end. Entries at 0, 0 and 8 give the first one a length of 8.
        int d = j + 1 < count ? harmonien[j + 1].zeit - t : 0;
        if (d == 0 && j + 2 < count) {
            d = harmonien[j + 2].zeit - t;
        }
        if (d == 0) {
            d = ende - t;
        }
        AppendParameter(t, d, harmonie, true);
    }
}

bool Satzkontext::StartsNewHarmonyFrom(int j, int from) const {
    const int t = harmonien[j].zeit;
    // Of several adjacent entries with the same time the first one counts. This relies on equal
    // times standing next to each other.
    return t >= from && (j == 0 || harmonien[j - 1].zeit != t);
}

// Records must be appended in time order, because a resting melody takes its tone from the record
// added last.
void Satzkontext::AppendParameter(int t, int d, const Harmonie& harmonie, bool search) {
    Parameter record;
    record.Harmonie = harmonie;
    // The harmony may have begun before t or inside the step, so the record gets the time it
    // stands for.
    record.Harmonie.zeit = t;
    const int melody = GetMelodyVoice();
    for (int v = 0; v < kVoiceCount; ++v) {
        Note tone = ChoraltonAt(harmonie, t - start, v, d, search);
        if (v == melody && tone.IsRest()) {
            // A resting melody keeps the tone it had; at the first record a rest stands on step 1.
            if (parameter.IsEmpty()) {
                tone.degree = 1;
            } else {
                tone = parameter.GetAt(parameter.GetSize() - 1).Choralton[static_cast<std::size_t>(v)];
            }
        }
        record.Choralton[static_cast<std::size_t>(v)] = tone;
    }
    if (melody >= 0 && melody < kVoiceCount) {
        record.melodyAt = GridNote(melody, t - start);
        if (t - start > 0) {
            record.melodyBefore = GridNote(melody, t - start - 1);
        }
    }
    record.Choralposition = Choralposition(t);
    record.Phrasenposition = Phrasenposition(t);
    record.BetonungMotiv = BetonungMotiv(t);
    parameter.Add(record);
}

Harmonie Satzkontext::HarmonieAt(int t, int d, int mode) const {
    const int count = harmonien.GetSize();
    int r = -1;
    for (int j = count - 1; j >= 0; --j) {
        if (harmonien[j].zeit <= t) {
            r = j;
            break;
        }
    }
    // When no harmony starts after t, s stays on the last entry. Its time also passes the analysis
    // test below for a positive d, so the last harmony goes on holding.
    int s = count - 1;
    for (int j = 0; j < count; ++j) {
        if (harmonien[j].zeit > t) {
            s = j;
            break;
        }
    }
    Harmonie none;
    // An entry of -1 marks "no harmony"; `ChoraltonAt` then skips its search of the schema.
    none.schemaeintrag = -1;
    const Harmonie& current = r >= 0 ? harmonien[r] : none;
    if (mode == kModusStyleAnalysis && t != current.zeit) {
        // In the analysis a harmony that starts inside the step stands for the whole step.
        if (s >= 0 && harmonien[s].zeit < t + d) {
            return harmonien[s];
        }
        return none;
    }
    return current;
}

Note Satzkontext::ChoraltonAt(const Harmonie& harmonie, int g, int v, int d, bool search) const {
    int n = 0;
    if (search && harmonie.schemaeintrag != -1) {
        const AkkordschemaEintrag& entry = akkordschema.GetEntry(harmonie.schemaeintrag);
        // The first unit that fits the chord gives the tone, so a suspension at the start is
        // passed over for its resolution. If no unit fits, n stays 0 and the note at the start is
        // used.
        for (int k = 0; k < d; ++k) {
            if (FindInSchemaEntry(GridNote(v, g + k), entry, tonleiter.minor) >= 0) {
                n = k;
                break;
            }
        }
    }
    return GridNote(v, g + n);
}

// g counts units from the section's start, not score time. A voice without a grid reads as a rest.
Note Satzkontext::GridNote(int v, int g) const {
    const Notenliste& grid = stimmen[static_cast<std::size_t>(v)];
    if (grid.IsEmpty()) {
        Note rest;
        rest.SetFromSemitone(Note::kRestSemitone, tonleiter.minor, 1);
        return rest;
    }
    return grid.GetAt(g);
}

int8_t Satzkontext::Choralposition(int t) const {
    const int n = phrasen.GetSize() - 1;
    if (n < 0) {
        return 0;
    }
    // The last phrase is tested before the first, so a chorale of a single phrase yields 1. With
    // boundaries 0, 32, 64 and 96, time 70 gives 1, time 10 gives -1 and time 40 gives 0.
    if (t >= static_cast<int64_t>(phrasen.GetAt(n - 1))) {
        return 1;
    }
    if (t < static_cast<int64_t>(phrasen.GetAt(1))) {
        return -1;
    }
    return 0;
}

int8_t Satzkontext::Phrasenposition(int t) const {
    if (phrasen.IsEmpty() || zeitpunkte.IsEmpty()) {
        return 0;
    }
    const int a = phrasen.FindPhrase(t);
    const int b = zeitpunkte.FindIndex(static_cast<int>(phrasen.GetAt(a + 1)), -1);
    // Positions count back from the phrase end and take precedence over those from its start,
    // which matters in short phrases. With time points every 4 units and a phrase from 0 to 32,
    // time 28 gives 1 and 16 gives 4; from the front, 0 gives -1 and 4 gives -2, while 8 gives 0.
    for (int i = 0; i < 4; ++i) {
        if (t >= static_cast<int64_t>(zeitpunkte.GetAt(b - 1 - i))) {
            return static_cast<int8_t>(i + 1);
        }
    }
    const int c = zeitpunkte.FindIndex(static_cast<int>(phrasen.GetAt(a)), 1);
    for (int j = 0; j < 2; ++j) {
        if (t <= static_cast<int64_t>(zeitpunkte.GetAt(c + j))) {
            return static_cast<int8_t>(-(j + 1));
        }
    }
    return 0;
}

int Satzkontext::BetonungMotiv(int t) const {
    const int barLength = GetBarLength();
    // In metres of four beats the half bar is strong too.
    const int strong = std::max(taktart.numerator % 4 == 0 ? barLength / 2 : barLength, 1);
    // The lower bound of 1 on `strong` keeps the remainder below defined. With start 0, a bar of
    // 32 units in 4/4 and a `taktabstand` of 8, times 8 and 24 are strong and 16 is not.
    const int64_t offset = static_cast<int64_t>(t) - start + barLength - taktabstand;
    return offset % strong == 0 ? 1 : 0;
}

// The records must have been built before this call, which fills in their motion fields in place.
// The result is the number of all harmonies, including those skipped.
int Satzkontext::ComputeMotionFeatures(int from) {
    const int count = harmonien.GetSize();
    const ParameterTimes times(parameter);
    for (int j = 0; j < count; ++j) {
        if (!StartsNewHarmonyFrom(j, from)) {
            continue;
        }
        const Harmonie& harmonie = harmonien[j];
        const int t = harmonie.zeit;
        // Records are matched by time because the list may hold one per time point, so harmony and
        // record indices need not agree.
        const int index = times.FindIndexAt(t);
        if (index < 0) {
            continue;
        }
        const int d = j + 1 < count ? harmonien[j + 1].zeit - t : ende - t;
        Parameter& record = parameter[index];
        const Parameter& next = parameter.GetAt(index + 1);
        for (int v = 0; v < kVoiceCount; ++v) {
            ComputeVoiceMotion(record, next, harmonie, t - start, d, v);
        }
    }
    return count;
}

void Satzkontext::ComputeVoiceMotion(Parameter& record, const Parameter& next, const Harmonie& harmonie,
                                     int g, int d, int v) const {
    const auto slot = static_cast<std::size_t>(v);
    const Note& tone = record.Choralton[slot];
    const Note begin = GridNote(v, g);
    // The halving rounds down: a length of 5 reads the middle at unit 2.
    const Note middle = GridNote(v, g + d / 2);
    const Note end = GridNote(v, g + d);
    if (schema == Akkordschema::kRomantic) {
        const bool isChordTone =
            FindInSchemaEntry(begin, akkordschema.GetEntry(harmonie.schemaeintrag), tonleiter.minor) >= 0;
        record.Umspielungstyp[slot] = RomanticFigurationType(begin, middle, end, isChordTone, tonleiter);
    } else {
        record.Umspielungstyp[slot] = ChoraleFigurationType(tone, next.Choralton[slot], middle);
    }
    // The movement starts from the chorale tone, whereas the interval type below starts from the
    // note at the harmony's first unit; the two differ when that note is not the chorale tone.
    record.Bewegung[slot] = ToByte(tone.StepsTo(end));

    const int c = begin.StepsTo(end);
    int8_t interval = 0;
    // A move of two steps is coded by direction and a return to the same step gets 3. Other moves
    // stay 0 unless the style below distinguishes them.
    if (c == 2) {
        interval = 1;
    } else if (c == -2) {
        interval = 2;
    } else if (c == 0) {
        interval = 3;
    } else if (stil == ComposerStyleName) {
        // That composer's style tells whole-tone steps apart from the other intervals.
        const int rise = end.GetSemitone(tonleiter) - begin.GetSemitone(tonleiter);
        // Reached only when the step count is not 2, -2 or 0, so those codes take precedence over
        // a distance of two semitones.
        interval = rise == 2 ? 4 : (rise == -2 ? 5 : 0);
    }
    record.Intervalltyp[slot] = interval;
}
