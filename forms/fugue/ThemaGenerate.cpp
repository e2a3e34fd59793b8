// Composing a subject entry: where it starts, how long it lasts, the subject in its voice, counterpoint
// from the same passage in the others, a pedal point, and the fitting of voices that overlap.
#include "forms/fugue/EntryFitting.h"
#include "forms/fugue/Fugensatz.h"
#include "forms/fugue/Thema.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

/// The entry's place and variant before any voice is written.
class EntryPlacement {
public:
    EntryPlacement(const Thema& part, Fugensatz& satz) : part_(part), satz_(satz) {}

    Themeneinsatz Record(int s) const {
        Themeneinsatz entry;
        entry.voice = s;
        entry.Fuehrend = part_.Fuehrend;
        entry.key.tonic = static_cast<int8_t>((satz_.key.tonic + part_.Intervall) % 12);
        entry.key.minor = part_.ResolveMode(satz_.key);
        entry.key.ComputeSignature();
        entry.sourceStart = part_.themaabschnitt.start;
        entry.Comes = part_.Comes;
        entry.Lage = part_.Lage;
        entry.Umkehrung = part_.Umkehrung;
        entry.Notenwertaenderung = part_.Notenwertaenderung;
        entry.Dauer = satz_.ConvertLength(part_.Dauer);
        entry.Intervall = part_.Intervall;
        entry.Engfuehrung = satz_.ConvertLength(part_.Engfuehrung);
        entry.start = Start(entry, s);
        entry.end = entry.start + Length(entry);
        return entry;
    }

private:
    /// After the last entry of the row, earlier by the stretto, or by the overlap after an entry that
    /// kept its full length; never before the last entry's start or 0, never after the voice's end.
    int Start(const Themeneinsatz& entry, int s) const {
        int start = satz_.ResultLength(0);
        if (!satz_.working.IsEmpty()) {
            const Themeneinsatz& last = satz_.working.GetAt(satz_.working.GetSize() - 1);
            const int e = entry.Engfuehrung;
            if (e < 0) {
                start = last.start + 3 * std::abs(e);
            } else if (last.Dauer == 0 && part_.Engfuehrung == 0) {
                start = last.end - 3 * satz_.fugen.overlap - 3 * e;
            } else {
                start = last.end - 3 * e;
            }
            start = std::max({start, 0, last.start});
        }
        return std::min(start, satz_.ResultLength(s));
    }

    int Length(const Themeneinsatz& entry) const {
        const int d = entry.Dauer;
        const int length = d > 0 ? 3 * d : satz_.subjectEnd - satz_.subjectStart + 3 * d;
        return std::max(length, 0) * (part_.Notenwertaenderung + 1);
    }

    const Thema& part_;
    const Fugensatz& satz_;
};

/// Writes one voice of the entry from `at` to the entry's end, reading the source as far after the
/// section's start as `at` lies after the entry's start.
void WriteFrom(Fugensatz& satz, const Themeneinsatz& entry, int v, int source, int at, bool keepOrder) {
    const int first = entry.sourceStart + (at - entry.start);
    const int last = entry.sourceStart + (entry.end - entry.start);
    WriteMaterial(satz, v, source, first, last, at, entry.Intervall, 0, satz.key.minor, keepOrder);
}

/// The subject in its own voice, then fitted to the earlier entries of the row still sounding: the
/// leading ones from the last, then the others from the first (unless the overlap joins them).
void WriteSubject(Fugensatz& satz, const Thema& part, const Themeneinsatz& entry, int source, int earlier) {
    WriteFrom(satz, entry, entry.voice, source, entry.start, false);
    int q = entry.start;
    const auto fitTo = [&](const Themeneinsatz& other, bool fit) {
        if (fit) {
            FitEntryToHarmonies(satz, other, entry, q, std::min(entry.end, other.end) - q);
        }
        q = std::max(q, other.end);
    };
    for (int i = earlier - 1; i >= 0; --i) {
        if (satz.working[i].Fuehrend) {
            fitTo(satz.working[i], true);
        }
    }
    for (int i = 0; i < earlier; ++i) {
        const Themeneinsatz& other = satz.working[i];
        if (!other.Fuehrend) {
            fitTo(other, !(satz.fugen.overlap != 0 && other.Dauer == 0 && part.Engfuehrung == 0));
        }
    }
}

} // namespace

void Thema::Generate(Fugensatz& satz) {
    const VoiceMapping mapping = MapVoices(satz, StimmeAktiv, Themastimme, true);
    const int s = AssignedVoice(satz, Themastimme);
    const Themeneinsatz entry = EntryPlacement(*this, satz).Record(s);
    const int earlier = satz.working.GetSize();
    const bool exposition = abschnittstyp == kExposition;
    int latestEnd = entry.start;
    for (int i = 0; i < earlier; ++i) {
        latestEnd = std::max(latestEnd, satz.working[i].end);
    }
    for (int k = 0; k < Fugensatz::kVoiceCount; ++k) {
        const int v = (s + k) % Fugensatz::kVoiceCount;
        const int source = mapping.SourceOf(v, 0, satz.activeCount);
        if (Fuehrend) {
            // Voices still busy with an earlier entry finish it, fitted to this entry's harmonies.
            const int j = satz.working.FindLastInVoice(v, earlier);
            const int at = j >= 0 ? std::max(entry.start, satz.working[j].end) : entry.start;
            if (j >= 0) {
                FitEntryToHarmonies(satz, entry, satz.working[j], entry.start, at - entry.start);
            }
            WriteFrom(satz, entry, v, source, at, exposition && v != s);
        } else if (v == s) {
            WriteSubject(satz, *this, entry, source, earlier);
        } else {
            WriteFrom(satz, entry, v, source, latestEnd, exposition);
        }
        if (Orgelpunkt != -1 && v == mapping.pedalVoice) {
            WritePedalPoint(satz, v, Orgelpunkt, entry.start, entry.end - entry.start);
        }
    }
    // Added after all voices: the entry's own voices never take it for an earlier entry.
    satz.working.Add(entry);
    start = entry.start;
    length = entry.end - entry.start;
}
