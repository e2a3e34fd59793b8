// A note's relations to a chord-schema entry, a harmony's chord tones and a voice range.
#include "engine/harmonie/NoteRelations.h"

#include "engine/harmonie/Akkordtoene.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/ranges/Ambitus.h"
#include "model/values/Tonleiter.h"
#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>

int FindInSchemaEntry(const Note& note, const AkkordschemaEintrag& entry, int minor) {
    if (note.IsRest()) {
        return -1;
    }
    Tonleiter inC;
    inC.minor = minor != 0 ? 1 : 0;
    const int pitchClass = note.GetPitchClass(inC);
    // The cap keeps the index inside the entry's arrays even if tone_count is larger.
    const int count = std::min<int>(entry.tone_count, AkkordschemaEintrag::kMaxTones);
    for (int k = 0; k < count; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        // The entry tone becomes a note of the same key as the one above, so both pitch classes
        // are comparable. The octave plays no part.
        const Note tone{static_cast<int8_t>(entry.degree[slot]), Akkordtoene::kToneOctave,
                        entry.alteration[slot], 0};
        if (!tone.IsRest() && tone.GetPitchClass(inC) == pitchClass) {
            return k;
        }
    }
    return -1;
}

int CompareWithAmbitus(const Note& note, const Ambitus& ambitus, const Tonleiter& key, int voice) {
    // Checked before voice indexes the range arrays; a failed check returns 0, the same value as a
    // note inside the range.
    if (!VARNEL_ASSERT(voice >= 0 && voice < Ambitus::kVoiceCount)) {
        return 0;
    }
    const int s = note.GetSemitone(key);
    const auto v = static_cast<std::size_t>(voice);
    if (s < ambitus.min_pitch[v]) {
        return -1;
    }
    return s > ambitus.max_pitch[v] ? 1 : 0;
}

// The chord tones are computed anew on each call. An omitted root is still found, because
// SetHarmonie keeps it in the set and only flags it in ohne_grundton.
int FindInHarmonie(const Note& note, const Harmonie& harmonie, const Tonleiter& key) {
    Akkordtoene tones;
    tones.SetHarmonie(harmonie, key);
    return tones.FindPitchClass(note, key);
}
