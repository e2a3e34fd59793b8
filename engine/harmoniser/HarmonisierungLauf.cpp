// The walk of a harmonisation run: one harmony per harmony time point, from a drawn cadence, the chord
// statistics or the harmony networks.
#include "engine/harmoniser/HarmonisierungLauf.h"

#include "engine/cadences/Kadenzliste.h"
#include "engine/context/Satzkontext.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/harmoniser/Harmonisierung.h"
#include "engine/motifs/Motiv.h"
#include "engine/netz/Netz.h"
#include "engine/rules/SuccessionChecks.h"
#include "engine/statistics/ChordprobModel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Netzart = Musterkodierer::Netzart;

// The inversion net rates root position and up to four inversions.
constexpr int kInversionOutputs = 5;

// Runs one harmony net on the vector just built. A missing net or one of other widths gives no
// preference at all, so that only the decoder's own tests decide rather than the input read as output.
void RunNet(Musterkodierer& encoder, Netz* net, Netzart art, int schema, int count) {
    if (net != nullptr && encoder.Run(*net, art, schema, count) == Musterkodierer::NetzPruefung::kOk) {
        return;
    }
    std::fill(encoder.Values(), encoder.Values() + Musterkodierer::kMaxValues, 0.0f);
}

} // namespace

HarmonisierungLauf::HarmonisierungLauf(const Harmonisierung& owner, Satzkontext& context,
                                       const KompPar& options, Netz* nets, ChordprobModel& model,
                                       Kadenzliste& cadences, std::uint32_t seed)
    : owner_(owner), k_(context), options_(options), nets_(nets), model_(model), cadences_(cadences),
      random_(seed) {}

int64_t HarmonisierungLauf::ScaledUnits(int sixteenths) const {
    // A negative length from a damaged cadence row takes no time rather than going back.
    return std::max<int64_t>(3 * ((int64_t{sixteenths} * distance_) / 4), 0);
}

int HarmonisierungLauf::FirstTimePointFrom(int64_t time) const {
    // Times of the list are below 2^31; a time outside that range lies before or after all of them.
    const int64_t clamped = std::clamp<int64_t>(time, -1, std::numeric_limits<int>::max());
    const int index = k_.zeitpunkte.FindIndex(static_cast<int>(clamped), 1);
    return index < 0 ? k_.zeitpunkte.GetSize() : index;
}

void HarmonisierungLauf::Run(int from, int to) {
    melody_ = Satzkontext::GetMelodyVoice();
    longestCadence_ = cadences_.LongestPattern();
    // Without a melody there is nothing to harmonise.
    if (melody_ < 0 || melody_ >= Satzkontext::kVoiceCount) {
        return;
    }
    from_ = from;
    to_ = to;
    distance_ = options_.distance > 0 ? options_.distance : Satzkontext::kDefaultDistance;
    const Zeitpunktliste& Z = k_.zeitpunkte;
    base_ = Z.FindIndex(k_.start, 1);
    if (base_ < 0) {
        return;
    }
    first_ = std::max(FirstTimePointFrom(from) - base_, 0);
    last_ = Z.FindIndex(to, 0) - base_;
    // Each record needs the time point after it for its length.
    last_ = std::min({last_, k_.parameter.GetSize(), Z.GetSize() - 1 - base_});
    PrepareSequence();

    const bool cadencesOn = cadences_.geladen != 0 && options_.cadence != 2;
    int i = first_;
    while (i < last_) {
        const int t = static_cast<int>(Z.GetAt(base_ + i));
        Kadmatch picked;
        if (cadencesOn && DrawCadence(i, t, picked)) {
            const int next = InsertCadence(i, t, picked);
            if (next > i) {
                i = next;
                continue;
            }
        }
        ChooseHarmony(i, t);
        ++i;
    }
}

void HarmonisierungLauf::PrepareSequence() {
    Harmoniefolge& H = k_.harmonien;
    for (int j = 0; j < H.GetSize();) {
        if (H[j].zeit >= from_ && H[j].zeit < to_) {
            H.RemoveAt(j);
        } else {
            ++j;
        }
    }
    ins_ = H.GetSize();
    for (int j = 0; j < H.GetSize(); ++j) {
        if (H[j].zeit > from_) {
            ins_ = j;
            break;
        }
    }
    if (ins_ == 0 && !k_.parameter.IsEmpty()) {
        Harmonie reset;
        reset.schemaeintrag = 0;
        reset.umkehrung = Harmonie::kRootPosition;
        reset.zusatzton = Harmonie::kNoAddedTone;
        k_.parameter[0].Harmonie = reset;
    }
}

bool HarmonisierungLauf::DrawCadence(int i, int t, Kadmatch& picked) {
    cadences_.ausrichtung = options_.cadence == 1 ? 1 : 0;
    const int raster = cadences_.raster > 0 ? cadences_.raster : 2;
    // At a harmonic rhythm of one sixteenth the scaled step would be 0 units.
    const int u =
        static_cast<int>(std::clamp<int64_t>(ScaledUnits(raster), 3, std::numeric_limits<int>::max()));
    const int n = std::max((to_ - t) / u, 0);
    Tonmuster pattern;
    int lastPhrase = 1;
    owner_.BuildTonmuster(t, n, u, pattern, lastPhrase, longestCadence_);
    Kadmatchliste matches;
    cadences_.FindMatches(pattern, k_.tonleiter.minor, k_.schema, k_.stil, matches, lastPhrase != 0);
    if (i > 0) {
        FilterSuccession(i, t, matches);
    }
    const int index = matches.Pick(false, random_);
    if (index < 0) {
        return false;
    }
    picked = matches.matches[static_cast<std::size_t>(index)];
    return picked.kadenz >= 0 && picked.kadenz < static_cast<int>(cadences_.kadenzen.size());
}

void HarmonisierungLauf::FilterSuccession(int i, int t, Kadmatchliste& matches) const {
    auto& list = matches.matches;
    for (std::size_t j = 0; j < list.size();) {
        const Kadmatch& match = list[j];
        if (match.kadenz < 0 || match.kadenz >= static_cast<int>(cadences_.kadenzen.size()) ||
            CadenceMakesParallels(i, t, match)) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            continue;
        }
        ++j;
    }
}

void HarmonisierungLauf::ChooseHarmony(int i, int t) {
    const int d = static_cast<int>(k_.zeitpunkte.GetAt(base_ + i + 1)) - t;
    Motiv motif(d);
    const Notenliste& grid = k_.stimmen[static_cast<std::size_t>(melody_)];
    for (int s = 0; s < motif.GetLength(); ++s) {
        const int g = t - k_.start + s;
        if (g >= 0 && g < grid.GetSize()) {
            motif.GetNote(s) = grid[g];
        }
    }
    Parameter& record = k_.parameter[i];
    if (model_.HasChords()) {
        model_.PredictChord(k_.parameter, k_.tonleiter, i, t, options_.choice, motif, melody_, random_);
        // The model's chords come without the entry of this context's schema.
        record.Harmonie.schemaeintrag = static_cast<int8_t>(MatchingEntry(record.Harmonie));
    } else {
        ChooseByNetworks(i, t, motif);
    }
    record.Harmonie.zeit = t;
    record.Harmonie.kadenz_nr = -1;
    ins_ = std::clamp(ins_, 0, k_.harmonien.GetSize());
    k_.harmonien.InsertAt(ins_, record.Harmonie);
    ++ins_;
}

void HarmonisierungLauf::ChooseByNetworks(int i, int t, const Motiv& motif) {
    Parameterliste& P = k_.parameter;
    const Akkordschema& schema = k_.akkordschema;
    const Tonleiter& key = k_.tonleiter;
    Musterkodierer encoder;
    encoder.BuildEingabemusterHF(P, i, key, schema);
    RunNet(encoder, nets_ != nullptr ? &nets_[0] : nullptr, Netzart::kHF, schema.GetSchema(),
           schema.GetCount());
    std::vector<int> ranking;
    const int chosen = encoder.DecodeHF(P, key, i, t, schema, options_.choice, &motif, &random_, &ranking);
    encoder.BuildEingabemusterHU(P, i, key, schema);
    RunNet(encoder, nets_ != nullptr ? &nets_[1] : nullptr, Netzart::kHU, schema.GetSchema(),
           schema.GetCount());
    encoder.DecodeHU(P, i, key, schema);
    ChooseAddedTone(i, encoder);
    if (!MakesParallels(i)) {
        return;
    }
    // Melody and bass make parallels into this chord as the search will voice it: its other inversions,
    // then the next-best chords (each in its inversions, best first), before the parallel is accepted.
    const Harmonie first = P[i].Harmonie;
    if (TryEntry(i, chosen, encoder)) {
        return;
    }
    for (const int entry : ranking) {
        if (entry != chosen && TryEntry(i, entry, encoder)) {
            return;
        }
    }
    P[i].Harmonie = first;
}

bool HarmonisierungLauf::TryEntry(int i, int entry, Musterkodierer& encoder) {
    Parameterliste& P = k_.parameter;
    const Akkordschema& schema = k_.akkordschema;
    const Tonleiter& key = k_.tonleiter;
    P[i].Harmonie.schemaeintrag = static_cast<int8_t>(entry);
    encoder.BuildEingabemusterHU(P, i, key, schema);
    RunNet(encoder, nets_ != nullptr ? &nets_[1] : nullptr, Netzart::kHU, schema.GetSchema(),
           schema.GetCount());
    const int count = std::min<int>(schema.GetEntry(entry).tone_count, kInversionOutputs);
    std::vector<std::pair<float, int>> order;
    for (int inversion = 0; inversion < count; ++inversion) {
        order.emplace_back(encoder.Values()[inversion], inversion);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [value, inversion] : order) {
        P[i].Harmonie.umkehrung = static_cast<uint8_t>(inversion);
        ChooseAddedTone(i, encoder);
        if (!MakesParallels(i)) {
            return true;
        }
    }
    return false;
}

void HarmonisierungLauf::ChooseAddedTone(int i, Musterkodierer& encoder) {
    Parameterliste& P = k_.parameter;
    const Akkordschema& schema = k_.akkordschema;
    const Tonleiter& key = k_.tonleiter;
    encoder.BuildEingabemusterHD(P, i, key, schema);
    RunNet(encoder, nets_ != nullptr ? &nets_[2] : nullptr, Netzart::kHD, schema.GetSchema(),
           schema.GetCount());
    encoder.DecodeHD(schema, P, i);
    P[i].Harmonie.SetFromAkkordschema(schema, key);
    P[i].Harmonie.tonartindex = key.GetIndex();
}

Parameter HarmonisierungLauf::AsVoiced(int i, const Harmonie& harmonie) const {
    Parameter record = k_.parameter.GetAt(i);
    record.Harmonie = harmonie;
    // The search will voice the melody's first chord tone of the harmony, as the feature records built
    // after the harmonisation hold it, and so does the examination.
    const int t = static_cast<int>(k_.zeitpunkte.GetAt(base_ + i));
    const int d = static_cast<int>(k_.zeitpunkte.GetAt(base_ + i + 1)) - t;
    record.Choralton[static_cast<std::size_t>(melody_)] = k_.ChordToneOf(harmonie, melody_, t, d);
    return record;
}

bool HarmonisierungLauf::MelodyRestsAt(int i) const {
    const Notenliste& grid = k_.stimmen[static_cast<std::size_t>(melody_)];
    const int t = static_cast<int>(k_.zeitpunkte.GetAt(base_ + i));
    const int next = static_cast<int>(k_.zeitpunkte.GetAt(base_ + i + 1));
    for (int u = t; u < next; ++u) {
        const int g = u - k_.start;
        if (g < 0 || g >= grid.GetSize() || !grid[g].IsRest()) {
            return false;
        }
    }
    return next > t;
}

int HarmonisierungLauf::SoundingBefore(int i) const {
    // Where the melody rests all through a time point every voice rests with it: the chord before that
    // is the one the next chord moves from.
    int p = i - 1;
    while (p > 0 && MelodyRestsAt(p)) {
        --p;
    }
    return p;
}

bool HarmonisierungLauf::MakesParallels(int i) const {
    const Parameterliste& P = k_.parameter;
    if (i <= 0 || MelodyRestsAt(i)) {
        return false;
    }
    const int p = SoundingBefore(i);
    return CheckSuccessionParallels(AsVoiced(i, P[i].Harmonie), AsVoiced(p, P[p].Harmonie), -1, k_.tonleiter,
                                    k_.akkordschema) == 1;
}

int HarmonisierungLauf::MatchingEntry(const Harmonie& harmonie) const {
    Harmonie probe = harmonie;
    return probe.SetFromFunktion(k_.akkordschema, k_.tonleiter, harmonie) ? probe.schemaeintrag : -1;
}
