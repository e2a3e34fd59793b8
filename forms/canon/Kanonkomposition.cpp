// The canon composer: entry order, sources, lead-in, the passes until every voice has sung every line
// and the transposition has come round, and the closing pass.
#include "forms/canon/Kanonkomposition.h"

#include "engine/context/Satzkontext.h"
#include "engine/formhelpers/FormSpelling.h"
#include "engine/formhelpers/ThemaInsertion.h"
#include "engine/search/AkkordlisteSearch.h"
#include "forms/fugue/Fugensatz.h"
#include "model/options/CanonPar.h"
#include "model/options/KompPar.h"
#include "model/ranges/Ambitus.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr int kNone = -1;
constexpr int kRests = InsertThemaArgs::kRestSource;

std::size_t Index(int v) {
    return static_cast<std::size_t>(v);
}

/// The marked voices of the harmonised section for n voices: the melody voice first, then downwards.
std::vector<int> SourceVoices(const VoiceFlags& marked, int melodyVoice, int n) {
    std::vector<int> sources;
    for (int i = 0; i < Kanonkomposition::kVoiceCount && static_cast<int>(sources.size()) < n; ++i) {
        const int v = PositiveMod(melodyVoice - i, Kanonkomposition::kVoiceCount);
        if (marked[Index(v)]) {
            sources.push_back(v);
        }
    }
    return sources;
}

/// For the closing pass: each voice with an entry number takes the next marked voice searching upwards
/// from voice 0, so the canon ends in the section's own voice layout.
std::array<int, Kanonkomposition::kVoiceCount> ClosingSources(const std::array<int, 4>& entry,
                                                              const VoiceFlags& marked) {
    std::array<int, Kanonkomposition::kVoiceCount> sources{kRests, kRests, kRests, kRests};
    if (std::none_of(marked.begin(), marked.end(), [](bool m) { return m; })) {
        return sources;
    }
    int next = 0;
    for (int v = 0; v < Kanonkomposition::kVoiceCount; ++v) {
        if (entry[Index(v)] == kNone) {
            continue;
        }
        while (!marked[Index(next % Kanonkomposition::kVoiceCount)]) {
            ++next;
        }
        sources[Index(v)] = next % Kanonkomposition::kVoiceCount;
        ++next;
    }
    return sources;
}

} // namespace

Kanonkomposition::Kanonkomposition(Satzkontext& context, const KompPar& komp, const Ambitus& ranges,
                                   const CanonPar& canon, int sectionStart, int sectionEnd, int melodyVoice,
                                   int& totalLength, int& cycleLength)
    : context_(context), ranges_(ranges), start_(sectionStart), length_(sectionEnd - sectionStart) {
    if (sectionStart < 0 || sectionStart >= sectionEnd) {
        return;
    }
    const int n = std::clamp(canon.nr_of_voices, 1, kVoiceCount);
    const int m = std::clamp(melodyVoice, 0, kVoiceCount - 1);
    std::array<int, kVoiceCount> entry{kNone, kNone, kNone, kNone};
    for (int i = 0; i < n; ++i) {
        entry[Index(std::clamp(canon.voice_cue[Index(i)], 0, kVoiceCount - 1))] = i;
    }
    const VoiceFlags marked = SelectVoicesToSet(n, m, komp.narrow);
    const std::vector<int> sources = SourceVoices(marked, m, n);

    // Lead-in: positions in the canon equal score positions.
    for (Notenliste& voice : voices_) {
        for (int u = 0; u < std::min(sectionStart, kMaxFormUnits); ++u) {
            Note rest;
            rest.held = 1;
            voice.Add(rest);
        }
    }
    const int bar = context.taktart.GetBarLength48();
    const auto barsOf = [bar](long long units) { return bar > 0 ? units / bar : 0; };
    const int cue = canon.cue_intervall % 12;
    const int goal = static_cast<int>((static_cast<long long>(cue) * n) % 12);
    long long running = length_;
    int t = 0;
    int k = 0;
    // Passes go on until every voice has sung every line equally often and the transposition has come
    // round; each is written only while the canon, that pass included, fits into max_time bars.
    while (barsOf(running) <= canon.max_time && !(k > n && k % n == 0 && t == goal) &&
           start_ + running <= kMaxFormUnits) {
        std::array<int, kVoiceCount> passSources{kRests, kRests, kRests, kRests};
        for (int v = 0; v < kVoiceCount; ++v) {
            const int e = entry[Index(v)];
            if (e != kNone && e <= k) {
                const int s = (k - e) % n;
                passSources[Index(v)] = s < static_cast<int>(sources.size()) ? sources[Index(s)] : kRests;
            }
        }
        WritePass(passSources, std::clamp(canon.theme[Index(k % n)], 0, kVoiceCount - 1), t);
        ++k;
        t = (t + cue) % 12;
        running += length_;
    }
    passes_ = k;
    if (barsOf(running) <= canon.max_time && start_ + running <= kMaxFormUnits) {
        WritePass(ClosingSources(entry, marked), 0, t);
    }
    for (int v = 0; v < kVoiceCount; ++v) {
        context.stimmen[Index(v)] = voices_[Index(v)];
    }
    totalLength = context.stimmen[0].GetSize();
    cycleLength = length_ * n;
}

void Kanonkomposition::WritePass(const std::array<int, kVoiceCount>& sources, int segment,
                                 int transposition) {
    const int first = start_ + segment * length_;
    for (int v = 0; v < kVoiceCount; ++v) {
        Notenliste& voice = voices_[Index(v)];
        const int at = voice.GetSize();
        InsertThemaArgs args;
        args.sourceVoice = sources[Index(v)];
        args.targetVoice = v;
        args.key = context_.tonleiter;
        args.first = first;
        args.last = first + length_;
        args.semitoneShift = transposition;
        args.sourceMinor = context_.tonleiter.minor;
        for (int s = 0; s < kVoiceCount; ++s) {
            args.sources[Index(s)] = &context_.stimmen[Index(s)];
            args.targets[Index(s)] = &voices_[Index(s)];
        }
        args.range = &ranges_;
        args.position = at;
        InsertThemaIntoVoice(args);
        // A segment that reaches past the material holds its last unit, so the voices stay aligned.
        const int end = at + length_;
        for (int u = voice.GetSize(); u < end; ++u) {
            Note last = u > 0 ? voice[u - 1] : Note{};
            last.held = 1;
            voice.Add(last);
        }
    }
}
