// The network pattern encoder: elementary codes, the blocks of the harmony and figuration vectors,
// their builders and widths, and the text output of a vector.
#include "engine/encoder/Musterkodierer.h"

#include "engine/context/Satzkontext.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/harmonie/Parameter.h"
#include "engine/netz/Netz.h"
#include "engine/netz/NetzText.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

// These counts fix how many values a block appends and are summed in GetBreite, so each must agree
// with the code that writes the block. Phrase, for instance, appends three scalars, a code of 2
// and a code of 4, which makes its 9.
constexpr int kUmkehrungen = 5;
constexpr int kDissonanzen = 5;
constexpr int kPhrase = 9;
constexpr int kBetonung = 1;
constexpr int kBewegung = 2;
// The melody's course (layout 1): four notes of 7 degrees and 2 alteration codes, three moves of
// direction (2) and step (1), and two onset flags.
constexpr int kMelodiegangNoten = 4;
// With four notes this is 36 + 9 + 2 = 47, which is what Melodiegang appends call by call.
constexpr int kMelodiegang = kMelodiegangNoten * 9 + (kMelodiegangNoten - 1) * 3 + 2;

// Both GetBreite and the block writer Intervall take the width from here, so the expected and the
// written width cannot drift apart.
int IntervallBreite(int schema) {
    return schema == Akkordschema::kRomantic ? 6 : 4;
}
int UmspielungBreite(int schema) {
    return schema == Akkordschema::kRomantic ? 9 : 5;
}

// Voices that take part in the figuration vectors: all but the melody voice.
int FigurationVoices(int melodyVoice) {
    // Must agree with the loops of the figuration builders, which skip only the voice equal to the
    // melody voice: with voice 4 none is skipped and four remain.
    return melodyVoice >= 0 && melodyVoice < 4 ? 3 : 4;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

// Settings survive: the melody voice and the chosen layout stay as they were. With no values held,
// Run answers kNotBuilt until a builder has run.
void Musterkodierer::Clear() {
    anzahl_ = 0;
    anzahlSegmente_ = 0;
    protokoll_ = nullptr;
}

// Voice 4 counts as fixed here, so "no melody voice" overrides the application's setting too.
int Musterkodierer::GetMelodyVoice() const {
    return melodyVoice_ >= 0 ? melodyVoice_ : Satzkontext::GetMelodyVoice();
}

// ---- Widths ----

void Musterkodierer::SetInputLayout(int layout) {
    // This affects only later builds. The vector already held keeps the layout noted in
    // builtLayout_.
    inputLayout_ = std::clamp(layout, 0, kInputLayout);
}

// Adds up the blocks that the builder of the same role writes, so a block changed in a builder
// must change here as well. For the function input with 10 entries, a schema other than jazz and
// layout 1, the sum is 30 + 30 + 15 + 5 + 9 + 1 + 47 = 137; in layout 0 it is 90.
int Musterkodierer::GetBreite(Rolle rolle, int schema, int count, int melodyVoice, int layout) {
    const int e = count;
    // The jazz schema drops the blocks of the third-last harmony.
    const int third = schema == Akkordschema::kJazz ? 0 : 1;
    const int voices = FigurationVoices(melodyVoice);
    const int course = layout >= 1 ? kMelodiegang : 0;
    switch (rolle) {
    case Rolle::kEingabeHF:
        return 3 * e + (2 + third) * e + (2 + third) * kUmkehrungen + kDissonanzen + kPhrase + kBetonung +
               course;
    // One function block more than the function input, because the current harmony's function is
    // already known here, and no dissonance block.
    case Rolle::kEingabeHU:
        return 3 * e + (3 + third) * e + (2 + third) * kUmkehrungen + kPhrase + kBetonung + course;
    // This width and the figuration width leave out the course, so they are the same in both
    // layouts.
    case Rolle::kEingabeHD:
        return 3 * e + 2 * e + 2 * kUmkehrungen + kDissonanzen + kPhrase + kBetonung;
    case Rolle::kEingabeU:
        // Each voice brings two movements and one interval type. With a melody voice and a schema
        // other than the romantic one that is 3 * (4 + 4) + 10 = 34.
        return voices * (2 * kBewegung + IntervallBreite(schema)) + kPhrase + kBetonung;
    case Rolle::kAusgabeHF:
        return e;
    case Rolle::kAusgabeHU:
        return kUmkehrungen;
    case Rolle::kAusgabeHD:
        return kDissonanzen;
    case Rolle::kAusgabeU:
        return voices * UmspielungBreite(schema);
    }
    return 0;
}

Musterkodierer::Rolle Musterkodierer::GetEingabeRolle(Netzart art) {
    // Indexed by the enumerator's value, so the order must follow Netzart; the table in
    // GetAusgabeRolle depends on the same order.
    static constexpr std::array<Rolle, 4> kRollen = {Rolle::kEingabeHF, Rolle::kEingabeHU, Rolle::kEingabeHD,
                                                     Rolle::kEingabeU};
    return kRollen[static_cast<std::size_t>(art)];
}

Musterkodierer::Rolle Musterkodierer::GetAusgabeRolle(Netzart art) {
    static constexpr std::array<Rolle, 4> kRollen = {Rolle::kAusgabeHF, Rolle::kAusgabeHU, Rolle::kAusgabeHD,
                                                     Rolle::kAusgabeU};
    return kRollen[static_cast<std::size_t>(art)];
}

Musterkodierer::NetzPruefung Musterkodierer::CheckNetz(const Netz& netz, Netzart art, int schema, int count,
                                                       int melodyVoice) {
    if (netz.GetUnitCount() <= 0) {
        return NetzPruefung::kNoNet;
    }
    const int layout = netz.GetInputLayout();
    // Tested before the widths, because GetBreite gives every layout from 1 up the same width and
    // could not tell an unknown one apart.
    if (layout > kInputLayout) {
        return NetzPruefung::kUnknownLayout;
    }
    if (netz.GetInputCount() != GetBreite(GetEingabeRolle(art), schema, count, melodyVoice, layout)) {
        return NetzPruefung::kWrongInputWidth;
    }
    // The layout argument can be left at its default, since no output width depends on it.
    if (netz.GetOutputCount() != GetBreite(GetAusgabeRolle(art), schema, count, melodyVoice)) {
        return NetzPruefung::kWrongOutputWidth;
    }
    return NetzPruefung::kOk;
}

Musterkodierer::NetzPruefung Musterkodierer::Run(Netz& netz, Netzart art, int schema, int count) {
    // The net is checked before the vector is looked at, so a refused net leaves the held values
    // as they are.
    const NetzPruefung check = CheckNetz(netz, art, schema, count, GetMelodyVoice());
    if (check != NetzPruefung::kOk) {
        return check;
    }
    // An earlier layout's vector is the start of a later one's: a net reads as much as its layout has.
    if (builtLayout_ < netz.GetInputLayout() ||
        anzahl_ != GetBreite(GetEingabeRolle(art), schema, count, GetMelodyVoice(), builtLayout_)) {
        // The held width is compared in the layout it was built in, not the net's. A layout 1
        // vector therefore serves a layout 0 net, while a layout 0 vector is refused for a layout
        // 1 net, which would read past its end.
        return NetzPruefung::kNotBuilt;
    }
    // The net writes its outputs over the vector it reads, so it reads a copy.
    const std::vector<float> input(werte_.begin(), werte_.begin() + netz.GetInputCount());
    // The outputs replace the front of the input while anzahl_ keeps the input's width. The
    // decoders must therefore read them before the next build, and the input must be built again
    // before another Run.
    const std::span<float> output(werte_.data(), static_cast<std::size_t>(netz.GetOutputCount()));
    return netz.Forward(input, output) ? NetzPruefung::kOk : NetzPruefung::kFailed;
}

// ---- Elementary codes ----

void Musterkodierer::Append(float v) {
    // The widest vector has 492 values; a full vector drops further values rather than overrun.
    if (anzahl_ < kMaxValues) {
        werte_[static_cast<std::size_t>(anzahl_++)] = v;
    }
}

// Appends n values whatever v is, so the block width stays fixed. A v outside 0 .. n-1 gives all
// zeros, which callers use for "no value": v = 2, n = 5 gives 0 0 1 0 0, and v = -1 gives five
// zeros.
void Musterkodierer::OneHot(int v, int n) {
    for (int i = 0; i < n; ++i) {
        Append(i == v ? 1.0f : 0.0f);
    }
}

// The first value says whether there is a sign at all, the second whether it is positive: 0 gives
// 0 0, a negative number 1 0, a positive one 1 1. The size is lost.
void Musterkodierer::Sign2(int v) {
    Append(v != 0 ? 1.0f : 0.0f);
    Append(v > 0 ? 1.0f : 0.0f);
}

// The index equal to the number of blocks is allowed, because Finish stores the end of the vector
// there.
int Musterkodierer::GetSegment(int i) const {
    return i >= 0 && i <= anzahlSegmente_ ? segmente_[static_cast<std::size_t>(i)] : -1;
}

// ---- Building frame ----

void Musterkodierer::WriteLogText(const char* text) const {
    if (protokoll_ != nullptr) {
        *protokoll_ << text;
    }
}

// Closes the last block without counting a new one, so block i runs from segment i up to segment i
// + 1. The array has one place more than StartBlock can use, which leaves room for this entry.
void Musterkodierer::Finish() {
    segmente_[static_cast<std::size_t>(anzahlSegmente_)] = anzahl_;
}

// Must come before the block's first Append, as it notes the current write position. LogBlock also
// prints from the latest start noted here.
void Musterkodierer::StartBlock() {
    if (anzahlSegmente_ < kMaxValues) {
        segmente_[static_cast<std::size_t>(anzahlSegmente_++)] = anzahl_;
    }
}

// ---- Blocks ----

void Musterkodierer::Melodie(const Parameterliste& P, int a, int r, const Tonleiter& key,
                             const Akkordschema& schema) {
    StartBlock();
    const int voice = GetMelodyVoice();
    const Parameter& p = P.GetAt(a + r);
    // Without a melody voice there is no melody note: the block stays all zeros.
    const bool hasMelody = voice >= 0 && voice < Parameter::kVoiceCount;
    const Note note = hasMelody ? p.Choralton[static_cast<std::size_t>(voice)] : Note{};
    for (int e = 0; e < schema.GetCount(); ++e) {
        // Several entries may be set at once, one for each schema entry that contains the melody
        // note, unlike the one-hot function block.
        Append(hasMelody && FindInSchemaEntry(note, schema.GetEntry(e), key.minor) != -1 ? 1.0f : 0.0f);
    }
    LogBlock("Choralton(%d) [%2d]:                   (%d %d %2d %d)  ", voice, r, note.degree, note.octave,
             note.alteration, note.held);
}

void Musterkodierer::Funktion(const Parameterliste& P, int a, int r, int count) {
    StartBlock();
    const int v = P.GetAt(a + r).Harmonie.schemaeintrag;
    // An entry number outside the schema, such as -1, leaves the block at zero.
    OneHot(v, count);
    LogBlock("Harmonische Funktion [%2d]:           %-12d", r, v);
}

void Musterkodierer::Umkehrung(const Parameterliste& P, int a, int r) {
    StartBlock();
    const int v = P.GetAt(a + r).Harmonie.umkehrung;
    OneHot(v, kUmkehrungen);
    LogBlock("Harmonische Umkehrung [%2d]:          %-12d", r, v);
}

void Musterkodierer::Dissonanz(const Parameterliste& P, int a, int r) {
    StartBlock();
    const int v = P.GetAt(a + r).Harmonie.zusatzton;
    OneHot(v, kDissonanzen);
    LogBlock("Harmonische Dissonanzen [%2d]:        %-12d", r, v);
}

void Musterkodierer::Phrase(const Parameterliste& P, int a, int r) {
    StartBlock();
    const Parameter& p = P.GetAt(a + r);
    const int c = p.Choralposition;
    const int pos = p.Phrasenposition;
    // The position goes in as a plain number without its sign, not as a one-hot code.
    Scalar(static_cast<float>(std::abs(c)));
    Scalar(pos != 0 ? 1.0f : 0.0f);
    // Holds a place among the block's nine values; dropping it would shift every code after it.
    Scalar(0.0f);
    // First and second harmony of a phrase (-1, -2), then fourth-last .. last before its end (4 .. 1).
    OneHot(-(pos + 1), 2);
    // At most one of the two codes is set for these positions. Position 3 gives index -4 above and
    // 1 here, position -2 gives 1 above and 6 here, and position 0 gives -1 and 4, so both codes
    // stay zero.
    OneHot(std::abs(pos - 4), 4);
    LogBlock("Phrasenposition [%2d]:                %-6d%-6d", r, c, pos);
}

void Musterkodierer::Betonung(const Parameterliste& P, int a, int r) {
    StartBlock();
    // The cast keeps the value within 0 .. 255, so the net never sees a negative number.
    const int v = static_cast<uint8_t>(P.GetAt(a + r).BetonungMotiv);
    Scalar(static_cast<float>(v));
    LogBlock("Betonung Motiv [%2d]:                 %-12d", r, v);
}

void Musterkodierer::Bewegung(const Parameterliste& P, int a, int v, int r) {
    StartBlock();
    // Only the direction is encoded: a movement of -5 becomes -1 and is written as 1 0.
    const int s = Sign(P.GetAt(a + r).Bewegung[static_cast<std::size_t>(v)]);
    Sign2(s);
    LogBlock("Bewegung(%d) [%2d]:                    %-12d", v, r, s);
}

void Musterkodierer::Intervall(const Parameterliste& P, int a, int v, int r, int schema) {
    StartBlock();
    const int t = P.GetAt(a + r).Intervalltyp[static_cast<std::size_t>(v)];
    // A type beyond the schema's width, such as 4 where the width is 4, sets nothing.
    OneHot(t, IntervallBreite(schema));
    LogBlock("Intervalltyp(%d) [%2d]:                %-12d", v, r, t);
}

void Musterkodierer::Umspielung(const Parameterliste& P, int a, int v, int r, int schema) {
    StartBlock();
    const int t = P.GetAt(a + r).Umspielungstyp[static_cast<std::size_t>(v)];
    OneHot(t, UmspielungBreite(schema));
    LogBlock("Umspielungstyp(%d) [%2d]:              %-12d", v, r, t);
}

void Musterkodierer::Melodiegang(const Parameterliste& P, int a, const Tonleiter& key) {
    StartBlock();
    const Parameter& p = P.GetAt(a);
    // Four notes in order of time, so that neighbouring elements form the three moves below.
    const std::array<Note, kMelodiegangNoten> notes = {p.melodyBefore, p.melodyAt, P.GetAt(a + 1).melodyAt,
                                                       P.GetAt(a + 2).melodyAt};
    // A rest (also: no melody voice, or before the section's first note) leaves its codes at zero.
    for (const Note& note : notes) {
        // Degrees count from 1 and the code from 0, so degree 1 sets the first of the seven
        // places.
        OneHot(note.IsRest() ? -1 : note.degree - 1, 7);
        Sign2(note.IsRest() ? 0 : note.alteration);
    }
    for (std::size_t k = 0; k + 1 < notes.size(); ++k) {
        // With a rest on either side there is no distance to measure; the move counts as 0 and
        // gives the same zeros as a repeated pitch.
        const bool both = !notes[k].IsRest() && !notes[k + 1].IsRest();
        const int move = both ? notes[k + 1].GetSemitone(key) - notes[k].GetSemitone(key) : 0;
        Sign2(Sign(move));
        // Marks a move of one or two semitones. A fall of 2 is written as 1 0 1, a rise of 5 as 1
        // 1 0.
        Append(move != 0 && std::abs(move) <= 2 ? 1.0f : 0.0f);
    }
    Append(!p.melodyAt.IsRest() && p.melodyAt.held == 0 ? 1.0f : 0.0f);
    const Note& next = notes[2];
    // The size test keeps the flag at zero for the last harmony, which has no successor.
    Append(a + 1 < P.GetSize() && !next.IsRest() && next.held == 0 ? 1.0f : 0.0f);
    LogBlock("Melodiegang [ 0]:                    (%d %d) (%d %d) (%d %d) (%d %d)  ", notes[0].degree,
             notes[0].alteration, notes[1].degree, notes[1].alteration, notes[2].degree, notes[2].alteration,
             notes[3].degree, notes[3].alteration);
}

// ---- Builders ----

bool Musterkodierer::BuildEingabemusterHF(const Parameterliste& P, int a, const Tonleiter& key,
                                          const Akkordschema& schema) {
    // Returns before Begin, so the vector held from an earlier build stays complete and usable.
    if (P.IsEmpty()) {
        return false;
    }
    const int e = schema.GetCount();
    // The same rule as in GetBreite; if the two differed, Run would refuse the vector.
    const bool third = schema.GetSchema() != Akkordschema::kJazz;
    Begin("%d. Harmonieeingabemuster(hf):\n", a);
    // Noted with the vector because the chosen layout may change before Run compares it with the
    // net's.
    builtLayout_ = inputLayout_;
    for (int r = -1; r <= 1; ++r) {
        Melodie(P, a, r, key, schema);
    }
    // Stops at -1, since the function of the current harmony is what this net has to find.
    for (int r = third ? -3 : -2; r <= -1; ++r) {
        Funktion(P, a, r, e);
    }
    for (int r = third ? -3 : -2; r <= -1; ++r) {
        Umkehrung(P, a, r);
    }
    Dissonanz(P, a, -1);
    Phrase(P, a, 0);
    Betonung(P, a, 0);
    // Must stay the last block, so that the first values are exactly the layout 0 vector.
    if (builtLayout_ >= 1) {
        Melodiegang(P, a, key);
    }
    Finish();
    return true;
}

bool Musterkodierer::BuildEingabemusterHU(const Parameterliste& P, int a, const Tonleiter& key,
                                          const Akkordschema& schema) {
    if (P.IsEmpty()) {
        return false;
    }
    const int e = schema.GetCount();
    const bool third = schema.GetSchema() != Akkordschema::kJazz;
    Begin("%d. Harmonieeingabemuster(hu):\n", a);
    builtLayout_ = inputLayout_;
    for (int r = -1; r <= 1; ++r) {
        Melodie(P, a, r, key, schema);
    }
    // Runs up to the current harmony, so P[a] must already hold its function, as DecodeHF leaves
    // it, before this vector is built. The inversions below stop at -1 because the current one is
    // the target.
    for (int r = third ? -3 : -2; r <= 0; ++r) {
        Funktion(P, a, r, e);
    }
    for (int r = third ? -3 : -2; r <= -1; ++r) {
        Umkehrung(P, a, r);
    }
    Phrase(P, a, 0);
    Betonung(P, a, 0);
    if (builtLayout_ >= 1) {
        Melodiegang(P, a, key);
    }
    Finish();
    return true;
}

bool Musterkodierer::BuildEingabemusterHD(const Parameterliste& P, int a, const Tonleiter& key,
                                          const Akkordschema& schema) {
    if (P.IsEmpty()) {
        return false;
    }
    const int e = schema.GetCount();
    Begin("%d. Harmonieeingabemuster(hd):\n", a);
    // No block here depends on the layout, yet it must be noted: Run refuses a net whose layout is
    // later than the one recorded.
    builtLayout_ = inputLayout_;
    for (int r = -1; r <= 1; ++r) {
        Melodie(P, a, r, key, schema);
    }
    Funktion(P, a, -1, e);
    // Function and inversion of the current harmony are both inputs, so they must be chosen before
    // the dissonance.
    Funktion(P, a, 0, e);
    Umkehrung(P, a, -1);
    Umkehrung(P, a, 0);
    Dissonanz(P, a, -1);
    Phrase(P, a, 0);
    Betonung(P, a, 0);
    Finish();
    return true;
}

bool Musterkodierer::BuildEingabemusterU(const Parameterliste& P, int a, const Akkordschema& schema) {
    if (P.IsEmpty()) {
        return false;
    }
    const int melody = GetMelodyVoice();
    Begin("%d. Harmonieeingabemuster(u):\n", a);
    builtLayout_ = inputLayout_;
    for (int v = 0; v < Parameter::kVoiceCount; ++v) {
        // The skipped voice leaves no gap: with melody voice 0, the blocks of voice 1 stand first.
        if (v == melody) {
            continue;
        }
        Bewegung(P, a, v, -1);
        Intervall(P, a, v, 0, schema.GetSchema());
        Bewegung(P, a, v, 1);
    }
    Phrase(P, a, 0);
    Betonung(P, a, 0);
    Finish();
    return true;
}

bool Musterkodierer::BuildAusgabemusterHF(const Parameterliste& P, int a, const Tonleiter& /*key*/,
                                          const Akkordschema& schema) {
    if (P.IsEmpty()) {
        return false;
    }
    Begin("%d. Harmonieausgabemuster(hf):\n", a);
    // Targets leave builtLayout_ alone, as their content is the same in every layout.
    Funktion(P, a, 0, schema.GetCount());
    Finish();
    return true;
}

bool Musterkodierer::BuildAusgabemusterHU(const Parameterliste& P, int a) {
    if (P.IsEmpty()) {
        return false;
    }
    Begin("%d. Harmonieausgabemuster(hu):\n", a);
    Umkehrung(P, a, 0);
    Finish();
    return true;
}

bool Musterkodierer::BuildAusgabemusterHD(const Parameterliste& P, int a) {
    if (P.IsEmpty()) {
        return false;
    }
    Begin("%d. Harmonieausgabemuster(hd):\n", a);
    Dissonanz(P, a, 0);
    Finish();
    return true;
}

bool Musterkodierer::BuildAusgabemusterU(const Parameterliste& P, int a, const Akkordschema& schema) {
    if (P.IsEmpty()) {
        return false;
    }
    const int melody = GetMelodyVoice();
    Begin("%d. Harmonieausgabemuster(u):\n", a);
    // The voices follow the same order as in the figuration input, the melody voice left out
    // without a gap.
    for (int v = 0; v < Parameter::kVoiceCount; ++v) {
        if (v != melody) {
            Umspielung(P, a, v, 0, schema.GetSchema());
        }
    }
    Finish();
    return true;
}

// ---- Output ----

void Musterkodierer::WritePattern(std::ostream& out, std::string_view lineEnd) const {
    std::string line;
    for (int i = 0; i < anzahl_; ++i) {
        netztext::AppendG(line, static_cast<double>(werte_[static_cast<std::size_t>(i)]));
        line += ' ';
    }
    line += lineEnd;
    out << line;
}

void Musterkodierer::DumpValues(std::ostream& out, int from) const {
    std::string line;
    // A start at or beyond the end writes only the line end.
    for (int i = from < 0 ? 0 : from; i < anzahl_; ++i) {
        netztext::AppendFixed(line, static_cast<double>(werte_[static_cast<std::size_t>(i)]), 3);
        line += ' ';
    }
    out << line << '\n';
}

void Musterkodierer::DumpSegmente(std::ostream& out) const {
    std::string line;
    // Includes the entry stored by Finish, so the last number is the vector's width: an inversion
    // target prints 0 5.
    for (int i = 0; i <= anzahlSegmente_; ++i) {
        line += std::to_string(segmente_[static_cast<std::size_t>(i)]) + ' ';
    }
    out << line << '\n';
}
