// The harmonic analysis: grids read from the score, onsets rated against the chord schema, and the best
// chord of each harmonic-rhythm step kept.
#include "engine/analysis/Harmonieanalyse.h"

#include "document/CVarnelDoc.h"
#include "engine/context/VoiceWriter.h"
#include "engine/harmonie/Akkordtoene.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Bounds the analysis step so that times plus steps stay far from overflow.
constexpr int kMaxDistance = 1 << 16;

// Tone positions 0-4 of an entry and their counters (index 0 counts non-chord tones).
constexpr int kPositions = 5;
constexpr std::array<double, kPositions> kPositionScore = {1.5, 1.25, 1.0, 0.75, 0.5};
constexpr std::array<double, kPositions> kRootlessScore = {1.25, 1.0, 0.75, 0.5, 0.0};

int64_t FloorMod(int64_t a, int64_t b) {
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

bool IsRootless(const AkkordschemaEintrag& entry) {
    return entry.chord_type == AkkordschemaEintrag::kRootless ||
           entry.chord_type == AkkordschemaEintrag::kHalfDiminished;
}

/// The pitch class of each voice's note, spelled as in C of the mode (minor != 0); kNoTone for a rest.
std::array<int, Harmonieanalyse::kVoiceCount>
PitchClassesOf(const std::array<Note, Harmonieanalyse::kVoiceCount>& notes, int minor) {
    Tonleiter inC;
    inC.minor = minor != 0 ? 1 : 0;
    std::array<int, Harmonieanalyse::kVoiceCount> classes{};
    for (std::size_t v = 0; v < notes.size(); ++v) {
        classes[v] = notes[v].IsRest() ? Harmonieanalyse::kNoTone : notes[v].GetPitchClass(inC);
    }
    return classes;
}

/// The pitch classes of the entry's tone positions, spelled as its chord tones are in C of the mode;
/// kNoTone past its tones.
Harmonieanalyse::ToneClasses ToneClassesOf(const AkkordschemaEintrag& entry, int minor) {
    Tonleiter inC;
    inC.minor = minor != 0 ? 1 : 0;
    Harmonieanalyse::ToneClasses classes;
    classes.fill(Harmonieanalyse::kNoTone);
    const int count = std::min<int>(entry.tone_count, AkkordschemaEintrag::kMaxTones);
    for (int k = 0; k < count; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        const Note tone{static_cast<int8_t>(entry.degree[slot]), Akkordtoene::kToneOctave,
                        entry.alteration[slot], 0};
        if (!tone.IsRest()) {
            classes[slot] = tone.GetPitchClass(inC);
        }
    }
    return classes;
}

/// Each voice's place among the tones: the first tone position of its pitch class (as the chord-tone
/// search of the engine finds it), kNoChordTone when it has none, kRest for a rest.
Harmonieanalyse::Positions PositionsOf(const std::array<int, Harmonieanalyse::kVoiceCount>& pitchClasses,
                                       const Harmonieanalyse::ToneClasses& classes) {
    Harmonieanalyse::Positions positions{};
    for (std::size_t v = 0; v < pitchClasses.size(); ++v) {
        if (pitchClasses[v] == Harmonieanalyse::kNoTone) {
            positions[v] = Harmonieanalyse::kRest;
            continue;
        }
        const auto found = std::find(classes.begin(), classes.end(), pitchClasses[v]);
        positions[v] = found == classes.end() ? Harmonieanalyse::kNoChordTone
                                              : static_cast<int>(found - classes.begin());
    }
    return positions;
}

/// The empty harmony at time `zeit`: no entry and an empty symbol.
Harmonie EmptyHarmonie(int zeit) {
    Harmonie h;
    h.schemaeintrag = -1;
    h.function_type = 0;
    h.zeit = zeit;
    return h;
}

} // namespace

Harmonieanalyse::Harmonieanalyse(CVarnelDoc* doc, const KompPar& komp, int& from, int to, int chordSchema)
    : Satzkontext(doc) {
    stil = kStilName;
    schema = chordSchema;
    const int distance =
        komp.ana_distance <= 0 ? kDefaultDistance : std::min(komp.ana_distance, kMaxDistance);
    schritt = 3 * distance;
    if (doc == nullptr) {
        return;
    }
    int numerator = 4;
    int denominator = 4;
    doc->GetTaktart(numerator, denominator);
    const Taktart metre = Taktart::FromSignature(numerator, denominator);
    // Beat weights and steps divide by the bar length: without a bar there is nothing to analyse.
    if (metre.GetBarLength48() <= 0) {
        return;
    }
    taktart = metre;
    stuecklaenge = doc->GetScoreLength();
    // The range is never widened, only kept inside the score.
    start = std::clamp(from, 0, std::max(stuecklaenge, 0));
    ende = std::clamp(to, start, std::max(stuecklaenge, 0));
    laenge = ende - start;

    tonleiter.minor = doc->IsMinor() ? 1 : 0;
    tonleiter.tonic = static_cast<int8_t>(doc->GetTonicPitchClass());
    tonleiter.signature = static_cast<int8_t>(doc->GetKeyAccidentals());
    ReadSpans();
    FindTimePoints();
    const int barLength = GetBarLength();
    taktabstand = static_cast<int>(FloorMod(doc->GetTaktstrichTime(0), barLength));
    akkordschema.SetSchema(schema).Build(tonleiter.minor);
    CollectTonePitchClasses();
    taktgewichte.assign(static_cast<std::size_t>(barLength), 0);
    VoiceWriter::ComputeTaktgewichte(0, barLength, taktart.numerator, taktgewichte);
    Walk();
    taktgewichte.clear();
    taktgewichte.shrink_to_fit();
}

void Harmonieanalyse::ReadSpans() {
    for (int v = 0; v < kVoiceCount; ++v) {
        std::vector<Span>& spans = spans_[static_cast<std::size_t>(v)];
        spans.clear();
        int size = 0;
        WalkVoice(v, start, ende, [&spans, &size](const Note& note, bool head, int64_t held) {
            spans.push_back({size, head, note});
            size += (head ? 1 : 0) + static_cast<int>(held);
        });
        // The grid is padded with held rests to the range's length.
        if (size < laenge) {
            Note rest;
            rest.SetFromSemitone(Note::kRestSemitone, tonleiter.minor, 1);
            spans.push_back({size, false, rest});
            size = laenge;
        }
        gridSizes_[static_cast<std::size_t>(v)] = size;
    }
}

Note Harmonieanalyse::GridNoteAt(int v, int t) const {
    const std::vector<Span>& spans = spans_[static_cast<std::size_t>(v)];
    const auto after = std::upper_bound(spans.begin(), spans.end(), t,
                                        [](int g, const Span& span) { return g < span.first; });
    // t lies inside the grid, whose first span begins at 0.
    const Span& span = *(after - 1);
    Note note = span.note;
    if (!span.head || t != span.first) {
        note.held = 1;
    }
    return note;
}

void Harmonieanalyse::FindTimePoints() {
    zeitpunkte.RemoveAll();
    harmonien.RemoveAll();
    // The grid indexes below the range's length where some voice begins a note or rest, ascending.
    std::vector<int> onsets;
    for (const std::vector<Span>& spans : spans_) {
        for (const Span& span : spans) {
            if (span.head && span.note.held == 0 && span.first < laenge) {
                onsets.push_back(span.first);
            }
        }
    }
    std::sort(onsets.begin(), onsets.end());
    onsets.erase(std::unique(onsets.begin(), onsets.end()), onsets.end());
    for (const int j : onsets) {
        zeitpunkte.Add(static_cast<uint32_t>(j));
        harmonien.Add(EmptyHarmonie(start + j));
    }
}

void Harmonieanalyse::Walk() {
    besterZeitpunkt = -1;
    besteGewichtung = 0;
    const int barLength = GetBarLength();
    int k = 0;
    for (int j = 0; j < laenge; ++j) {
        if (k < zeitpunkte.GetSize() && static_cast<int>(zeitpunkte.GetAt(k)) == j) {
            RateTimePoint(k, j);
            ++k;
        }
        const bool stepEnds = FloorMod(int64_t{j} + start + barLength - taktabstand, schritt) + 1 == schritt;
        if ((stepEnds || j == laenge - 1) && besterZeitpunkt >= 0) {
            harmonien.SetAt(besterZeitpunkt, besteHarmonie);
            besterZeitpunkt = -1;
            besteGewichtung = 0;
        }
    }
}

std::array<Note, Satzkontext::kVoiceCount> Harmonieanalyse::NotesAt(int t) const {
    std::array<Note, kVoiceCount> notes{};
    for (std::size_t v = 0; v < notes.size(); ++v) {
        if (t >= 0 && t < gridSizes_[v]) {
            notes[v] = GridNoteAt(static_cast<int>(v), t);
        } else {
            notes[v].SetFromSemitone(Note::kRestSemitone, tonleiter.minor, 1);
        }
    }
    return notes;
}

void Harmonieanalyse::CollectTonePitchClasses() {
    tonePitchClasses_.clear();
    for (int e = 0; e < akkordschema.GetCount(); ++e) {
        tonePitchClasses_.push_back(ToneClassesOf(akkordschema[e], tonleiter.minor));
    }
}

Harmonieanalyse::Rating Harmonieanalyse::RateEntry(const std::array<Note, kVoiceCount>& notes,
                                                   const AkkordschemaEintrag& entry, int minor) {
    return RatePositions(PositionsOf(PitchClassesOf(notes, minor), ToneClassesOf(entry, minor)), entry);
}

Harmonieanalyse::Rating Harmonieanalyse::RatePositions(const Positions& positions,
                                                       const AkkordschemaEintrag& entry) {
    Rating r;
    for (const int position : positions) {
        if (position != kRest) {
            const bool known = position >= 0 && position < kPositions;
            ++r.counters[static_cast<std::size_t>(known ? position + 1 : 0)];
        }
    }
    auto occurs = [&r](int position) { return r.counters[static_cast<std::size_t>(position + 1)] > 0; };
    const bool rootless = IsRootless(entry);
    int distinct = 0;
    for (int p = 0; p < kPositions; ++p) {
        if (occurs(p)) {
            ++distinct;
            r.score += (rootless ? kRootlessScore : kPositionScore)[static_cast<std::size_t>(p)];
        }
    }
    if (!rootless && entry.alteration[1] != 0) {
        r.score -= 0.25;
    }
    if (distinct < 3) {
        // A doubled root with its third or fifth is a usable incomplete chord; any other two-tone sound
        // names no chord.
        const bool doubledRoot = r.counters[1] > 1 && (occurs(1) || occurs(2));
        r.score += !rootless && doubledRoot ? -2.0 : kImpossible;
    }
    if (r.counters[0] > 0) {
        r.score += kImpossible;
    }
    if (!rootless && entry.chord_type != AkkordschemaEintrag::kMajor && !occurs(0)) {
        r.score += kImpossible;
    }
    if ((entry.chord_type == AkkordschemaEintrag::kMinor ||
         entry.chord_type == AkkordschemaEintrag::kMajorSixth) &&
        occurs(3) && (!occurs(2) || !occurs(1))) {
        r.score += kImpossible;
    }
    if (rootless && distinct == 4 && positions[kVoiceCount - 1] == 0) {
        r.score += 0.5;
    }
    return r;
}

void Harmonieanalyse::RateTimePoint(int k, int t) {
    const std::array<int, kVoiceCount> pitchClasses = PitchClassesOf(NotesAt(t), tonleiter.minor);
    int best = -1;
    Rating bestRating;
    Positions bestPositions{};
    for (int e = 0; e < akkordschema.GetCount(); ++e) {
        const Positions positions = PositionsOf(pitchClasses, tonePitchClasses_[static_cast<std::size_t>(e)]);
        const Rating r = RatePositions(positions, akkordschema[e]);
        if (best < 0 || r.score > bestRating.score) {
            best = e;
            bestRating = r;
            bestPositions = positions;
        }
    }
    // A negative best names no chord: the empty harmony, which never outweighs anything.
    if (best < 0 || bestRating.score < 0) {
        return;
    }
    const AkkordschemaEintrag& entry = akkordschema[best];
    const bool rootless = IsRootless(entry);
    auto occurs = [&bestRating](int position) {
        return bestRating.counters[static_cast<std::size_t>(position + 1)] > 0;
    };
    Harmonie candidate;
    candidate.schemaeintrag = static_cast<int8_t>(best);
    const int bassPosition = bestPositions[kVoiceCount - 1];
    candidate.umkehrung = static_cast<uint8_t>(std::max(bassPosition, 0));
    const int seventh = rootless ? 2 : 3;
    candidate.zusatzton = occurs(seventh) ? Harmonie::kAddedSeventh : Harmonie::kNoAddedTone;
    if (occurs(seventh + 1)) {
        candidate.zusatzton = Harmonie::kAddedNinth;
    }
    if (candidate.SetFromAkkordschema(akkordschema, tonleiter) == 0) {
        candidate.function_type = 0;
    }
    candidate.tonartindex = tonleiter.GetIndex();
    candidate.zeit = start + t;
    const int64_t index = FloorMod(int64_t{t} + start - taktabstand + GetBarLength(), schritt);
    const double weight =
        index < static_cast<int64_t>(taktgewichte.size()) ? taktgewichte[static_cast<std::size_t>(index)] : 0;
    if (weight > besteGewichtung) {
        besteHarmonie = candidate;
        besterZeitpunkt = k;
        besteGewichtung = weight;
    }
}
