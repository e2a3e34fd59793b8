// Counting voice-leading faults of four sounding voices at their onsets, independently of the engine's
// rules.
#include "bench/OnsetVoiceLeading.h"

#include <cstdlib>

namespace onsetvoiceleading {

namespace {

constexpr int kVoices = 4;
constexpr int kOctave = 12;
constexpr int kFifth = 7;
// The document's pitches count from C0 = 0, MIDI keys from C-1 = 0.
constexpr int kMidiOffset = 12;

// Positions before the start or past the end read as -1, so voices of unequal length need no
// separate check; callers take a negative key as silence.
int KeyAt(const std::vector<composecorpus::SoundingUnit>& voice, int u) {
    return u >= 0 && u < static_cast<int>(voice.size()) ? voice[static_cast<std::size_t>(u)].key : -1;
}

// The key test matters because a rest can carry the onset flag too, and a rest must not count as
// the start of a note.
bool StartsAt(const std::vector<composecorpus::SoundingUnit>& voice, int u) {
    return u >= 0 && u < static_cast<int>(voice.size()) && voice[static_cast<std::size_t>(u)].onset &&
           voice[static_cast<std::size_t>(u)].key >= 0;
}

int Sign(int x) {
    return (x > 0) - (x < 0);
}

// The onsets: units where some voice starts a note.
std::vector<int> Onsets(const FourVoices& voices) {
    std::size_t length = 0;
    for (const auto& voice : voices) {
        length = std::max(length, voice.size());
    }
    std::vector<int> onsets;
    for (int u = 0; u < static_cast<int>(length); ++u) {
        for (const auto& voice : voices) {
            if (StartsAt(voice, u)) {
                onsets.push_back(u);
                // One starting voice is enough. Leaving the loop here records the unit once even
                // when several voices start together, so the list stays strictly ascending and
                // neighbouring entries are different times.
                break;
            }
        }
    }
    return onsets;
}

void CountParallels(const FourVoices& voices, int from, int to, Counts& counts) {
    for (int i = 0; i < kVoices; ++i) {
        for (int j = i + 1; j < kVoices; ++j) {
            const auto& vi = voices[static_cast<std::size_t>(i)];
            const auto& vj = voices[static_cast<std::size_t>(j)];
            const int a = KeyAt(vi, from);
            const int b = KeyAt(vj, from);
            const int a2 = KeyAt(vi, to);
            const int b2 = KeyAt(vj, to);
            // A pair counts only if both voices sound at both onsets and both change key. This
            // also guarantees that the two differences used for the direction below are not zero.
            if (a < 0 || b < 0 || a2 < 0 || b2 < 0 || a == a2 || b == b2) {
                continue;
            }
            // The remainder folds wide intervals into one octave: 19 semitones become 7, a fifth,
            // while 12 and 24 become 0 like a unison. Keys 67 over 60 going to 74 over 55 give 7
            // both times, with the voices moving apart, so they count as a contrary fifth.
            const int before = std::abs(a - b) % kOctave;
            const int now = std::abs(a2 - b2) % kOctave;
            if (before != now || (before != kFifth && before != 0)) {
                continue;
            }
            const bool contrary = Sign(a2 - a) != Sign(b2 - b);
            const bool fifth = before == kFifth;
            (fifth ? (contrary ? counts.contraryFifths : counts.parallelFifths)
                   : (contrary ? counts.contraryOctaves : counts.parallelOctaves)) += 1;
            counts.parallels.push_back({from, to, i, j, fifth, contrary, {a, b, a2, b2}});
        }
    }
}

// Crossings and spacing are counted again at each onset where the two neighbours sound, so a
// crossing held over three onsets counts three times. A note out of range counts once, at its
// start.
void CountVertical(const FourVoices& voices, const VoiceRanges& ranges, int u, Counts& counts) {
    std::array<int, kVoices> keys{};
    for (int v = 0; v < kVoices; ++v) {
        keys[static_cast<std::size_t>(v)] = KeyAt(voices[static_cast<std::size_t>(v)], u);
    }
    // Starting at 1 pairs each voice with the neighbour above it, and leaves the soprano without a
    // range check.
    for (int v = 1; v < kVoices; ++v) {
        const int upper = keys[static_cast<std::size_t>(v - 1)];
        const int lower = keys[static_cast<std::size_t>(v)];
        if (upper >= 0 && lower >= 0) {
            // A unison is no crossing. In the spacing test below, exactly 12 semitones still pass
            // and 13 count.
            counts.crossings += lower > upper ? 1 : 0;
            // Soprano-alto and alto-tenor; the bass may lie further below.
            counts.spacing += v < kVoices - 1 && upper - lower > kOctave ? 1 : 0;
        }
        const auto s = static_cast<std::size_t>(v);
        if (StartsAt(voices[s], u) && (lower < ranges.lowest[s] || lower > ranges.highest[s])) {
            ++counts.outOfRange;
        }
    }
}

} // namespace

Counts& Counts::operator+=(const Counts& other) {
    onsets += other.onsets;
    parallelFifths += other.parallelFifths;
    parallelOctaves += other.parallelOctaves;
    contraryFifths += other.contraryFifths;
    contraryOctaves += other.contraryOctaves;
    crossings += other.crossings;
    spacing += other.spacing;
    outOfRange += other.outOfRange;
    // The appended entries keep the time units of their own piece, so a sum over several pieces no
    // longer tells which piece a parallel came from.
    parallels.insert(parallels.end(), other.parallels.begin(), other.parallels.end());
    return *this;
}

// The vertical checks run at each onset, the parallel check on each onset and its successor; the
// last onset has no successor. Voices without notes give all zeros.
Counts Count(const FourVoices& voices, const VoiceRanges& ranges) {
    Counts counts;
    const std::vector<int> onsets = Onsets(voices);
    counts.onsets = static_cast<int>(onsets.size());
    for (std::size_t k = 0; k < onsets.size(); ++k) {
        CountVertical(voices, ranges, onsets[k], counts);
        if (k + 1 < onsets.size()) {
            CountParallels(voices, onsets[k], onsets[k + 1], counts);
        }
    }
    return counts;
}

FourVoices VoicesOf(const CVarnelDoc& doc) {
    FourVoices voices;
    for (int v = 0; v < kVoices; ++v) {
        voices[static_cast<std::size_t>(v)] = composecorpus::Sounding(doc, v);
    }
    return voices;
}

FourVoices VoicesOf(const ChoraleRecord& record) {
    FourVoices voices;
    for (int v = 0; v < kVoices; ++v) {
        voices[static_cast<std::size_t>(v)] =
            composecorpus::Sounding(record.voices[static_cast<std::size_t>(v)]);
    }
    return voices;
}

VoiceRanges RangesOf(CVarnelDoc& doc) {
    const TonsatzAmbitus& ambitus = doc.GetTonsatzAmbitus();
    VoiceRanges ranges;
    for (std::size_t v = 0; v < kVoices; ++v) {
        // Shifting both limits makes them comparable with the keys of the sounding units: a
        // document pitch of 48 becomes key 60.
        ranges.lowest[v] = ambitus.min_pitch[v] + kMidiOffset;
        ranges.highest[v] = ambitus.max_pitch[v] + kMidiOffset;
    }
    return ranges;
}

double Per100(int count, int whole) {
    return whole > 0 ? 100.0 * count / whole : 0.0;
}

} // namespace onsetvoiceleading
