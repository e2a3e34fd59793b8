// The search for the best-rated sequence of network harmonies over a stretch of harmony time points.
#include "engine/harmoniser/HarmonyBeam.h"

#include "engine/context/Satzkontext.h"
#include "engine/motifs/Motiv.h"
#include "engine/netz/Netz.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using Netzart = Musterkodierer::Netzart;

/// How many harmonies before a time point the net inputs read.
constexpr int kRecalled = 3;
/// Entries of at most this many tones take no added tone.
constexpr int kTriadTones = 3;

/// The logarithm of a rated share; a share of 0 is never tried, so the floor only guards rounding.
double LogShare(double share) {
    return std::log(std::max(share, 1e-9));
}

/// The indexes of the `count` largest of `values` that are at least `floor`, largest first (the first of
/// equal values first).
template <std::size_t N>
std::vector<int> Largest(const std::array<float, N>& values, int size, int count, float floor) {
    std::vector<int> order;
    for (int i = 0; i < size; ++i) {
        if (values[static_cast<std::size_t>(i)] >= floor) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&values](int a, int b) {
        return values[static_cast<std::size_t>(a)] > values[static_cast<std::size_t>(b)];
    });
    if (static_cast<int>(order.size()) > count) {
        order.resize(static_cast<std::size_t>(count));
    }
    return order;
}

} // namespace

void RunHarmonyNet(Musterkodierer& encoder, Netz* net, Netzart art, int schema, int count) {
    if (net != nullptr && encoder.Run(*net, art, schema, count) == Musterkodierer::NetzPruefung::kOk) {
        return;
    }
    std::fill(encoder.Values(), encoder.Values() + Musterkodierer::kMaxValues, 0.0f);
}

HarmonyBeam::HarmonyBeam(Satzkontext& context, Netz* nets, const Breadth& breadth)
    : k_(context), nets_(nets), breadth_(breadth) {
    breadth_.sequences = std::max(breadth_.sequences, 1);
    breadth_.entries = std::max(breadth_.entries, 1);
    breadth_.inversions = std::max(breadth_.inversions, 1);
}

void HarmonyBeam::Recall(int node, int i) {
    for (int back = 1; back <= kRecalled && node >= 0; ++back) {
        const Node& n = nodes_[static_cast<std::size_t>(node)];
        if (n.index == i - back) {
            k_.parameter[n.index].Harmonie = n.harmonie;
            node = n.parent;
        }
    }
}

void HarmonyBeam::Extend(int i, int t, const Motiv& motif) {
    if (sequences_.empty()) {
        nodes_.clear();
        sequences_.push_back(Sequence{});
    }
    // Every candidate starts from the record's harmony as the context holds it, as the decoders do.
    const Harmonie initial = k_.parameter[i].Harmonie;
    std::vector<Candidate> candidates;
    for (const Sequence& sequence : sequences_) {
        Grow(sequence, i, t, motif, initial, candidates);
    }
    Keep(candidates, i);
}

void HarmonyBeam::Grow(const Sequence& sequence, int i, int t, const Motiv& motif, const Harmonie& initial,
                       std::vector<Candidate>& candidates) {
    Parameterliste& P = k_.parameter;
    Recall(sequence.node, i);
    P[i].Harmonie = initial;
    const int kind = k_.akkordschema.GetSchema();
    const int count = k_.akkordschema.GetCount();
    encoder_.BuildEingabemusterHF(P, i, k_.tonleiter, k_.akkordschema);
    RunHarmonyNet(encoder_, nets_ != nullptr ? &nets_[0] : nullptr, Netzart::kHF, kind, count);
    Musterkodierer::EntryScores scores{};
    const int n = encoder_.RateHF(P, k_.tonleiter, i, k_.akkordschema, &motif, scores);
    const double sum = std::accumulate(scores.begin(), scores.begin() + n, 0.0);
    if (sum <= 0.0) {
        // Every entry failed the decoder's tests: its own choice, as certain as nothing else is.
        GrowEntry(sequence, i, encoder_.FallbackHF(P[i], k_.tonleiter, k_.akkordschema, &motif), 0.0, initial,
                  t, candidates);
        return;
    }
    for (const int entry : Largest(scores, n, breadth_.entries, 1e-9f)) {
        GrowEntry(sequence, i, entry, LogShare(scores[static_cast<std::size_t>(entry)] / sum), initial, t,
                  candidates);
    }
}

void HarmonyBeam::GrowEntry(const Sequence& sequence, int i, int entry, double rating,
                            const Harmonie& initial, int t, std::vector<Candidate>& candidates) {
    Parameterliste& P = k_.parameter;
    const int kind = k_.akkordschema.GetSchema();
    const int count = k_.akkordschema.GetCount();
    P[i].Harmonie = initial;
    P[i].Harmonie.schemaeintrag = static_cast<int8_t>(entry);
    P[i].Harmonie.zeit = t;
    encoder_.BuildEingabemusterHU(P, i, k_.tonleiter, k_.akkordschema);
    RunHarmonyNet(encoder_, nets_ != nullptr ? &nets_[1] : nullptr, Netzart::kHU, kind, count);
    Musterkodierer::InversionScores inversions{};
    encoder_.RateHU(P, i, k_.tonleiter, k_.akkordschema, inversions);
    std::vector<int> tried =
        Largest(inversions, static_cast<int>(inversions.size()), breadth_.inversions, 0.0f);
    // The share of an inversion is taken among all the entry's inversions, so that an entry whose
    // preferred inversions make parallels loses what they would have had.
    const int tones = std::min<int>(k_.akkordschema.GetEntry(entry).tone_count, 5);
    Musterkodierer::InversionScores outputs{};
    std::copy(encoder_.Values(), encoder_.Values() + outputs.size(), outputs.begin());
    const double sum = std::accumulate(outputs.begin(), outputs.begin() + tones, 0.0);
    if (tried.empty()) {
        // Every inversion makes parallels: the decoder's own choice, which the voicing will have to mend.
        tried.push_back(encoder_.DecodeHU(P, i, k_.tonleiter, k_.akkordschema));
    }
    for (const int inversion : tried) {
        P[i].Harmonie.umkehrung = static_cast<uint8_t>(inversion);
        if (tones > kTriadTones) {
            encoder_.BuildEingabemusterHD(P, i, k_.tonleiter, k_.akkordschema);
            RunHarmonyNet(encoder_, nets_ != nullptr ? &nets_[2] : nullptr, Netzart::kHD, kind, count);
            encoder_.DecodeHD(k_.akkordschema, P, i);
        } else {
            // A triad has no added tone, whatever the dissonance net would say.
            P[i].Harmonie.zusatzton = Harmonie::kNoAddedTone;
        }
        Candidate candidate;
        candidate.parent = sequence.node;
        candidate.harmonie = P[i].Harmonie;
        candidate.harmonie.SetFromAkkordschema(k_.akkordschema, k_.tonleiter);
        candidate.harmonie.tonartindex = k_.tonleiter.GetIndex();
        candidate.harmonie.kadenz_nr = -1;
        const double share =
            sum > 0.0 ? std::min(outputs[static_cast<std::size_t>(inversion)] / sum, 1.0) : 1.0;
        candidate.rating = sequence.rating + rating + LogShare(share);
        candidates.push_back(std::move(candidate));
    }
}

HarmonyBeam::Ending HarmonyBeam::EndingOf(const Candidate& candidate) const {
    Ending ending;
    ending.fill(-1);
    const Harmonie* h = &candidate.harmonie;
    int parent = candidate.parent;
    for (std::size_t back = 0; back < kRecalled && h != nullptr; ++back) {
        ending[3 * back] = h->schemaeintrag;
        ending[3 * back + 1] = h->umkehrung;
        ending[3 * back + 2] = h->zusatzton;
        if (parent < 0) {
            break;
        }
        const Node& n = nodes_[static_cast<std::size_t>(parent)];
        h = &n.harmonie;
        parent = n.parent;
    }
    return ending;
}

void HarmonyBeam::Keep(std::vector<Candidate>& candidates, int i) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rating > b.rating; });
    std::vector<Ending> endings;
    endings.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        endings.push_back(EndingOf(candidate));
    }
    const auto sameChords = [](const Ending& a, const Ending& b) {
        return a[0] == b[0] && a[3] == b[3] && a[6] == b[6];
    };
    // First the best sequence of each succession of chords, so that inversions of one chord do not
    // crowd out other chords; then the best of the rest, one per distinct ending.
    const auto width = static_cast<std::size_t>(breadth_.sequences);
    std::vector<std::size_t> chosen;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t c = 0; c < candidates.size() && chosen.size() < width; ++c) {
            const bool taken = std::any_of(chosen.begin(), chosen.end(), [&](std::size_t k) {
                return pass == 0 ? sameChords(endings[k], endings[c]) : endings[k] == endings[c];
            });
            if (!taken) {
                chosen.push_back(c);
            }
        }
    }
    std::sort(chosen.begin(), chosen.end());
    std::vector<Sequence> kept;
    for (const std::size_t c : chosen) {
        nodes_.push_back(Node{candidates[c].parent, i, std::move(candidates[c].harmonie)});
        kept.push_back(Sequence{static_cast<int>(nodes_.size()) - 1, candidates[c].rating});
    }
    sequences_ = std::move(kept);
}

void HarmonyBeam::WriteBestLast() {
    if (sequences_.empty()) {
        return;
    }
    const Node& n = nodes_[static_cast<std::size_t>(sequences_.front().node)];
    k_.parameter[n.index].Harmonie = n.harmonie;
}

std::vector<std::pair<int, Harmonie>> HarmonyBeam::TakeBest() {
    std::vector<std::pair<int, Harmonie>> best;
    if (!sequences_.empty()) {
        for (int node = sequences_.front().node; node >= 0;
             node = nodes_[static_cast<std::size_t>(node)].parent) {
            const Node& n = nodes_[static_cast<std::size_t>(node)];
            best.emplace_back(n.index, n.harmonie);
        }
        std::reverse(best.begin(), best.end());
    }
    sequences_.clear();
    nodes_.clear();
    return best;
}
