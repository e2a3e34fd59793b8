// Write-back of harmonies: the context's harmonies become symbols of the score again, and the chosen
// chord tones are laid into the note grids.
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/context/Satzkontext.h"
#include "engine/context/SymbolSpan.h"
#include "engine/harmonie/Akkordtoene.h"
#include "model/values/Tonart.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace {

/// Fresh layout positions for the symbol lookups by position (what a repaint gives the view).
void LayOut(CVarnelDoc& doc) {
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(doc);
    }
}

int SymbolKeyIndex(const CVarnelDoc& doc, int n) {
    return doc.GetFunktionKey(n).GetIndex();
}

Tonart KeyOfIndex(int index) {
    Tonart key;
    key.SetIndex(index);
    return key;
}

/// A voice walked element by element in time order (placeholders take no time and start nothing).
struct VoiceCursor {
    int index = 0;
    int time = 0;
};

void MoveBefore(const CVarnelDoc& doc, int v, VoiceCursor& cursor, int t) {
    const int count = doc.GetNotePauseCount(v);
    while (cursor.index < count) {
        const int length = doc.GetNotePause(v, cursor.index).length;
        if (length > 0 && cursor.time >= t) {
            return;
        }
        cursor.time += std::max(length, 0);
        ++cursor.index;
    }
}

/// Moves every voice's cursor on to time t; true when an element of some voice starts at t.
bool MoveToOnset(const CVarnelDoc& doc, std::array<VoiceCursor, Satzkontext::kVoiceCount>& cursors, int t) {
    bool onset = false;
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        VoiceCursor& cursor = cursors[static_cast<std::size_t>(v)];
        MoveBefore(doc, v, cursor, t);
        onset = onset || (cursor.index < doc.GetNotePauseCount(v) && cursor.time == t);
    }
    return onset;
}

/// Whether an element of some voice starts at time t or later: a column follows there.
bool OnsetFrom(const CVarnelDoc& doc, std::array<VoiceCursor, Satzkontext::kVoiceCount>& cursors, int t) {
    bool onset = false;
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        VoiceCursor& cursor = cursors[static_cast<std::size_t>(v)];
        MoveBefore(doc, v, cursor, t);
        onset = onset || cursor.index < doc.GetNotePauseCount(v);
    }
    return onset;
}

/// How the symbol for a harmony's key was found: a symbol inserted for a key change, or symbols of
/// earlier harmonies given up so that the onset keeps at most two symbols.
struct KeyPlacement {
    bool inserted = false;
    int dropped = 0;
};

/// Makes symbol n - 1 the one to receive a harmony in key `key`. A key change inserts a second symbol
/// for the onset (unless the key goes back to that of symbol n - 2, the first of a pair just written).
/// Where no onset symbol was inserted and symbol n - 1 already is the second of a key pair, a third
/// symbol on that onset would shift every later symbol by one in the document's reading (at most two
/// per onset): a further key change takes over the pair's second symbol instead, and a change back
/// to the key of the pair's first symbol makes the pair that one symbol. `secondOfPair` follows.
KeyPlacement PlaceKeySymbol(CVarnelDoc& doc, int& n, int key, bool firstHarmony, bool onsetSymbol,
                            bool& secondOfPair) {
    KeyPlacement placed;
    const bool keyChange = key != SymbolKeyIndex(doc, n - 1);
    const bool newKey = keyChange && (firstHarmony || key != SymbolKeyIndex(doc, n - 2));
    if (keyChange && !onsetSymbol && secondOfPair && n >= 2) {
        if (!newKey) {
            doc.DeleteFunktion(n - 1);
            --n;
        }
        placed.dropped = 1;
        secondOfPair = newKey;
    } else if (newKey) {
        const int before = doc.GetFunktionCount();
        doc.InsertFunktion(n);
        placed.inserted = doc.GetFunktionCount() > before;
        n += placed.inserted ? 1 : 0;
        secondOfPair = placed.inserted;
    }
    return placed;
}

/// Symbols from `first` on no longer belong to the cadences written before: each record ends before
/// it, and a record left without a symbol goes.
void EndKadinfosBefore(Kadinfoliste& kadinfos, int first) {
    for (int k = kadinfos.GetCount() - 1; k >= 0 && kadinfos[k].last >= first; --k) {
        kadinfos[k].last = first - 1;
        if (kadinfos[k].last < kadinfos[k].first) {
            kadinfos.RemoveAt(k);
        }
    }
}

/// The pitch classes of a harmony's chord tones, one bit each.
unsigned PitchClasses(const Harmonie& h, const Tonleiter& key) {
    Akkordtoene tones;
    tones.SetHarmonie(h, key);
    unsigned classes = 0;
    for (int i = 0; i < tones.anzahl; ++i) {
        const int pitchClass = tones.toene[static_cast<std::size_t>(i)].GetPitchClass(key);
        if (pitchClass >= 0) {
            classes |= 1U << static_cast<unsigned>(pitchClass);
        }
    }
    return classes;
}

/// Symbol n without its harmony, in its own key and kind.
void EmptySymbol(CVarnelDoc& doc, int n) {
    const Tonart key = doc.GetFunktionKey(n);
    if (doc.IsFunktionJazz(n)) {
        doc.SetFunktionJazz(n, key, 0, 0, {}, {}, 0, 0);
    } else {
        doc.SetFunktionStandard(n, key, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
}

} // namespace

void HandOverKeyAfter(CVarnelDoc& doc, int n) {
    if (n < 1 || n >= doc.GetFunktionCount() || SymbolKeyIndex(doc, n - 1) == SymbolKeyIndex(doc, n)) {
        return;
    }
    if (doc.IsModulationAfter(n) && std::as_const(doc).GetFunktion(n).IsEmpty() &&
        SymbolKeyIndex(doc, n + 1) == SymbolKeyIndex(doc, n - 1)) {
        doc.DeleteFunktion(n);
        return;
    }
    const Tonart key = doc.GetFunktionKey(n);
    doc.InsertFunktion(n);
    doc.SetFunktionKey(n, key);
}

bool TakeOverKeyAt(CVarnelDoc& doc, int first) {
    if (first < 1 || first >= doc.GetFunktionCount() || !doc.IsModulationAfter(first - 1)) {
        return false;
    }
    const Tonart before = doc.GetFunktionKey(first - 1);
    doc.InsertFunktion(first);
    doc.SetFunktionKey(first, before);
    return true;
}

int SymbolOnset(const CVarnelDoc& doc, int n) {
    int line = 0;
    int x = 0;
    int level = 0;
    doc.GetFunktionLayout(n, line, x, level);
    return std::max(doc.GetTimeAtLayout(line, x), 0);
}

bool Satzkontext::RemoveFunktionen(int from, int to) {
    if (dokument == nullptr) {
        return false;
    }
    CVarnelDoc& doc = *dokument;
    LayOut(doc);
    const int melody = GetMelodyVoice();
    // A symbol past the melody's last element has no melody time: it stands after every other one.
    const SymbolSpan byMelody(doc, [&doc, melody](int n) {
        int line = 0;
        int x = 0;
        int level = 0;
        doc.GetFunktionLayout(n, line, x, level);
        const int t = doc.GetVoiceTimeAtLayout(melody, line, x);
        return t == -1 ? INT_MAX : t;
    });
    const int first = byMelody.First(from, INT_MAX);
    const int last = byMelody.Last(INT_MIN, std::min(to, INT_MAX - 1));
    const int firstKey = first >= 0 ? SymbolKeyIndex(doc, first) : -1;
    const int lastKey = last >= 0 ? SymbolKeyIndex(doc, last) : -1;
    // Every symbol of the range goes, whatever the keys at its ends; the flag only reports them.
    const SymbolSpan byOnset(byMelody, [&doc](int n) { return SymbolOnset(doc, n); });
    const int at = byOnset.First(from, INT_MAX);
    std::vector<int> doomed;
    byOnset.ForEach(from, to, [&doomed](int n) { doomed.push_back(n); });
    for (auto n = doomed.rbegin(); n != doomed.rend(); ++n) {
        doc.DeleteFunktion(*n);
    }
    // The symbols before the range keep their indices whatever a layout pass makes of the row now: one
    // would take the first symbol after the range into the column before it where their keys differ.
    removed_ = RemovedSymbols{from, at < 0 ? doc.GetFunktionCount() : at};
    return firstKey != -1 && lastKey != -1 && firstKey != lastKey;
}

void Satzkontext::WriteFunktion(int n, const Harmonie& h, bool silent, bool onset) {
    CVarnelDoc& doc = *dokument;
    const Tonart contextKey = KeyOfIndex(tonleiter.GetIndex());
    const Tonart ownKey = KeyOfIndex(h.tonartindex);
    if (h.ist_jazz != 0) {
        doc.SetFunktionJazz(n, silent ? contextKey : ownKey, silent ? 0 : h.jazz_base, h.jazz_base_shift,
                            h.jazz_info1, h.jazz_info2, h.jazz_bass, h.jazz_bass_shift);
    } else if (h.bass_isakkord == 0) {
        doc.SetFunktionStandard(n, silent ? contextKey : ownKey, silent ? 0 : h.function_type, h.parallel,
                                h.inter, h.bass, h.z1, h.alt1, h.z2, h.alt2, h.shortened);
    } else if (onset) {
        doc.SetFunktionGeneralbass(n, ownKey, h.bass_isakkord, h.bass_isvorrausnahme, h.bezifferung);
    }
}

void Satzkontext::WriteFunktionen(int from, int to) {
    if (dokument == nullptr || harmonien.IsEmpty()) {
        return;
    }
    CVarnelDoc& doc = *dokument;
    // After RemoveFunktionen of the same range the symbols go where the removed ones stood; otherwise
    // before the first symbol whose onset lies at or after `from`.
    int n = 0;
    if (removed_ && removed_->from == from) {
        n = std::min(removed_->index, doc.GetFunktionCount());
    } else {
        LayOut(doc);
        n = FirstSymbolFrom(doc, from);
    }
    removed_.reset();
    WriteFunktionenAt(n, from, to);
}

void Satzkontext::ReplaceFunktionen(int from, int to) {
    RemoveFunktionen(from, to);
    WriteFunktionen(from, to);
}

int Satzkontext::FirstSymbolFrom(const CVarnelDoc& doc, int from) {
    const int n = SymbolSpan(doc, [&doc](int k) { return SymbolOnset(doc, k); }).First(from, INT_MAX);
    return n < 0 ? doc.GetFunktionCount() : n;
}

void Satzkontext::WriteFunktionenAt(int n, int from, int to) {
    CVarnelDoc& doc = *dokument;
    // The first column's MoveToOnset brings the cursors to `from`.
    std::array<VoiceCursor, kVoiceCount> cursors{};
    kadinfos.RemoveAll();
    Kadinfo pending;
    const int last = harmonien.GetCount() - 1;
    int j = 0;
    // Whether symbol n - 1 is the second of a key pair at the latest onset written.
    bool secondOfPair = false;
    // The harmony this pass wrote into the latest onset's symbol, if any.
    const Harmonie* onsetHarmony = nullptr;
    for (int t = from; t < to; ++t) {
        const bool onset = MoveToOnset(doc, cursors, t);
        bool silent = true;
        for (int v = 0; v < kVoiceCount; ++v) {
            silent = silent && GridNote(v, t - start).IsRest();
        }
        while (j < last && harmonien[j].zeit < t) {
            ++j;
        }
        // Two harmonies at one time (a modulation) visit the same t twice; the onset has its one symbol
        // from the first visit.
        for (bool firstVisit = true;; firstVisit = false) {
            const Harmonie& h = harmonien[j];
            bool onsetSymbol = false;
            bool keySymbol = false;
            if (onset && firstVisit) {
                const int before = doc.GetFunktionCount();
                doc.InsertFunktion(n);
                onsetSymbol = doc.GetFunktionCount() > before;
                n += onsetSymbol ? 1 : 0;
                secondOfPair = secondOfPair && !onsetSymbol;
                onsetHarmony = nullptr;
            }
            if (t == h.zeit && n >= 1) {
                const KeyPlacement placed =
                    PlaceKeySymbol(doc, n, h.tonartindex, j == 0, onsetSymbol, secondOfPair);
                keySymbol = placed.inserted;
                // A harmony that begins where no note does and sounds other than the onset's takes the
                // onset's symbol over, as it does in the same key: in a new key the onset's symbol
                // becomes the empty first of the pair, since a pair of two harmonies on one onset reads
                // as both sounding there at once (a pivot chord, the same chord in both keys, keeps its
                // pair).
                if (placed.inserted && !onset && firstVisit && onsetHarmony != nullptr &&
                    PitchClasses(*onsetHarmony, tonleiter) != PitchClasses(h, tonleiter)) {
                    EmptySymbol(doc, n - 2);
                }
                const int dropped = placed.dropped;
                WriteFunktion(n - 1, h, silent, onset);
                if (onset) {
                    onsetHarmony = &h;
                }
                if (dropped > 0) {
                    EndKadinfosBefore(kadinfos, n - 1);
                    pending.first = std::min(pending.first, n - 1);
                }
                if (!silent && h.kadenz_nr != pending.kadenz_nr) {
                    pending.last = n - 1 - (onsetSymbol ? 1 : 0) - (keySymbol ? 1 : 0) - dropped;
                    if (pending.kadenz_nr != -1 && pending.last >= pending.first) {
                        kadinfos.Add(pending);
                    }
                    pending = Kadinfo{h.kadenz_nr, h.kadenz_wert1, h.kadenz_wert2, n - 1, n - 1};
                }
            }
            // Only once harmony j is written: a harmony due later must not be passed over for the one
            // that shares its time.
            if (t == h.zeit && j < last && harmonien[j + 1].zeit == h.zeit) {
                ++j;
                continue;
            }
            break;
        }
    }
    if (pending.kadenz_nr != -1) {
        pending.last = n - 1;
        kadinfos.Add(pending);
    }
    if (OnsetFrom(doc, cursors, to)) {
        HandOverKeyAfter(doc, n);
        return;
    }
    // No column follows the range: the symbols after it are left over (those a layout pass gave the
    // onsets before the harmonies were written), and one in another key would stand in the last column
    // as an empty symbol taking the key back.
    while (doc.GetFunktionCount() > n) {
        doc.DeleteFunktion(doc.GetFunktionCount() - 1);
    }
}

void Satzkontext::FillOtherVoices(int g, int d, int melody, bool copyMelody) {
    for (int v = 0; v < kVoiceCount; ++v) {
        if (v == melody) {
            continue;
        }
        Notenliste& grid = stimmen[static_cast<std::size_t>(v)];
        for (int u = std::max(g, 0); u < g + d && u < grid.GetSize(); ++u) {
            Note note;
            note.held = 1;
            if (copyMelody) {
                note = GridNote(melody, u);
            }
            if (u == g) {
                note.held = 0;
            }
            grid.SetAt(u, note);
        }
    }
}

int Satzkontext::HarmonyLength(int i) const {
    const int t = harmonien[i].zeit;
    int d = 0;
    if (i + 1 < harmonien.GetCount()) {
        d = harmonien[i + 1].zeit - t;
        if (d == 0 && i + 2 < harmonien.GetCount()) {
            d = harmonien[i + 2].zeit - t;
        }
    }
    return d > 0 ? d : ende - t;
}

void Satzkontext::LayChordTones(const Parameter& p, int g, int d, int melody) {
    for (int v = 0; v < kVoiceCount; ++v) {
        if (v == melody) {
            continue;
        }
        Notenliste& grid = stimmen[static_cast<std::size_t>(v)];
        for (int u = g; u < g + d && u < grid.GetSize(); ++u) {
            if (u < 0) {
                continue;
            }
            Note note = p.Choralton[static_cast<std::size_t>(v)];
            if (u > g) {
                note.held = 1;
            } else if (u > 0) {
                const Note& before = grid[u - 1];
                if (note.IsRest() && before.IsRest()) {
                    note.held = 1;
                } else if (note != before) {
                    note.held = 0;
                }
            } else {
                note.held = 0;
            }
            grid.SetAt(u, note);
        }
    }
}

bool Satzkontext::MelodyRestsOver(int g, int d, int melody) const {
    for (int u = g; u < g + d; ++u) {
        if (!GridNote(melody, u).IsRest()) {
            return false;
        }
    }
    return true;
}

bool Satzkontext::FollowsMelody(const Harmonie& h, int g, int d, int melody) const {
    const bool anticipation = h.bass_isakkord != 0 && h.bass_isvorrausnahme != 0;
    return schema != 3 && (melody >= kVoiceCount || MelodyRestsOver(g, d, melody)) &&
           !(anticipation && melody == 3);
}

bool Satzkontext::RestsWithMelody(int j) const {
    const int melody = GetMelodyVoice();
    if (j < 0 || j >= harmonien.GetCount() || melody < 0 || melody >= kVoiceCount) {
        return false;
    }
    // A melody that the grid does not hold there is not known to rest.
    const Harmonie& h = harmonien[j];
    const int g = h.zeit - start;
    if (g < 0 || g >= stimmen[static_cast<std::size_t>(melody)].GetCount()) {
        return false;
    }
    return FollowsMelody(h, g, HarmonyLength(j), melody);
}

void Satzkontext::HoldOver(const Harmonie& h, int g, int d, int melody) {
    if (g < 1 || g >= laenge) {
        return;
    }
    if (d < schritt || h.bass_isakkord != 0) {
        for (int v = 0; v < kVoiceCount; ++v) {
            Notenliste& grid = stimmen[static_cast<std::size_t>(v)];
            if (v != melody && !grid[g].IsRest() && grid[g] == grid[g - 1]) {
                grid[g].held = 1;
            }
        }
        return;
    }
    bool unchanged = true;
    for (int v = 0; v < kVoiceCount; ++v) {
        unchanged = unchanged && GridNote(v, g) == GridNote(v, g - 1);
    }
    if (unchanged && melody < kVoiceCount && GridNote(melody, g).held != 0) {
        for (int v = 0; v < kVoiceCount; ++v) {
            if (v != melody) {
                stimmen[static_cast<std::size_t>(v)][g].held = 1;
            }
        }
    }
}

void Satzkontext::WriteChordTones(int from, int to) {
    const int melody = GetMelodyVoice();
    FillOtherVoices(from - start, to - from, melody, false);
    const ParameterTimes times(parameter);
    for (int i = 0; i < harmonien.GetCount(); ++i) {
        const Harmonie& h = harmonien[i];
        const int t = h.zeit;
        if (t < from || t >= to || (i > 0 && harmonien[i - 1].zeit == t) ||
            h.IsPassingBass(rasterphase, schritt)) {
            continue;
        }
        const int d = HarmonyLength(i);
        const int g = t - start;
        const int found = times.FindIndexAt(h.zeit);
        if (d <= 0 || found < 0) {
            continue;
        }
        const Parameter* p = &parameter[found];
        const bool anticipation = h.bass_isakkord != 0 && h.bass_isvorrausnahme != 0;
        if (h.bass_isakkord != 0 && !anticipation && h.bass_stufe == -1 && melody < kVoiceCount &&
            !GridNote(melody, g).IsRest()) {
            continue;
        }
        bool rests = false;
        if (anticipation) {
            // The harmony anticipated decides what sounds.
            int k = i + 1;
            while (k < harmonien.GetCount() && harmonien[k].bass_isvorrausnahme != 0) {
                ++k;
            }
            if (k >= harmonien.GetCount() || harmonien[k].bass_stufe == -1 ||
                (!harmonien[k].bezifferung.empty() && harmonien[k].bezifferung.front() == "0")) {
                rests = true;
            } else {
                const int next = times.FindIndexAt(harmonien[k].zeit);
                p = next >= 0 ? &parameter[next] : p;
            }
        }
        bool doubling = false;
        if (!rests) {
            LayChordTones(*p, g, d, melody);
            doubling = FollowsMelody(h, g, d, melody);
            if (doubling && melody < kVoiceCount) {
                // Every other voice follows the melody, so all rest together where it rests.
                FillOtherVoices(g, d, melody, true);
            }
            if (h.bass_isakkord != 0 && ((!h.bezifferung.empty() && h.bezifferung.front() == "0") ||
                                         (doubling && h.bass_stufe == -1 && h.bass_isvorrausnahme == 0))) {
                rests = true;
            }
        }
        if (rests) {
            FillOtherVoices(g, d, melody, false);
        }
        if (i > 0) {
            HoldOver(h, g, d, melody);
        }
    }
}
