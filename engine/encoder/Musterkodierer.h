// The network pattern encoder: turns a working context into the input and target vectors of the
// harmony and figuration networks and decodes network outputs back into choices.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string_view>
#include <vector>

class Ambitus;
class Akkordschema;
class Harmoniefolge;
class Motiv;
class Motivliste;
class Netz;
class Notenliste;
class Parameterliste;
class Phrasenliste;
class Zeitpunktliste;
struct Harmonie;
struct Note;
struct Parameter;
struct Taktart;
struct Tonleiter;

namespace platform {
class RandomGenerator;
}

/// The vectors a harmony or figuration net sees: the encoder appends blocks of floats to `werte` and
/// records where each block starts. Trained nets depend on the exact layout, so block order, widths and
/// codes of a layout never change. A later layout only appends blocks at the end of a vector, so that
/// the vector of an earlier layout is the start of a later one; a net's file names the layout it was
/// trained on (`Netz::GetInputLayout`), and `Run` hands each net the part of the vector its layout
/// reads. The encoder owns its vector; the optional log stream is only observed.
///
/// Layout 0: the blocks every net had before layouts were numbered. Layout 1 appends to the function
/// and inversion inputs the melody's course around the harmony: the note just before its onset, the
/// notes at its onset and at the next two harmonies, the moves between them and whether the melody
/// strikes at this harmony and the next.
///
/// The melody voice is the application's (read at every use) unless a caller fixes one with
/// `SetMelodyVoice`; voice 4 means no melody voice, and every voice then takes part.
class Musterkodierer {
public:
    static constexpr int kMaxValues = 600;
    static constexpr int kNoMelodyVoice = 4;
    /// The layout newly trained nets get and the encoder builds unless told otherwise.
    static constexpr int kInputLayout = 1;

    /// The vectors the encoder builds, one per direction and net.
    enum class Rolle {
        kEingabeHF,
        kEingabeHU,
        kEingabeHD,
        kEingabeU,
        kAusgabeHF,
        kAusgabeHU,
        kAusgabeHD,
        kAusgabeU,
    };
    /// The harmony nets (function, inversion, dissonance) and the figuration net.
    enum class Netzart { kHF, kHU, kHD, kU };
    /// What `CheckNetz` found.
    enum class NetzPruefung {
        kOk = 0,
        kNoNet = 1,            ///< the net is empty (nothing loaded)
        kWrongInputWidth = 2,  ///< its input width differs from the vector the encoder builds
        kWrongOutputWidth = 3, ///< its output width differs from the vector the decoder reads
        kNotBuilt = 4,         ///< the encoder does not hold the input vector of that net
        kFailed = 5,           ///< the net refused to run
        kUnknownLayout = 6,    ///< the net reads an input layout this encoder cannot build
    };

    Musterkodierer() = default;

    /// Empties the vector and forgets the log.
    void Clear();
    /// Logs every built block and decoded choice to `log` (null: no log); the stream is observed.
    void SetProtokoll(std::ostream* log) { protokoll_ = log; }
    /// The input layout the builders write (0 .. `kInputLayout`; others are taken as the nearest).
    void SetInputLayout(int layout);
    int GetInputLayout() const { return inputLayout_; }
    /// Fixes the melody voice (0-3, 4 none); a negative voice returns to the application's.
    void SetMelodyVoice(int voice) { melodyVoice_ = voice; }
    /// The melody voice in force.
    int GetMelodyVoice() const;

    // ---- Widths ----

    /// Width of the vector of `rolle` for a schema numbered `schema` with `count` entries and the
    /// melody voice `melodyVoice` (4 none: four voices take part in the figuration vectors), in input
    /// layout `layout`.
    static int GetBreite(Rolle rolle, int schema, int count, int melodyVoice, int layout = kInputLayout);
    /// The roles of the input and output vector of a net.
    static Rolle GetEingabeRolle(Netzart art);
    static Rolle GetAusgabeRolle(Netzart art);
    /// Whether `netz` can be run on the vectors of `art` for this schema and melody voice in the input
    /// layout its file names; a net whose widths differ, or whose layout is unknown, must not be used.
    static NetzPruefung CheckNetz(const Netz& netz, Netzart art, int schema, int count, int melodyVoice);
    /// Runs `netz` on the input vector just built for `art` (the start of it that the net's layout
    /// reads) and leaves its outputs at the start of the vector for the decoders. Runs nothing, and
    /// changes nothing, when `CheckNetz` (with the encoder's melody voice) refuses the net or the vector
    /// held was built in an earlier layout than the net's or is narrower than the net's input.
    NetzPruefung Run(Netz& netz, Netzart art, int schema, int count);

    // ---- Builders (each returns false and builds nothing when `P` is empty) ----

    bool BuildEingabemusterHF(const Parameterliste& P, int a, const Tonleiter& key,
                              const Akkordschema& schema);
    bool BuildEingabemusterHU(const Parameterliste& P, int a, const Tonleiter& key,
                              const Akkordschema& schema);
    bool BuildEingabemusterHD(const Parameterliste& P, int a, const Tonleiter& key,
                              const Akkordschema& schema);
    bool BuildEingabemusterU(const Parameterliste& P, int a, const Akkordschema& schema);
    bool BuildAusgabemusterHF(const Parameterliste& P, int a, const Tonleiter& key,
                              const Akkordschema& schema);
    bool BuildAusgabemusterHU(const Parameterliste& P, int a);
    bool BuildAusgabemusterHD(const Parameterliste& P, int a);
    bool BuildAusgabemusterU(const Parameterliste& P, int a, const Akkordschema& schema);

    // ---- Variation vectors (MusterkodiererVariation.cpp) ----
    // L1 is the grid of the reference voice, L2 that of the varied voice, H the harmonies, M the
    // motifs of the varied voice; `len` is the motif length in grid units.

    /// Width of the reftone input (19), motif-sequence input (45 + beats + classes) and tone input
    /// (31 + classes + parts).
    static int GetBreiteReftone() { return 19; }
    static int GetBreiteMotivseq(int beats, int classes) { return 45 + beats + classes; }
    static int GetBreiteTone(int parts, int classes) { return 31 + classes + parts; }

    void BuildEingabemusterReftone(const Notenliste& L1, const Notenliste& L2, const Harmoniefolge& H,
                                   const Tonleiter& key, int len, int t, int pos);
    void BuildEingabemusterMotivseq(const Notenliste& L1, const Notenliste& L2, const Phrasenliste& phrases,
                                    const Zeitpunktliste& times, const Taktart& metre, const Tonleiter& key,
                                    int beats, int off, const Motivliste& M, int classes, int len, int off2,
                                    int n);
    void BuildEingabemusterTone(const Notenliste& L1, const Notenliste& L2, const Tonleiter& key, int parts,
                                int off, const Harmoniefolge& H, const Motivliste& M, int classes, int len,
                                int t0, int t);
    void BuildAusgabemusterReftone(const Notenliste& L1, const Notenliste& L2, const Tonleiter& key, int len,
                                   int pos);
    void BuildAusgabemusterMotivseq(int len, const Motivliste& M, int classes, int t);
    void BuildAusgabemusterTone(const Notenliste& L1, const Notenliste& L2, const Tonleiter& key, int len,
                                int classes, int t);

    /// Reads the 12 outputs of a note net as a note relative to `reference`: direction, leap, step and
    /// held flag; spelled as the chord tone of `harmonie` on that step, moved by octaves into the range
    /// of `voice` (0-3).
    void DecodeNoteRelativ(const Note& reference, const Harmonie& harmonie, const Ambitus& range,
                           const Tonleiter& key, int voice, Note& result);

    // ---- Decoders (read the net's output from position 0 of the vector) ----

    /// Chooses the schema entry for P[a] from the hf output, weighing down entries that miss the
    /// melody note, do not carry `motif` (null: no motif test) or break a succession test. Strategy 0
    /// takes the best entry; any other strategy draws from `random` by score. Writes the entry and
    /// `time` into P[a]'s harmony and returns the entry; -1 when a is outside the list. `ranking`, when
    /// given, receives the entries whose score stays above 0, best first (the harmoniser's next-best
    /// chords).
    int DecodeHF(Parameterliste& P, const Tonleiter& key, int a, int time, const Akkordschema& schema,
                 int strategy, const Motiv* motif, platform::RandomGenerator* random,
                 std::vector<int>* ranking = nullptr);
    /// Chooses P[a]'s inversion: the best-scored one without parallels into it; returns it (-1 when a
    /// is outside the list).
    int DecodeHU(Parameterliste& P, int a, const Tonleiter& key, const Akkordschema& schema);
    /// Chooses P[a]'s added tone (4 none for a three-tone entry); returns it (-1 outside the list).
    int DecodeHD(const Akkordschema& schema, Parameterliste& P, int a);
    /// Chooses the figuration type of every voice but the melody voice of P[a]; false outside the list.
    bool DecodeU(Parameterliste& P, int a, const Akkordschema& schema);
    /// The index of the largest of the first n outputs.
    void DecodeMotivklasse(int n, int& result);
    /// The index of the largest of the n values from the read position (the first of equal values);
    /// the read position stays.
    int ArgMax(int n) const;

    // ---- Output ----

    /// One line of a pattern file: every value as "%g " and the line end (the style analysis writes its
    /// pattern files with CR LF, as their header offsets require).
    void WritePattern(std::ostream& out, std::string_view lineEnd = "\n") const;
    /// The values from `from` to the end as "%1.3f " and a line end.
    void DumpValues(std::ostream& out, int from) const;
    /// The block starts 0 .. `anzahlSegmente` as "%d " and a line end.
    void DumpSegmente(std::ostream& out) const;

    /// The vector, handed to `Netz::Forward` as input or output.
    float* Values() { return werte_.data(); }
    const float* Values() const { return werte_.data(); }
    int GetAnzahl() const { return anzahl_; }
    int GetAnzahlSegmente() const { return anzahlSegmente_; }
    /// Start of block i (0 .. `GetAnzahlSegmente`); -1 outside.
    int GetSegment(int i) const;

private:
    // Elementary codes: append at the write position.
    void Append(float v);
    void OneHot(int v, int n);
    void Sign2(int v);
    void Scalar(float v) { Append(v); }

    // Building frame and blocks (Musterkodierer.cpp).
    /// Empties the vector and writes the vector's header line to the log.
    template <typename... Args>
    void Begin(const char* header, Args... args) {
        anzahl_ = 0;
        anzahlSegmente_ = 0;
        WriteLog(header, args...);
    }
    /// One printf-formatted stretch of a log line; nothing without a log.
    template <typename... Args>
    void WriteLog(const char* format, Args... args) const {
        if (protokoll_ != nullptr) {
            char text[200];
            std::snprintf(text, sizeof text, format, args...);
            WriteLogText(text);
        }
    }
    void WriteLogText(const char* text) const;
    void Finish();
    void StartBlock();
    /// Writes a block's log label (printf-formatted) and its values to the log.
    template <typename... Args>
    void LogBlock(const char* format, Args... args) {
        if (protokoll_ != nullptr) {
            WriteLog(format, args...);
            DumpValues(*protokoll_, segmente_[static_cast<std::size_t>(anzahlSegmente_ - 1)]);
        }
    }
    void Melodie(const Parameterliste& P, int a, int r, const Tonleiter& key, const Akkordschema& schema);
    void Funktion(const Parameterliste& P, int a, int r, int count);
    void Umkehrung(const Parameterliste& P, int a, int r);
    void Dissonanz(const Parameterliste& P, int a, int r);
    void Phrase(const Parameterliste& P, int a, int r);
    void Betonung(const Parameterliste& P, int a, int r);
    void Bewegung(const Parameterliste& P, int a, int v, int r);
    void Intervall(const Parameterliste& P, int a, int v, int r, int schema);
    void Umspielung(const Parameterliste& P, int a, int v, int r, int schema);
    void Melodiegang(const Parameterliste& P, int a, const Tonleiter& key);

    // Variation blocks (MusterkodiererVariation.cpp).
    void NoteRelativ(const Notenliste& L1, const Notenliste& L2, const Tonleiter& key, int i, int j,
                     bool backward);
    void HarmonieToene(const Notenliste& L, const Harmoniefolge& H, const Tonleiter& key, int t, int u,
                       int i);
    void PhrasenpositionMotiv(const Phrasenliste& phrases, const Zeitpunktliste& times, int len, int off,
                              int n);
    void Zaehlzeit(const Taktart& metre, int n, int off, int t);
    void Motivklasse(const Motivliste& M, int len, int classes, bool none, int t, int r);
    void PositionMotiv(int t, int n, int off, int len);

    /// The decoder's log line: label, the n values from the read position.
    void LogDecode(const char* label, int n) const;
    /// Whether the melody note of p is a chord tone of entry e.
    bool MelodyInEntry(const Parameter& p, int e, const Tonleiter& key, const Akkordschema& schema) const;

    std::array<float, kMaxValues> werte_{};
    int anzahl_ = 0;
    std::array<int, kMaxValues + 1> segmente_{};
    int anzahlSegmente_ = 0;
    std::ostream* protokoll_ = nullptr;
    int melodyVoice_ = -1;
    int inputLayout_ = kInputLayout;
    int builtLayout_ = 0; ///< the layout of the vector held
};
