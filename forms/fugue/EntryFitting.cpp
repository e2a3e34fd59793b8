// Fitting one entry's voice to the harmonies of another entry that sounds at the same time.
#include "forms/fugue/EntryFitting.h"

#include "engine/harmonie/NoteRelations.h"
#include "engine/motifs/Motiv.h"
#include "forms/fugue/Fugensatz.h"

#include <algorithm>
#include <cstddef>

namespace {

/// Octave moves of a fitted note stop after this many: no pitch lies further from a range.
constexpr int kMaxOctaveMoves = 12;

/// Realises result units [from, to) of voice v over one harmony, a motif's length at a time.
void FitStretch(Fugensatz& satz, const Harmonie& harmonie, const Tonleiter& harmonyKey, int v, int from,
                int to) {
    Notenliste& voice = satz.result[static_cast<std::size_t>(v)];
    to = std::min(to, voice.GetSize());
    for (int c0 = std::max(from, 0); c0 < to; c0 += Motiv::kMaxLength) {
        const int c1 = std::min(c0 + Motiv::kMaxLength, to);
        Motiv motif(c1 - c0);
        for (int i = 0; i < motif.GetLength(); ++i) {
            motif.GetNote(i) = voice[c0 + i];
        }
        const bool wasTied = voice[c0].held != 0;
        motif.ApplyToHarmonie(satz.key, harmonie, harmonyKey);
        // A tie into the stretch holds only where the fitted note continues the note before it.
        Note& first = motif.GetNote(0);
        const bool continues = c0 > 0 && first == voice[c0 - 1];
        if (first.held != 0 && !continues) {
            first.held = 0;
        } else if (first.held == 0 && wasTied && continues) {
            first.held = 1;
        }
        for (int i = 0; i < motif.GetLength(); ++i) {
            Note note = motif.GetNote(i);
            if (!note.IsRest()) {
                for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(note, satz.ranges, satz.key, v) < 0;
                     ++k) {
                    ++note.octave;
                }
                for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(note, satz.ranges, satz.key, v) > 0;
                     ++k) {
                    --note.octave;
                }
            }
            voice.SetAt(c0 + i, note);
        }
    }
}

} // namespace

void FitEntryToHarmonies(Fugensatz& satz, const Themeneinsatz& a, const Themeneinsatz& b, int start,
                         int length) {
    const int v = b.voice;
    const Harmoniefolge& harmonien = satz.harmonien;
    if (length <= 0 || v < 0 || v >= Fugensatz::kVoiceCount || harmonien.IsEmpty()) {
        return;
    }
    const int p = a.sourceStart + (start - a.start);
    const int end = p + length;
    int j = 0;
    while (j < harmonien.GetSize() && harmonien[j].zeit < p) {
        ++j;
    }
    if (j > 0 && (j == harmonien.GetSize() || harmonien[j].zeit > p)) {
        const int to = j < harmonien.GetSize() ? std::min(harmonien[j].zeit, end) : end;
        FitStretch(satz, harmonien[j - 1], a.key, v, start, start + to - p);
    }
    for (; j < harmonien.GetSize() && harmonien[j].zeit < end; ++j) {
        const int t = harmonien[j].zeit;
        const int next = j + 1 < harmonien.GetSize() ? std::min(harmonien[j + 1].zeit, end) : end;
        if (next > t) {
            FitStretch(satz, harmonien[j], a.key, v, start + t - p, start + next - p);
        }
    }
}
