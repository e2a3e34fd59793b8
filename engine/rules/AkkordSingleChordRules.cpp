// The single-chord part-writing rules: one candidate against the chord tones of its harmony.
#include "engine/harmonie/Akkordtoene.h"
#include "engine/rules/Akkord.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kError = Stimmfuehrungsfehler::kError;
constexpr int kWarning = Stimmfuehrungsfehler::kWarning;

constexpr int kOctave = 12;
// An octave plus a fifth, the upper limit of the middle band in RateOuterSpacing.
constexpr int kTwelfth = 19;

// The third, fifth, seventh and ninth of a plain chord by their chord-tone index.
constexpr int kThird = 1;
constexpr int kFifth = 2;
constexpr int kSeventh = 3;
constexpr int kNinth = 4;

bool Sounds(const Note& note) {
    return !note.IsRest();
}

// Which chord tones some voice holds by pitch class; returns how many.
int FindPresentTones(const Tonleiter& key, const Akkord::Semitones& s, const Akkordtoene& chordTones,
                     std::array<bool, Akkordtoene::kMaxTones>& present) {
    // Cleared first because only hits are written below. The count is capped so that a larger
    // `anzahl` cannot run past the fixed arrays.
    present.fill(false);
    const int count = std::min<int>(chordTones.anzahl, Akkordtoene::kMaxTones);
    int n = 0;
    for (int k = 0; k < count; ++k) {
        const int toneClass = chordTones.toene[static_cast<std::size_t>(k)].GetPitchClass(key);
        for (int v = 0; v < Akkord::kVoiceCount; ++v) {
            // A rest is -1, and -1 % 12 stays -1 in C++, so it matches no pitch class from 0 to
            // 11.
            if (s[static_cast<std::size_t>(v)] % 12 == toneClass) {
                present[static_cast<std::size_t>(k)] = true;
                ++n;
                // Stopping at the first voice makes the result count different chord tones, not
                // voices: C-C-E-G against a C major triad gives 3, C-C-C-E gives 2.
                break;
            }
        }
    }
    return n;
}

Stimmfuehrungsbezug Voice(int voice) {
    return {0, voice};
}
Stimmfuehrungsbezug WholeChord() {
    return {0, Stimmfuehrungsbezug::kWholeChord};
}

} // namespace

// Works out the semitone numbers once and passes them to the private overloads; the public forms
// of those rules each work them out again. No rule cuts the sum short, however high the cost
// already is, so the rating fields of the rules called here are all refreshed and never left over
// from an earlier rating.
float Akkord::VerticalCost(const Tonleiter& key, const Akkordtoene& chordTones, int schema, int narrow,
                           int voiceCount, int figuredBass) {
    const Semitones s = GetSemitones(key);
    float cost = RateCrossing(s);
    cost += RateSpacing(s, narrow);
    cost += RateSeconds(s);
    cost += RateCompleteness(key, s, chordTones, schema);
    cost += RateCorrectness(key, s, chordTones);
    if (figuredBass != 0) {
        cost += RateFiguredBassCompleteness(key, s, chordTones, voiceCount);
        cost += RateFiguredBassPositions(chordTones);
    }
    cost += RateDoubling(chordTones);
    cost += RateUnison(s);
    cost += RateOuterSpacing(s);
    return cost;
}

float Akkord::RateCrossing(const Tonleiter& key) {
    return RateCrossing(GetSemitones(key));
}

// Compares neighbours only, so a resting alto also hides a tenor above the soprano. The first
// crossing ends the search: a second one adds neither cost nor a record. The violation is recorded
// as a warning although it costs as much as an error.
float Akkord::RateCrossing(const Semitones& s) {
    bewertung.filter_stimmueberschneidung = 0;
    for (int v = 1; v < kVoiceCount; ++v) {
        const auto lower = static_cast<std::size_t>(v);
        // A strict comparison: two voices on the same pitch do not cross and are left to
        // RateUnison.
        if (Sounds(toene[lower]) && Sounds(toene[lower - 1]) && s[lower] > s[lower - 1]) {
            bewertung.filter_stimmueberschneidung = 1;
            bewertung.Record(kWarning, Regel::kStimmueberschneidung, {Voice(v), Voice(v - 1)});
            return kRuleCost;
        }
    }
    return 0.0f;
}

float Akkord::RateSpacing(const Tonleiter& key, int narrow) {
    return RateSpacing(GetSemitones(key), narrow);
}

// The distance between tenor and bass is not limited here. The cost is charged once, however many
// pairs are too wide.
float Akkord::RateSpacing(const Semitones& s, int narrow) {
    // Soprano-alto, alto-tenor, and with the narrow switch soprano-tenor.
    constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    const int pairCount = narrow != 0 ? 3 : 2;
    bewertung.filter_stimmabstand = 0;
    int firedUpper = -1;
    int firedLower = -1;
    for (int i = 0; i < pairCount; ++i) {
        const auto upper = static_cast<std::size_t>(kPairs[i][0]);
        const auto lower = static_cast<std::size_t>(kPairs[i][1]);
        // The loop runs on after a hit, so the record names the last pair that is too wide. An
        // octave is still allowed: 72 over 60 passes, 72 over 59 fires.
        if (Sounds(toene[upper]) && Sounds(toene[lower]) && std::abs(s[upper] - s[lower]) > kOctave) {
            firedUpper = kPairs[i][0];
            firedLower = kPairs[i][1];
        }
    }
    if (firedUpper < 0) {
        return 0.0f;
    }
    bewertung.filter_stimmabstand = 1;
    bewertung.Record(kError, Regel::kStimmabstand, {Voice(firedUpper), Voice(firedLower)});
    return kRuleCost;
}

float Akkord::RateSeconds(const Tonleiter& key) {
    return RateSeconds(GetSemitones(key));
}

// Adds up points over the three neighbouring pairs and fires from two points on. One major second
// scores 1 and is free; 64-62-60 in neighbouring voices scores 2 and costs 1000, as does a single
// 60-59.
float Akkord::RateSeconds(const Semitones& s) {
    bewertung.filter_dissonanzen = 0;
    int counter = 0;
    std::array<bool, kVoiceCount> marked{};
    for (int v = 1; v < kVoiceCount; ++v) {
        const auto lower = static_cast<std::size_t>(v);
        if (!Sounds(toene[lower]) || !Sounds(toene[lower - 1])) {
            continue;
        }
        const int d = std::abs(s[lower - 1] - s[lower]);
        if (d == 1 || d == 2) {
            ++counter;
        }
        // A minor second counts twice, so it fires on its own.
        if (d == 1) {
            ++counter;
            marked[lower - 1] = true;
            marked[lower] = true;
        }
    }
    if (counter < 2) {
        return 0.0f;
    }
    bewertung.filter_dissonanzen = 1;
    // The entry is put together by hand because its voices depend on the marks; the check keeps
    // this work out of unrecorded ratings.
    if (bewertung.fehler_erfassen != 0) {
        Stimmfuehrungsfehler fehler(kError, Regel::kDissonanzen, {});
        for (int v = 0; v < kVoiceCount; ++v) {
            if (marked[static_cast<std::size_t>(v)]) {
                fehler.bezuege.Add(Voice(v));
            }
        }
        bewertung.fehler.Add(fehler);
    }
    return kRuleCost;
}

float Akkord::RateCompleteness(const Tonleiter& key, const Akkordtoene& chordTones, int schema) {
    return RateCompleteness(key, GetSemitones(key), chordTones, schema);
}

// Keeps two separate sums: `incompleteness` for errors and `preference` for milder lacks. Only one
// of them is returned, so an error replaces the small surcharges instead of adding to them. Chords
// with other than three to five tones cost nothing here.
float Akkord::RateCompleteness(const Tonleiter& key, const Semitones& s, const Akkordtoene& chordTones,
                               int schema) {
    bewertung.filter_vollstaendigkeit = 0;
    std::array<bool, Akkordtoene::kMaxTones> present{};
    const int n = FindPresentTones(key, s, chordTones, present);
    float incompleteness = 0.0f;
    float preference = 0.0f;
    int missingDissonances = 0;
    bool fired = false;

    switch (chordTones.anzahl) {
    case 3:
        // A fifth may be left out, at a price.
        if (n == 2 && !present[kFifth]) {
            preference = kOmittedFifthCost;
        } else if (n < 3) {
            fired = true;
            incompleteness = static_cast<float>((3 - n) * 1000);
        }
        break;
    case 4:
        // The third is required even when three other tones sound, which then costs 1000. With the
        // third present, one missing tone is no error at this point.
        if (n < 3 || !present[kThird]) {
            fired = true;
            incompleteness = static_cast<float>((4 - n) * 1000);
        }
        if (n < 4) {
            preference += 10.0f;
        }
        // Outside jazz, a chord lacking just the seventh costs 10 + 100 = 110. In jazz the same
        // chord is an error of 2000, added to whatever the test above has set.
        if (!present[kSeventh]) {
            if (schema == Akkordschema::kJazz) {
                fired = true;
                incompleteness += 2000.0f;
            } else {
                ++missingDissonances;
            }
        }
        break;
    case 5:
        // Four different tones without the third would otherwise cost nothing here.
        if (n < 4 || !present[kThird]) {
            fired = true;
            incompleteness = static_cast<float>(std::max(1000, (4 - n) * 1000));
        }
        if (n < 4) {
            preference += 10.0f;
        }
        if (!present[kSeventh]) {
            ++missingDissonances;
        }
        if (!present[kNinth]) {
            if (schema == Akkordschema::kJazz) {
                fired = true;
                incompleteness += 1000.0f;
            } else {
                ++missingDissonances;
            }
        }
        break;
    default:
        break;
    }
    preference += static_cast<float>(missingDissonances) * kWarningCost;

    // Returning here also means that missing dissonances are not recorded as a warning beside the
    // error.
    if (fired) {
        bewertung.filter_vollstaendigkeit = 1;
        bewertung.Record(kError, Regel::kAkkordtoene, {WholeChord()});
        return incompleteness;
    }
    if (missingDissonances > 0) {
        bewertung.Record(kWarning, Regel::kAkkorddissonanzen, {WholeChord()});
    }
    return preference;
}

float Akkord::RateCorrectness(const Tonleiter& key, const Akkordtoene& chordTones) {
    return RateCorrectness(key, GetSemitones(key), chordTones);
}

// Goes through all voices without stopping, so each foreign tone gets its own record while the
// filter flag is simply set again. Rests are passed over, since they belong to no harmony.
float Akkord::RateCorrectness(const Tonleiter& key, const Semitones& s, const Akkordtoene& chordTones) {
    bewertung.filter_korrektheit = 0;
    const int count = std::min<int>(chordTones.anzahl, Akkordtoene::kMaxTones);
    for (int v = 0; v < kVoiceCount; ++v) {
        const auto voice = static_cast<std::size_t>(v);
        if (!Sounds(toene[voice])) {
            continue;
        }
        bool inHarmony = false;
        for (int k = 0; k < count && !inHarmony; ++k) {
            inHarmony = chordTones.toene[static_cast<std::size_t>(k)].GetPitchClass(key) == s[voice] % 12;
        }
        if (!inHarmony) {
            bewertung.filter_korrektheit = 1;
            bewertung.Record(kError, Regel::kKorrektheit, {Voice(v)});
        }
    }
    // Only the fixed melody can hold a foreign tone in the search, so it costs nothing.
    return 0.0f;
}

float Akkord::RateFiguredBassCompleteness(const Tonleiter& key, const Akkordtoene& chordTones,
                                          int voiceCount) {
    return RateFiguredBassCompleteness(key, GetSemitones(key), chordTones, voiceCount);
}

// The cost depends on whether violations are recorded. For a triad in four voices with two tones
// present, the search gets 1000000, while a recording call gets 1000 and an error entry. Code that
// compares costs must therefore not mix the two modes.
float Akkord::RateFiguredBassCompleteness(const Tonleiter& key, const Semitones& s,
                                          const Akkordtoene& chordTones, int voiceCount) {
    std::array<bool, Akkordtoene::kMaxTones> present{};
    const int n = FindPresentTones(key, s, chordTones, present);
    const int count = std::min<int>(chordTones.anzahl, Akkordtoene::kMaxTones);
    float cost = static_cast<float>((count - n) * 1000);
    if (bewertung.fehler_erfassen == 0) {
        // The search rules out a figured-bass chord with too few of its tones.
        if (n < std::min(voiceCount, 3)) {
            cost = 1000000.0f;
        }
    } else if (cost >= kRuleCost) {
        bewertung.Record(kError, Regel::kGeneralbassVollstaendig, {WholeChord()});
    }
    return cost;
}

// Each misplaced figure adds 1000, so several can add up. The comparison is by degree alone:
// octave and alteration do not matter.
float Akkord::RateFiguredBassPositions(const Akkordtoene& chordTones) {
    float cost = 0.0f;
    const int count = std::min<int>(chordTones.anzahl, Akkordtoene::kMaxTones);
    for (int k = 0; k < count; ++k) {
        const int v = chordTones.lage_stimme[static_cast<std::size_t>(k)];
        // A value outside 0-3 means that the figure assigns this tone to no voice.
        if (v < 0 || v >= kVoiceCount) {
            continue;
        }
        if (toene[static_cast<std::size_t>(v)].degree !=
            chordTones.toene[static_cast<std::size_t>(k)].degree) {
            cost += kRuleCost;
            bewertung.Record(kError, Regel::kGeneralbassLage, {Voice(v)});
        }
    }
    return cost;
}

// Counts voices by degree, unlike the completeness rules, which go by pitch class. The counts stay
// in the rating, and the costs below are read from them.
float Akkord::RateDoubling(const Akkordtoene& chordTones) {
    const int count = std::min<int>(chordTones.anzahl, Akkordtoene::kMaxTones);
    auto& doubled = bewertung.bew_tonverdoppelung;
    // Entries beyond the chord's tones must be 0, because the tests below read the seventh's entry
    // for triads too.
    doubled.fill(0);
    for (int k = 0; k < count; ++k) {
        int voices = 0;
        for (int v = 0; v < kVoiceCount; ++v) {
            if (toene[static_cast<std::size_t>(v)].degree ==
                chordTones.toene[static_cast<std::size_t>(k)].degree) {
                ++voices;
            }
        }
        // Counts are capped at 3, so four voices on one degree are stored like three.
        doubled[static_cast<std::size_t>(k)] = static_cast<uint8_t>(std::min(voices, 3));
    }

    // Records a violation naming every voice on the degree of chord tone k.
    auto recordVoicesOn = [&](int warning, int rule, int k) {
        if (bewertung.fehler_erfassen == 0) {
            return;
        }
        Stimmfuehrungsfehler fehler(warning, rule, {});
        for (int v = 0; v < kVoiceCount; ++v) {
            if (toene[static_cast<std::size_t>(v)].degree ==
                chordTones.toene[static_cast<std::size_t>(k)].degree) {
                fehler.bezuege.Add(Voice(v));
            }
        }
        bewertung.fehler.Add(fehler);
    };

    float cost = 0.0f;
    bool thirdDoubled = false;
    if (doubled[kThird] >= 2) {
        cost += 10.0f;
        thirdDoubled = true;
    }
    if (doubled[kFifth] >= 2) {
        cost += 6.0f;
    }
    if (doubled[kSeventh] >= 2) {
        cost += kWarningCost;
        recordVoicesOn(kWarning, Regel::kDissonanzverdopplung, kSeventh);
    }
    // Comes on top of the doubled-third cost above: a doubled third costs 10, and 20 when the
    // third is also the bass tone.
    if (chordTones.basston == kThird && doubled[kThird] >= 2) {
        cost += 10.0f;
        thirdDoubled = true;
    }
    // A six-four chord wants its bass tone doubled.
    if (chordTones.basston == kFifth && count == 3 && doubled[kFifth] <= 1) {
        cost += kWarningCost;
        bewertung.Record(kWarning, Regel::kBasstonverdopplung, {Voice(kBass)});
    }
    // Recorded after both tests, so a doubled third in the bass gives one entry, not two.
    if (thirdDoubled) {
        recordVoicesOn(kWarning, Regel::kTerzverdopplung, kThird);
    }
    // A missing root costs 10 here, on top of what RateCompleteness charges for it.
    if (doubled[0] == 0) {
        cost += 10.0f;
    }
    return cost;
}

float Akkord::RateUnison(const Tonleiter& key) {
    return RateUnison(GetSemitones(key));
}

// Costs a flat 3 at the first match, so further unisons are free. This is small enough to decide
// only between otherwise similar candidates.
float Akkord::RateUnison(const Semitones& s) {
    bewertung.bew_unisono = 0;
    for (std::size_t v = 1; v < kVoiceCount; ++v) {
        // Two neighbouring rests count as well.
        if (s[v] == s[v - 1]) {
            bewertung.bew_unisono = 1;
            return 3.0f;
        }
    }
    return 0.0f;
}

float Akkord::RateOuterSpacing(const Tonleiter& key) {
    return RateOuterSpacing(GetSemitones(key));
}

// Three bands by the distance of the outer voices: with the soprano at 72, a bass at 60 costs 7,
// at 55 it costs 2, and at 48 nothing. The field keeps the band as 2, 1 or 0, and a rest in either
// voice leaves it at 0.
float Akkord::RateOuterSpacing(const Semitones& s) {
    bewertung.bew_enge_lage = 0;
    if (!Sounds(toene[0]) || !Sounds(toene[kBass])) {
        return 0.0f;
    }
    const int d = std::abs(s[0] - s[kBass]);
    if (d <= kOctave) {
        bewertung.bew_enge_lage = 2;
        return 7.0f;
    }
    if (d <= kTwelfth) {
        bewertung.bew_enge_lage = 1;
        return 2.0f;
    }
    return 0.0f;
}
