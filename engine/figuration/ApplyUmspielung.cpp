// The figuration of one harmony (passing and neighbour notes; in the composer's style also suspensions,
// chromatic approaches and anticipations): candidates by figuration type, the interval test, the writing.
#include "engine/figuration/ApplyUmspielung.h"

#include "engine/context/Satzkontext.h"
#include "model/options/StyleNames.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

/// The grid note of `voice` at index i; a rest outside the grid.
Note GridAt(const Satzkontext& context, int voice, int i) {
    if (voice < 0 || voice >= Satzkontext::kVoiceCount) {
        return Note{};
    }
    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(voice)];
    return i >= 0 && i < grid.GetCount() ? grid[i] : Note{};
}

bool IsComposerStyle(const Satzkontext& context) {
    return context.stil == ComposerStyleName;
}

Note Stepped(Note note, int steps) {
    note.TransposeSteps(steps);
    return note;
}

/// The semitone number of a note relative to the tonic.
int RelativeSemitone(const Note& note, const Tonleiter& key) {
    Tonleiter relative = key;
    relative.tonic = 0;
    return note.GetSemitone(relative);
}

Note FromSemitone(int s, const Tonleiter& key) {
    Note note;
    note.SetFromSemitone(s, key.minor, 0);
    return note;
}

/// The composer style's candidate for type t between the notes c and n (s steps apart).
std::optional<Note> ComposerCandidate(int t, const Note& c, const Note& n, int s, const Tonleiter& key) {
    const int e = RelativeSemitone(n, key);
    const int f = RelativeSemitone(c, key);
    switch (t) {
    case 1:
        return s > 1 ? std::optional(Stepped(n, -1)) : std::nullopt;
    case 2:
        return s <= -2 ? std::optional(Stepped(n, 1)) : std::nullopt;
    case 3:
        return s >= 0 ? std::optional(Stepped(n, 1)) : std::nullopt;
    case 4:
        return s < 1 ? std::optional(Stepped(n, -1)) : std::nullopt;
    case 5:
        return Stepped(c, 1);
    case 6:
        return e - f == 2 ? std::optional(FromSemitone(e - 1, key)) : std::nullopt;
    case 7:
        return f == e + 2 ? std::optional(FromSemitone(e + 1, key)) : std::nullopt;
    case 8:
        return s != 0 ? std::optional(n) : std::nullopt;
    default:
        return std::nullopt;
    }
}

/// Every other style's candidate: passing notes through a third, neighbours of a repeated note.
std::optional<Note> PlainCandidate(int t, const Note& n, int s) {
    switch (t) {
    case 1:
        return s == 2 ? std::optional(Stepped(n, -1)) : std::nullopt;
    case 2:
        return s == -2 ? std::optional(Stepped(n, 1)) : std::nullopt;
    case 3:
        return s == 0 ? std::optional(Stepped(n, 1)) : std::nullopt;
    case 4:
        return s == 0 ? std::optional(Stepped(n, -1)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

/// The alteration of a diatonic candidate: the melody's where they share a degree (or the harmony has
/// no schema entry), else the one the harmony's chord gives that degree, else none.
void SetAlteration(const Satzkontext& context, const Parameter& record, const Note& melody, Note& d) {
    d.alteration = 0;
    const Harmonie& harmonie = record.Harmonie;
    if (d.degree == melody.degree || harmonie.schemaeintrag == -1) {
        d.alteration = melody.alteration;
        return;
    }
    const AkkordschemaEintrag& entry = context.akkordschema.GetEntry(harmonie.schemaeintrag);
    int count = std::min<int>(entry.tone_count, AkkordschemaEintrag::kMaxTones);
    if (harmonie.zusatzton == Harmonie::kNoAddedTone) {
        count = std::min(count, 3);
    }
    for (int k = 0; k < count; ++k) {
        if (entry.degree[static_cast<std::size_t>(k)] == d.degree) {
            d.alteration = entry.alteration[static_cast<std::size_t>(k)];
            return;
        }
    }
}

/// Writes candidate d of type t into the grid between c and n (m the passing time).
void WriteCandidate(Notenliste& grid, int t, Note d, int c, int m, int n) {
    if (t == 5) {
        d.held = c > 0 && grid[c - 1] == d ? 1 : 0;
        grid.SetAt(c, d);
        d.held = 1;
        for (int u = c + 1; u < m; ++u) {
            grid.SetAt(u, d);
        }
        grid[m].held = 0;
        return;
    }
    d.held = 0;
    grid.SetAt(m, d);
    d.held = 1;
    for (int u = m + 1; u < n; ++u) {
        grid.SetAt(u, d);
    }
}

void ApplyToVoice(Satzkontext& context, int index, int v, int c, int m, int n) {
    Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
    const Note cNote = grid[c];
    const Note nNote = grid[n];
    const Parameter& record = context.parameter[index];
    const int t = record.Umspielungstyp[static_cast<std::size_t>(v)];
    const bool composer = IsComposerStyle(context);
    // Every figure starts from a sounding note; all but the auxiliary on the beat (which returns to
    // that note) also need the pitch of the next one.
    if (cNote.IsRest() || (nNote.IsRest() && !(composer && t == 5))) {
        return;
    }
    // A voice that already moves inside the step holds a figure of its own, which stays as written.
    for (int u = c + 1; u < n; ++u) {
        if (grid[u].held == 0) {
            return;
        }
    }
    const int s = cNote.StepsTo(nNote);
    std::optional<Note> d =
        composer ? ComposerCandidate(t, cNote, nNote, s, context.tonleiter) : PlainCandidate(t, nNote, s);
    if (!d) {
        return;
    }
    if (t < 6) {
        SetAlteration(context, record, GridAt(context, Satzkontext::GetMelodyVoice(), m), *d);
    }
    if (!IsForbiddenPassingNote(context, v, c, *d, m) && !IsForbiddenPassingNote(context, v, n, *d, m)) {
        WriteCandidate(grid, t, *d, c, m, n);
    }
    grid[n].held = t == 8 ? 1 : 0;
}

bool IsForbiddenParallel(bool composer, int x, int y) {
    const auto in = [](int value, std::initializer_list<int> set) {
        return std::find(set.begin(), set.end(), value) != set.end();
    };
    if (composer) {
        return x == y && in(x, {0, 1, 6, 7, 11});
    }
    return (x == y && in(x, {0, 1, 2, 6, 7, 10, 11})) || (x == 6 && y == 7);
}

} // namespace

void ApplyUmspielung(Satzkontext& context, int index) {
    const Parameterliste& records = context.parameter;
    const int melody = Satzkontext::GetMelodyVoice();
    if (index < 0 || index + 1 >= records.GetCount() || melody < 0 || melody >= Satzkontext::kVoiceCount ||
        context.schritt <= 0) {
        return;
    }
    const int c = records[index].Harmonie.zeit - context.start;
    const int n = records[index + 1].Harmonie.zeit - context.start;
    if (n - c != context.schritt || c < 0) {
        return;
    }
    for (const Notenliste& grid : context.stimmen) {
        if (n >= grid.GetCount()) {
            return;
        }
    }
    if (GridAt(context, melody, n).IsRest()) {
        return;
    }
    // A step of three, six ... sixteenths moves on its last third, any other on its second half.
    const int m = (context.schritt / 3) % 3 == 0 ? c + (n - c) * 2 / 3 : c + (n - c) / 2;
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        if (v != melody) {
            ApplyToVoice(context, index, v, c, m, n);
        }
    }
}

bool IsForbiddenPassingNote(const Satzkontext& context, int voice, int time, const Note& note,
                            int passingTime) {
    const Tonleiter& key = context.tonleiter;
    const bool composer = IsComposerStyle(context);
    const int d = note.GetSemitone(key);
    const int own = GridAt(context, voice, time).GetSemitone(key);
    // The passing voice moves from its note at the earlier of the two times to the one at the later; the
    // other voice is judged by what it sounds just before the later time and at it, so that a voice
    // which moved in between (the melody's own passing notes) is judged by the note it really leaves.
    const bool before = time < passingTime;
    const int later = std::max(time, passingTime);
    const int fromOwn = before ? own : d;
    const int toOwn = before ? d : own;
    for (int i = 0; i < Satzkontext::kVoiceCount; ++i) {
        if (i == voice || d == own) {
            continue;
        }
        const int atTime = GridAt(context, i, time).GetSemitone(key);
        const int atPassing = GridAt(context, i, passingTime).GetSemitone(key);
        // A voice that enters after a rest still clashes with the passing note.
        if (atPassing != atTime && d >= 0 && atPassing >= 0 && std::abs(atPassing - d) <= 2) {
            return true;
        }
        const int fromOther = GridAt(context, i, later - 1).GetSemitone(key);
        const int toOther = GridAt(context, i, later).GetSemitone(key);
        // A voice that holds its pitch makes no parallel, and a rest makes no interval to move in
        // parallel from or into.
        if (fromOther == toOther || fromOwn < 0 || toOwn < 0 || fromOther < 0 || toOther < 0) {
            continue;
        }
        // The interval between the two voices whichever lies above.
        if (IsForbiddenParallel(composer, std::abs(fromOther - fromOwn) % 12,
                                std::abs(toOther - toOwn) % 12)) {
            return true;
        }
    }
    return false;
}
