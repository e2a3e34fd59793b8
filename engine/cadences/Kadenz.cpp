// One cadence of the cadence database: its melody pattern, matching a melody against it, and the text
// that names its source.
#include "engine/cadences/Kadenz.h"

#include "engine/harmonie/Akkordtoene.h"
#include "model/app/StringTable.h"

#include <cstddef>
#include <optional>

namespace {

// Turns a cadence's harmonies into a pattern of pitch classes sampled at a fixed step and finds
// the first place in that pattern from which a given melody fits. BuildPattern has to run before
// Match and with the same step, because the pattern does not store its step and Match turns
// positions back into times to look up the harmony there. Pitch classes in the pattern count from
// the tonic, so one pattern serves melodies at different transpositions.
constexpr int kDefaultStep = 2;

// A melody value as a pitch class 0-11, -1 for no note (any negative value).
int MelodyClass(int value) {
    return value < 0 ? -1 : value % 12;
}

int Mod12(int value) {
    // In C++ the remainder keeps the dividend's sign: -5 stays -5, becomes 7 after adding 12, and
    // the second remainder brings sums of 12 or more back into 0-11.
    return ((value % 12) + 12) % 12;
}

// Two rows stand for the same harmony when their degree (roman-degree rows) or their function and
// secondary function (function-theory rows) agree.
bool SameHarmony(const Harmonie& a, const Harmonie& b) {
    if (a.ist_jazz != 0) {
        return a.jazz_base == b.jazz_base && a.jazz_base_shift == b.jazz_base_shift;
    }
    // Bass and the remaining fields are not compared, so rows that differ only there continue one
    // harmony.
    return a.function_type == b.function_type && a.inter == b.inter;
}

// The interval test at one start: the cadence's melody intervals must recur in the melody; a melody
// rest where the cadence has a note fails. Gives the transposition found.
bool IntervalsAgree(const Tonmuster& cad, const Tonmuster& mel, std::size_t i, int& transposition) {
    const std::size_t length = cad.tones.size();
    // Runs over the rest of the pattern first, so that the steps below never subtract the -1 of a
    // rest. The melody must hold at least length - i values, which Match checks before calling.
    for (std::size_t j = i; j < length; ++j) {
        if (cad.tones[j] != -1 && MelodyClass(mel.tones[j - i]) == -1) {
            return false;
        }
    }
    std::optional<std::size_t> last;
    for (std::size_t j = i; j + 1 < length; ++j) {
        if (cad.tones[j] != -1) {
            last = j;
            transposition = Mod12(MelodyClass(mel.tones[j - i]) - cad.tones[j]);
        }
        // The step is measured from the latest cadence note, across rests. Cadence 4, -1, 0
        // against melody 9, 7, 5 gives transposition 5, and the step into the last position is 8
        // in both, so they agree; the melody's 7 over the rest is left to the chord-tone test.
        if (last && cad.tones[j + 1] != -1) {
            const int cadenceStep = Mod12(cad.tones[j + 1] - cad.tones[*last]);
            const int melodyStep =
                Mod12(MelodyClass(mel.tones[j - i + 1]) - MelodyClass(mel.tones[*last - i]));
            if (cadenceStep != melodyStep) {
                return false;
            }
        }
    }
    return true;
}

// True when a chord tone of the harmony, computed in the cadence's key, has the pitch class (relative
// to the tonic).
bool HasChordTone(const KadenzHarmonie& h, const Tonleiter& key, int pitchClass) {
    Harmonie inKey = h.harmonie;
    inKey.tonartindex = key.GetIndex();
    Akkordtoene tones;
    tones.SetHarmonie(inKey, key);
    // The mode is kept and only the tonic becomes 0, so that semitones count from the tonic like
    // the pattern's.
    Tonleiter relative = key;
    relative.tonic = 0;
    relative.ComputeSignature();
    for (int k = 0; k < tones.anzahl; ++k) {
        const Note& tone = tones.toene[static_cast<std::size_t>(k)];
        if (!tone.IsRest() && Mod12(tone.GetSemitone(relative)) == pitchClass) {
            return true;
        }
    }
    return false;
}

} // namespace

bool KadenzHarmonie::CarriesHarmony() const {
    if (harmonie.ist_jazz != 0) {
        return harmonie.jazz_base >= 1 && harmonie.jazz_base <= 7;
    }
    return harmonie.function_type >= 1 && harmonie.function_type <= 8;
}

void Kadenz::BuildPattern(int step) {
    if (step < 1) {
        step = kDefaultStep;
    }
    muster = Tonmuster{};
    // A single numbered row makes the given numbers count for the whole cadence; rows without one
    // then leave mark 0.
    bool numbered = false;
    for (const KadenzHarmonie& h : harmonien) {
        numbered = numbered || h.number > 0;
    }
    Tonleiter relative;
    relative.tonic = 0;
    relative.minor = key.minor;
    relative.ComputeSignature();

    const Harmonie* previous = nullptr;
    unsigned ordinal = 1;
    long counter = 0;
    for (const KadenzHarmonie& h : harmonien) {
        const int pitch = h.melody.IsRest() ? -1 : Mod12(h.melody.GetSemitone(relative));
        unsigned mark = 0;
        if (numbered) {
            mark = static_cast<unsigned>(h.number);
        } else if (previous == nullptr || !SameHarmony(h.harmonie, *previous)) {
            mark = ordinal++;
            previous = &h.harmonie;
        }
        // The counter runs on across harmonies, so the sampling grid does not restart with each
        // one. With step 2 and durations 3 and 3 the samples fall at 0, 2 and 4, and the second
        // harmony, starting at 3, puts its mark on the sample at 4.
        for (int k = 0; k < h.duration; ++k, ++counter) {
            if (counter % step == 0) {
                muster.tones.push_back(pitch);
                muster.marks.push_back(mark);
                mark = 0;
            }
        }
    }
    if (!numbered) {
        // Ordinals were given from the front and are turned to count from the end: after three
        // harmonies ordinal is 4, so 1, 2, 3 become 3, 2, 1. Zeros stay, as no harmony starts
        // there.
        for (unsigned& mark : muster.marks) {
            mark = mark == 0 ? 0 : ordinal - mark;
        }
    }
    // Without a mark of 1 the fermata stays one past the last sample.
    muster.fermata = static_cast<int>(muster.tones.size());
    for (std::size_t k = 0; k < muster.marks.size(); ++k) {
        if (muster.marks[k] == 1) {
            muster.fermata = static_cast<int>(k);
            break;
        }
    }
}

bool Kadenz::Match(const Tonmuster& melody, int step, bool align, int minHarmonies, int& start,
                   int& transposition) const {
    if (step < 1) {
        step = kDefaultStep;
    }
    const std::size_t length = muster.tones.size();
    // The melody stays anchored at its first value while i cuts off the front of the cadence. Both
    // outputs are written only on success.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        // With the cadence's fermata at 6 and the melody's at 4, only i = 2 passes.
        if (align && muster.fermata - static_cast<int>(i) != melody.fermata) {
            continue;
        }
        // A mark of 0 fails as soon as one harmony is required, so a match then begins where a
        // harmony starts. The widening keeps a negative minimum from turning into a huge unsigned
        // value.
        if (melody.tones.size() < length - i ||
            static_cast<long long>(muster.marks[i]) < static_cast<long long>(minHarmonies)) {
            continue;
        }
        int x = 0;
        if (!IntervalsAgree(muster, melody, i, x)) {
            continue;
        }
        bool chordTonesAgree = true;
        for (std::size_t j = i; j + 1 < length && chordTonesAgree; ++j) {
            const int note = MelodyClass(melody.tones[j - i]);
            if (muster.tones[j] != -1 || note == -1) {
                continue;
            }
            const KadenzHarmonie* h = HarmonyAt(static_cast<int>(static_cast<long long>(step) * j));
            // A row without a usable harmony places no condition on the melody.
            if (h == nullptr || !h->CarriesHarmony()) {
                continue;
            }
            // Subtracting the transposition moves the melody note into the cadence's own key, in
            // which the chord is spelled.
            chordTonesAgree = HasChordTone(*h, key, Mod12(note - x));
        }
        if (chordTonesAgree) {
            start = static_cast<int>(i);
            transposition = x;
            return true;
        }
    }
    return false;
}

const KadenzHarmonie* Kadenz::HarmonyAt(int time) const {
    if (harmonien.empty()) {
        return nullptr;
    }
    long end = 0;
    for (const KadenzHarmonie& h : harmonien) {
        end += h.duration;
        // A harmony ends before its end time: with durations 4 and 2, time 4 belongs to the
        // second.
        if (end > time) {
            return &h;
        }
    }
    return &harmonien.back();
}

std::string Kadenz::GetInfoText(int start) const {
    std::string text = LoadStringText(32957) + composer;
    const auto addText = [&text](int id, const std::string& value) {
        if (!value.empty()) {
            text += LoadStringText(id) + value;
        }
    };
    const auto addNumber = [&text](int id, int value) {
        if (value != 0) {
            text += LoadStringText(id) + std::to_string(value);
        }
    };
    addText(32958, work);
    addText(32959, text_line);
    addNumber(32960, chorale_line);
    // Match gives a sample index, not sixteenths: with step 2, index 3 has to arrive here as 6.
    addNumber(32961, start);
    if (!category.empty()) {
        text += LoadStringText(category == "B" ? 32962 : 32963);
    }
    addText(32964, cadence_type);
    addText(32965, idiom);
    addText(32966, antepenultimate);
    addText(32967, penultimate);
    addText(32968, editor);
    return text;
}
