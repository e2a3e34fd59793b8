// The accompaniment renderer: silence, the bar plan and the laying of the pattern's parts, and the
// grid operations the three passes share.
#include "forms/accompaniment/Begleitsatz.h"

#include "engine/context/Satzkontext.h"
#include "engine/formhelpers/FormSpelling.h"
#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/search/AkkordlisteSearch.h"
#include "model/ranges/Ambitus.h"

#include <algorithm>

namespace {

/// Octave moves tried when fitting a note into a range: enough for any range of real pitches, and a
/// bound for ranges read from a damaged file.
constexpr int kMaxOctaveMoves = 12;

/// ceil(length / bar) for a positive bar; 0 for a length of 0 or less.
int BarsOf(long long length, int bar) {
    return length <= 0 ? 0 : static_cast<int>((length + bar - 1) / bar);
}

} // namespace

Begleitsatz::Begleitsatz(Satzkontext& context, const KompPar& komp, const Ambitus& ranges, int start, int end,
                         const Begleitpattern& pattern, int melodyVoice)
    : context_(context), komp_(komp), ranges_(ranges),
      melody_(melodyVoice >= 0 && melodyVoice < Satzkontext::kVoiceCount ? melodyVoice : -1) {
    lines_.fill(-1);
    int line = 0;
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        if (v != melody_) {
            lines_[static_cast<std::size_t>(line++)] = v;
        }
    }
    barLength_ = context_.GetBarLength();
    if (start >= end || barLength_ <= 0) {
        return;
    }
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        if (v != melody_) {
            Silence(v, start, end);
        }
    }

    // The bar plan. The bars start at the first bar line at or after the range start; the stretch
    // before it stays silent.
    const int firstBar = start + PositiveMod(context_.auftakt - start, barLength_);
    const int bars = BarsOf(static_cast<long long>(end) - firstBar, barLength_);
    // A repeat part without length still takes a bar, so the laying always moves on.
    const int repeatBars = std::max(BarsOf(pattern.repeatPattern.GetLength(), barLength_), 1);
    const int finalBars =
        end < context_.stuecklaenge ? 0 : BarsOf(pattern.finalPattern.GetLength(), barLength_);
    int k = 0;
    long long t = firstBar;
    while (k < bars) {
        const bool closing = k >= bars - finalBars;
        const int n = closing ? bars - k : std::min(repeatBars, bars - finalBars - k);
        placements_.push_back({closing, static_cast<int>(t), n});
        RenderPart(closing ? pattern.finalPattern : pattern.repeatPattern, n, static_cast<int>(t));
        k += n;
        t += static_cast<long long>(n) * barLength_;
    }

    const VoiceFlags taking = SelectVoicesToSet(komp_.nr_of_voices, melody_, komp_.narrow);
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        if (v != melody_ && !taking[static_cast<std::size_t>(v)]) {
            Silence(v, start, end);
        }
    }
}

void Begleitsatz::RenderPart(const Patternstimmen& part, int bars, int time) {
    RenderChordDegrees(part, bars, time);
    RenderIntervals(part, bars, time);
    RenderChordTones(part, bars, time);
}

std::vector<Begleitsatz::Placed> Begleitsatz::Walk(const Patternstimmen& part, int bars, int time,
                                                   unsigned kinds) const {
    std::vector<Placed> placed;
    if (context_.harmonien.IsEmpty()) {
        return placed;
    }
    const long long span = static_cast<long long>(bars) * barLength_;
    for (int i = 0; i < std::clamp(part.count, 0, Patternstimmen::kMaxLists); ++i) {
        const int voice = VoiceOfLine(i);
        if (voice < 0) {
            continue;
        }
        long long offset = 0;
        for (const Patternereignis& event : part.lists[static_cast<std::size_t>(i)]) {
            if (offset >= span) {
                break;
            }
            const long long at = time + offset;
            offset += event.duration;
            const long long position = at - context_.start;
            if (position < 0 || event.kind < 0 || event.kind > Patternereignis::kRest ||
                (kinds & (1u << static_cast<unsigned>(event.kind))) == 0) {
                continue;
            }
            placed.push_back({voice, &event, static_cast<int>(at), static_cast<int>(position)});
        }
    }
    return placed;
}

int Begleitsatz::VoiceOfLine(int i) const {
    return i >= 0 && i < static_cast<int>(lines_.size()) ? lines_[static_cast<std::size_t>(i)] : -1;
}

Notenliste& Begleitsatz::Grid(int voice) {
    return context_.stimmen[static_cast<std::size_t>(voice)];
}

void Begleitsatz::Silence(int voice, int from, int to) {
    Notenliste& grid = Grid(voice);
    const int first = std::max(from - context_.start, 0);
    const int last = std::min(to - context_.start, grid.GetSize());
    Note rest;
    for (int p = first; p < last; ++p) {
        rest.SetFromSemitone(Note::kRestSemitone, context_.tonleiter.minor, p > first ? 1 : 0);
        grid.SetAt(p, rest);
    }
}

void Begleitsatz::WriteNote(int voice, int p, int duration, Note note) {
    Notenliste& grid = Grid(voice);
    const int end =
        static_cast<int>(std::min<long long>(static_cast<long long>(p) + duration, grid.GetSize()));
    for (int u = std::max(p, 0); u < end; ++u) {
        note.held = u > p ? 1 : 0;
        grid.SetAt(u, note);
    }
    // Two equal notes in a row stay two notes: whatever follows starts anew.
    const long long after = static_cast<long long>(p) + duration;
    if (after >= 0 && after < grid.GetSize()) {
        Note next = grid[static_cast<int>(after)];
        next.held = 0;
        grid.SetAt(static_cast<int>(after), next);
    }
}

Note Begleitsatz::FitIntoRange(Note note, int voice) const {
    const Tonleiter& key = context_.tonleiter;
    for (int moves = 0; moves < kMaxOctaveMoves && CompareWithAmbitus(note, ranges_, key, voice) < 0;
         ++moves) {
        ++note.octave;
    }
    for (int moves = 0; moves < kMaxOctaveMoves && CompareWithAmbitus(note, ranges_, key, voice) > 0;
         ++moves) {
        --note.octave;
    }
    return note;
}

const Harmonie* Begleitsatz::ChordAt(int time, Akkordtoene& tones) const {
    const Harmonie* harmonie = context_.harmonien.FindHarmonieAt(time);
    tones = Akkordtoene{};
    if (harmonie != nullptr) {
        tones.SetHarmonie(*harmonie, context_.tonleiter);
    }
    return harmonie;
}
