// The network pattern encoder's decoders: network outputs back into harmonies, inversions, added
// tones, figuration types and motif classes.
#include "engine/encoder/Musterkodierer.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/harmonie/Parameter.h"
#include "engine/motifs/Motiv.h"
#include "engine/netz/NetzText.h"
#include "engine/rules/SuccessionChecks.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"
#include "platform/Random.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

namespace {

// What a chord entry loses for each test it fails.
constexpr float kPenalty = 0.5f;

} // namespace

// Returns the position of the largest of the n values starting at anzahl_, counted from anzahl_
// and not from the start of werte_. The decoders use anzahl_ as a read cursor, so they must set it
// before the call; it is not advanced here. The strict comparison lets the first of equal values
// win, and an empty range, or one with nothing above -1, gives 0.
int Musterkodierer::ArgMax(int n) const {
    const int end = std::min(anzahl_ + n, kMaxValues);
    int best = 0;
    float bestValue = -1.0f;
    for (int i = anzahl_; i < end; ++i) {
        if (werte_[static_cast<std::size_t>(i)] > bestValue) {
            bestValue = werte_[static_cast<std::size_t>(i)];
            best = i - anzahl_;
        }
    }
    return best;
}

// Logs the same stretch of werte_ that ArgMax(n) would read, so it must run before the cursor
// moves on. No line break is written; the callers end the line with their own log call.
void Musterkodierer::LogDecode(const char* label, int n) const {
    if (protokoll_ == nullptr) {
        return;
    }
    std::string line = label;
    const int end = std::min(anzahl_ + n, kMaxValues);
    for (int i = anzahl_; i < end; ++i) {
        netztext::AppendFixed(line, static_cast<double>(werte_[static_cast<std::size_t>(i)]), 3);
        line += ' ';
    }
    *protokoll_ << line;
}

bool Musterkodierer::MelodyInEntry(const Parameter& p, int e, const Tonleiter& key,
                                   const Akkordschema& schema) const {
    const int voice = GetMelodyVoice();
    if (voice < 0 || voice >= Parameter::kVoiceCount) {
        return false;
    }
    return FindInSchemaEntry(p.Choralton[static_cast<std::size_t>(voice)], schema.GetEntry(e), key.minor) !=
           -1;
}

// Rates each schema entry by its net output less kPenalty per failed test, sorts the ratings, then
// takes the leader or, with a nonzero strategy and a generator, draws one in proportion to its
// score. The choice is stored in P[a], where DecodeHU and DecodeHD read it, so this has to run
// before them. Returns -1 only when a is outside the list, and then nothing is changed.
int Musterkodierer::DecodeHF(Parameterliste& P, const Tonleiter& key, int a, int time,
                             const Akkordschema& schema, int strategy, const Motiv* motif,
                             platform::RandomGenerator* random, std::vector<int>* ranking) {
    if (a < 0 || a >= P.GetCount()) {
        return -1;
    }
    anzahl_ = 0;
    const int n = std::min(schema.GetCount(), Akkordschema::kRowCount);
    const Parameter& current = P[a];
    const bool hasMelody = GetMelodyVoice() >= 0 && GetMelodyVoice() < Parameter::kVoiceCount;
    std::array<std::pair<float, int>, Akkordschema::kRowCount> scores{};
    float sum = 0.0f;
    for (int e = 0; e < n; ++e) {
        float score = werte_[static_cast<std::size_t>(e)];
        // Without a melody voice there is no melody note an entry could miss.
        if (hasMelody && !MelodyInEntry(current, e, key, schema)) {
            score -= kPenalty;
        }
        if (motif != nullptr && !motif->IsValidOverSchemaEntry(schema.GetEntry(e), key.minor)) {
            score -= kPenalty;
        }
        if (CheckSuccessionResolution(current, P.GetAt(a + 1), e, key, schema) != 0) {
            score -= kPenalty;
        }
        if (CheckSuccessionCrossRelation(current, P.GetAt(a - 1), P.GetAt(a + 1), e, key, schema) != 0) {
            score -= kPenalty;
        }
        // Cutting off at zero keeps negative shares out of the sum and the draw, and makes zero
        // mean ruled out. An output of 0.9 that fails two tests falls to -0.1 and counts as 0.
        score = std::max(score, 0.0f);
        scores[static_cast<std::size_t>(e)] = {score, e};
        sum += score;
    }
    // An exchange sort that swaps only on a strictly larger score: the first of the best-scored entries
    // leads; the order of the rest, which decides where a random draw lands, is the sort's own.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (scores[static_cast<std::size_t>(j)].first > scores[static_cast<std::size_t>(i)].first) {
                std::swap(scores[static_cast<std::size_t>(i)], scores[static_cast<std::size_t>(j)]);
            }
        }
    }
    if (ranking != nullptr) {
        ranking->clear();
        // Sorted order means the first zero score ends the usable entries. When all of them are
        // ruled out the ranking stays empty, although the fallback below still returns an entry.
        for (int i = 0; i < n && scores[static_cast<std::size_t>(i)].first > 0.0f; ++i) {
            ranking->push_back(scores[static_cast<std::size_t>(i)].second);
        }
    }
    int result = 0;
    if (n > 0 && scores[0].first > 0.0f) {
        result = scores[0].second;
        if (strategy != 0 && random != nullptr) {
            // The draw walks the cumulative shares until they pass r. With scores 0.6, 0.3 and 0.1
            // and r = 0.7, the shares reach 0.6, then 0.9, so the second entry is taken. If
            // rounding keeps the total from passing r, the leader set above remains.
            const float r = static_cast<float>(random->Next()) * (1.0f / 32767.0f);
            float s = 0.0f;
            for (int i = 0; i < n; ++i) {
                s += scores[static_cast<std::size_t>(i)].first / sum;
                if (s > r) {
                    result = scores[static_cast<std::size_t>(i)].second;
                    break;
                }
            }
        }
    } else {
        // Every entry was ruled out: only the rows in force are considered, never rows past the count.
        result = -1;
        // The net's ratings no longer count here: the first entry the motif fits is taken, then
        // the first that holds the melody note, and finally entry 0. Without a motif the first
        // pass already settles on entry 0.
        for (int e = 0; e < n && result < 0; ++e) {
            if (motif == nullptr || motif->IsValidOverSchemaEntry(schema.GetEntry(e), key.minor)) {
                result = e;
            }
        }
        for (int e = 0; e < n && result < 0; ++e) {
            if (MelodyInEntry(current, e, key, schema)) {
                result = e;
            }
        }
        result = std::max(result, 0);
    }
    Parameter& target = P[a];
    target.Harmonie.schemaeintrag = static_cast<int8_t>(result);
    target.Harmonie.zeit = time;
    LogDecode("Harmonische Funktion:      ", n);
    WriteLog("hf = %d\n", result);
    return result;
}

// Picks the best-rated inversion that makes no forbidden parallel with the preceding record. The
// harmony's schema entry must already be stored in P[a], since its tone count limits the
// candidates to at most five.
int Musterkodierer::DecodeHU(Parameterliste& P, int a, const Tonleiter& key, const Akkordschema& schema) {
    if (a < 0 || a >= P.GetCount()) {
        return -1;
    }
    anzahl_ = 0;
    const int k = std::min<int>(schema.GetEntry(P[a].Harmonie.schemaeintrag).tone_count, 5);
    int best = -1;
    float bestValue = -1.0f;
    for (int i = 0; i < k; ++i) {
        const float value = werte_[static_cast<std::size_t>(i)];
        // A rejected inversion leaves bestValue alone, so a weaker one can still win. With ratings
        // 0.2, 0.7 and 0.5 and a parallel at inversion 1, the result is 2.
        if (value > bestValue && CheckSuccessionParallels(P[a], P.GetAt(a - 1), i, key, schema) == 0) {
            best = i;
            bestValue = value;
        }
    }
    if (best < 0) {
        // Every inversion makes a parallel (or the net rates none above -1): the best-rated inversion the
        // chord has, never a bass that is no tone of the chord.
        best = ArgMax(k > 0 ? k : 5);
    }
    P[a].Harmonie.umkehrung = static_cast<uint8_t>(best);
    LogDecode("Harmonische Umkehrung:      ", 5);
    WriteLog("hu = %d\n", best);
    return best;
}

// Chooses among five added-tone values, where 4 stands for none. Like DecodeHU it relies on the
// schema entry already stored in P[a].
int Musterkodierer::DecodeHD(const Akkordschema& schema, Parameterliste& P, int a) {
    if (a < 0 || a >= P.GetCount()) {
        return -1;
    }
    anzahl_ = 0;
    const int best = ArgMax(5);
    // A triad has no added tone, whatever the net prefers.
    const int d = schema.GetEntry(P[a].Harmonie.schemaeintrag).tone_count > 3 ? best : 4;
    P[a].Harmonie.zusatzton = static_cast<uint8_t>(d);
    LogDecode("Harmonische Dissonanzen:      ", 5);
    WriteLog("hd = %d\n", d);
    return d;
}

// Reads one block of outputs per voice other than the melody. The melody voice has no block and
// keeps its stored type, so with melody voice 0 the first block belongs to voice 1.
bool Musterkodierer::DecodeU(Parameterliste& P, int a, const Akkordschema& schema) {
    if (a < 0 || a >= P.GetCount()) {
        return false;
    }
    const int width = schema.GetSchema() == Akkordschema::kRomantic ? 9 : 5;
    const int melody = GetMelodyVoice();
    anzahl_ = 0;
    for (int v = 0; v < Parameter::kVoiceCount; ++v) {
        if (v == melody) {
            continue;
        }
        const int t = ArgMax(width);
        P[a].Umspielungstyp[static_cast<std::size_t>(v)] = static_cast<int8_t>(t);
        WriteLog("Umspielung[%d]:         ", v);
        LogDecode("", width);
        WriteLog("      %d\n", t);
        // The cursor moves only after both ArgMax and LogDecode have read this voice's block.
        anzahl_ += width;
    }
    return true;
}

// Clamping the class count keeps the read inside werte_; a count of zero or less yields class 0.
void Musterkodierer::DecodeMotivklasse(int n, int& result) {
    anzahl_ = 0;
    const int count = std::clamp(n, 0, kMaxValues);
    result = ArgMax(count);
    LogDecode("Motivklasse:      ", count);
    WriteLogText("\n");
}
