// The network pattern encoder's variation vectors: notes relative to each other, chord tones, places
// in the phrase and bar and motif classes for the variation nets, and the note decoder.
#include "engine/encoder/Musterkodierer.h"
#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/Harmoniefolge.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/motifs/Motiv.h"
#include "engine/motifs/Motivliste.h"
#include "model/lists/Notenliste.h"
#include "model/lists/UIntArray.h"
#include "model/values/Note.h"
#include "model/values/Taktart.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstdint>

namespace {

// Width of one NoteRelativ block: 3 values for direction, 1 for the octave flag, 7 for the steps
// and 1 for held.
constexpr int kNoteWidth = 12;
// Octave moves into a voice range stop after this many (a range spans far fewer octaves).
constexpr int kMaxOctaveMoves = 16;

int Sign(int v) {
    return (v > 0) - (v < 0);
}

Note Rest(const Tonleiter& key) {
    Note rest;
    rest.SetFromSemitone(Note::kRestSemitone, key.minor, 0);
    return rest;
}

bool Inside(const Notenliste& list, int i) {
    return i >= 0 && i < list.GetCount();
}

// Element i, clamped into the list; a rest for an empty list.
Note NoteAt(const Notenliste& list, int i, const Tonleiter& key) {
    return list.IsEmpty() ? Rest(key) : list.GetAt(i);
}

} // namespace

// ---- Blocks ----

void Musterkodierer::NoteRelativ(const Notenliste& L1, const Notenliste& L2, const Tonleiter& key, int i,
                                 int j, bool backward) {
    StartBlock();
    const bool outside = !Inside(L1, i) || !Inside(L2, j);
    Note x;
    Note y;
    if (!backward) {
        x = outside ? Rest(key) : L1[i];
        y = outside ? Rest(key) : L2[j];
    } else {
        x = NoteAt(L2, outside ? 0 : i, key);
        y = outside ? NoteAt(L1, 0, key) : NoteAt(L2, j, key);
    }
    const int direction = Sign(x.GetSemitone(key) - y.GetSemitone(key));
    // A forward block out of range has no direction; a backward one keeps that of its stand-in notes.
    OneHot(outside && !backward ? -1 : direction + 1, 3);
    const int steps = y.StepsTo(x);
    // The step count below is kept modulo 7, so this flag preserves the information that the
    // interval is an octave or more.
    Scalar(std::abs(steps) >= 7 ? 1.0f : 0.0f);
    int g = 0;
    if (!outside) {
        // The sign comes from the sounding pitch, not from the steps, so two spellings of the same
        // pitch count as distance 0.
        const int distance = std::abs(steps) * direction;
        const int remainder = std::abs(distance) % 7;
        // Downward distances are stored as their complement to 7: two steps down gives 5, a full
        // octave down gives 0, nine steps up gives 2 with the octave flag set.
        g = (distance < 0 ? 7 - remainder : remainder) % 7;
    }
    OneHot(g, 7);
    Scalar(x.held != 0 ? 1.0f : 0.0f);
    LogBlock(backward ? "NoteRelativBackward [%2d]:            (%d %d %2d %d)  "
                      : "NoteRelativForward [%2d]:             (%d %d %2d %d)  ",
             i, x.degree, x.octave, x.alteration, x.held);
}

// Appends seven flags telling which scale steps belong to the harmony at t + u, counted upwards
// from the degree of note i in L. Without a harmony there, all seven are 0.
void Musterkodierer::HarmonieToene(const Notenliste& L, const Harmoniefolge& H, const Tonleiter& key, int t,
                                   int u, int i) {
    StartBlock();
    const Harmonie* harmonie = H.FindHarmonieAt(t + u);
    Akkordtoene tones;
    if (harmonie != nullptr) {
        tones.SetHarmonie(*harmonie, key);
    }
    const Note reference = NoteAt(L, i, key);
    for (int k = 0; k < 7; ++k) {
        // Wraps the step into 1 to 7. For a reference degree of 6 the flags stand for steps 6, 7,
        // 1, 2, 3, 4, 5.
        const int step = ((reference.degree + k - 1) % 7 + 7) % 7 + 1;
        Append(harmonie != nullptr && tones.FindTone(step) >= 0 ? 1.0f : 0.0f);
    }
    LogBlock("HarmonieToene [%2d]:                  %d           ", i, reference.degree);
}

// Places the start of motif n within its phrase by counting time points from the phrase start and
// back from its end. Both positions stay at -1 unless a following phrase start exists to mark the
// end.
void Musterkodierer::PhrasenpositionMotiv(const Phrasenliste& phrases, const Zeitpunktliste& times, int len,
                                          int off, int n) {
    StartBlock();
    const int64_t t = static_cast<int64_t>(off) + static_cast<int64_t>(len) * n;
    const int p = phrases.FindPhrase(static_cast<int>(t));
    int fromStart = -1;
    int beforeEnd = -1;
    if (p >= 0 && p + 1 < phrases.GetCount() && !times.IsEmpty()) {
        const int64_t first = phrases.GetAt(p);
        const int64_t next = phrases.GetAt(p + 1);
        int count = 0;
        int lastBefore = -1; // the last time point before the next phrase start
        for (int k = 0; k < times.GetCount(); ++k) {
            const int64_t tp = times.GetAt(k);
            count += tp >= first && tp < t ? 1 : 0;
            lastBefore = tp < next ? k : lastBefore;
        }
        fromStart = count <= 4 ? count : -1;
        // The last time point before the next phrase gives 3, the one before it 2, down to 0;
        // anything earlier has no position. With time points every 12 from 0, a phrase from 0 to
        // 60 and t = 24, fromStart is 2 and beforeEnd is 1.
        for (int back = 0; back < 4 && lastBefore - back >= 0; ++back) {
            if (t >= static_cast<int64_t>(times.GetAt(lastBefore - back))) {
                beforeEnd = 3 - back;
                break;
            }
        }
    }
    OneHot(fromStart, 5);
    OneHot(beforeEnd, 4);
    LogBlock("PhrasenpositionMotiv [%2d]:           (%-2d, %-2d)    ", n, fromStart, beforeEnd);
}

void Musterkodierer::Zaehlzeit(const Taktart& metre, int n, int off, int t) {
    StartBlock();
    const int bar = metre.GetBarLength48();
    const int beatLength = metre.numerator > 0 ? bar / metre.numerator : 0;
    int beat = -1;
    if (bar > 0 && beatLength > 0) {
        int e = t - off;
        // A time before off belongs to the bar leading up to it, so t may lie at most one bar
        // earlier. With a bar of 48 in four beats, off = 12 and t = 0, e becomes 36 and the beat
        // is 3.
        if (e < 0) {
            e += bar;
        }
        beat = (e / beatLength) % metre.numerator;
    }
    OneHot(beat, n);
    LogBlock("Zählzeit [%2d]:                       %-6d      ", t, beat);
}

// Appends the class of the motif containing t, shifted by r motifs; r = -1 selects the preceding
// one. With none set, or an index outside M, no class is passed on.
void Musterkodierer::Motivklasse(const Motivliste& M, int len, int classes, bool none, int t, int r) {
    StartBlock();
    int c = -1;
    const int index = len > 0 ? r + t / len : -1;
    if (!none && index >= 0 && index < M.GetCount()) {
        c = M[index].classNumber;
    }
    OneHot(c, classes);
    LogBlock("Motivklasse [%2d]:                    %-2d          ", t, c);
}

void Musterkodierer::PositionMotiv(int t, int n, int off, int len) {
    StartBlock();
    // Adding n keeps times shortly before off from going negative. With n = 4, len = 12 and off =
    // 12, t = 0 gives position 3 and t = 36 gives position 2.
    const int position = n > 0 && len > 0 ? (n + (t - off) / len) % n : -1;
    OneHot(position, n);
    LogBlock("PositionMotiv [%2d]:                  %-12d", t, position);
}

// ---- Builders ----

void Musterkodierer::BuildEingabemusterReftone(const Notenliste& L1, const Notenliste& L2,
                                               const Harmoniefolge& H, const Tonleiter& key, int len, int t,
                                               int pos) {
    Begin("%d. Variationseingabemuster(reftonenet):\n", pos);
    const int b = len * pos;
    NoteRelativ(L1, L2, key, b, b - 1, false);
    HarmonieToene(L2, H, key, t, b, b - 1);
    Finish();
}

// Looks ahead through the L1 notes at the next two motif starts, and back through the step in L2
// from the previous motif start to this one and the previous motif's class.
void Musterkodierer::BuildEingabemusterMotivseq(const Notenliste& L1, const Notenliste& L2,
                                                const Phrasenliste& phrases, const Zeitpunktliste& times,
                                                const Taktart& metre, const Tonleiter& key, int beats,
                                                int off, const Motivliste& M, int classes, int len, int off2,
                                                int n) {
    Begin("%d. Variationseingabemuster(motivseqnet, #Klassen = %d):\n", n, classes);
    PhrasenpositionMotiv(phrases, times, len, off2, n);
    const int f = len * n;
    Zaehlzeit(metre, beats, off, f);
    NoteRelativ(L1, L2, key, len * (n + 1), f, false);
    NoteRelativ(L1, L2, key, len * (n + 2), f, false);
    NoteRelativ(L1, L2, key, f, len * (n - 1), true);
    Motivklasse(M, len, classes, false, f, -1);
    Finish();
}

void Musterkodierer::BuildEingabemusterTone(const Notenliste& L1, const Notenliste& L2, const Tonleiter& key,
                                            int parts, int off, const Harmoniefolge& H, const Motivliste& M,
                                            int classes, int len, int t0, int t) {
    const int part = parts > 0 ? len / parts : 0;
    Begin("%d. Variationseingabemuster(tonenet, #Klassen = %d):\n", part > 0 ? t / part : 0, classes);
    const int f = len > 0 ? t / len : 0;
    const int g = len > 0 ? t % len : 0;
    // Subtracting g leads back to the start of the motif holding t. With len = 48 and t = 60, g is
    // 12, so the L1 note at 96 is compared with the L2 note at 48.
    NoteRelativ(L1, L2, key, t + len - g, t - g, false);
    HarmonieToene(L2, H, key, t0, t, len * f);
    // At a motif's first position the class is withheld.
    Motivklasse(M, len, classes, g == 0, t, 0);
    PositionMotiv(t, parts, off, part);
    NoteRelativ(L2, L2, key, t - part, t - g, true);
    Finish();
}

// The target is the L2 note at the motif start relative to its predecessor. At pos 0 there is
// none, so L1's first note stands in as the reference.
void Musterkodierer::BuildAusgabemusterReftone(const Notenliste& L1, const Notenliste& L2,
                                               const Tonleiter& key, int len, int pos) {
    Begin("%d. Variationsausgabemuster(reftonenet):\n", pos);
    NoteRelativ(L1, L2, key, len * pos, len * pos - 1, true);
    Finish();
}

void Musterkodierer::BuildAusgabemusterMotivseq(int len, const Motivliste& M, int classes, int t) {
    Begin("%d. Variationsausgabemuster(reftonenet, #Klassen = %d):\n", t, classes);
    Motivklasse(M, len, classes, len > 0 && t % len == 0, t, 0);
    Finish();
}

// The target is the L2 note at t measured from the first note of its motif.
void Musterkodierer::BuildAusgabemusterTone(const Notenliste& L1, const Notenliste& L2, const Tonleiter& key,
                                            int len, int classes, int t) {
    Begin("%d. Variationsausgabemuster(tonenet, #Klassen = %d):\n", t, classes);
    NoteRelativ(L1, L2, key, t, t - (len > 0 ? t % len : 0), true);
    Finish();
}

// ---- Decoder ----

void Musterkodierer::DecodeNoteRelativ(const Note& reference, const Harmonie& harmonie, const Ambitus& range,
                                       const Tonleiter& key, int voice, Note& result) {
    anzahl_ = 0;
    const int d = ArgMax(3) - 1;
    const bool leap = werte_[3] > 0.5f;
    int s = 0;
    if (d != 0) {
        anzahl_ = 4;
        s = ArgMax(7);
        anzahl_ = 0;
        // Undoes the complement for downward steps. Nine steps down was stored as 5 with the
        // octave flag, so s becomes 5 - 7 = -2 and then -9 once the flag adds an octave.
        if (d < 0 && s != 0) {
            s -= 7;
        }
        s = d * (leap ? 1 : 0) * 7 + s;
    }
    const bool held = werte_[11] > 0.5f;
    Note note;
    // s can go down to -13, so adding 13 keeps the sum from going negative before the modulo for
    // degrees from 1 upwards.
    note.degree = static_cast<int8_t>((reference.degree + s + 13) % 7 + 1);
    int octave = reference.octave + s / 7;
    // s / 7 counts only whole octaves; a degree that wrapped against the direction of movement
    // crossed one more. From degree 6 up three steps gives degree 2, and 2 < 6 raises the octave
    // by one.
    if (d * note.degree < d * reference.degree) {
        octave += d;
    }
    note.octave = static_cast<int8_t>(octave);
    Akkordtoene tones;
    tones.SetHarmonie(harmonie, key);
    const int tone = tones.FindTone(note.degree);
    // A degree outside the chord gets no alteration.
    note.alteration = tone >= 0 ? tones.toene[static_cast<std::size_t>(tone)].alteration : int8_t{0};
    note.held = held ? 1 : 0;
    // Whole octaves are shifted, so degree and alteration survive while the distance to the
    // reference may change. Any other voice number leaves the octave as decoded.
    if (voice >= 0 && voice < 4) {
        for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(note, range, key, voice) < 0; ++k) {
            ++note.octave;
        }
        for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(note, range, key, voice) > 0; ++k) {
            --note.octave;
        }
    }
    result = note;
    LogDecode("NoteRelativ:             ", kNoteWidth);
    WriteLogText("\n");
}
