// The working context: one section of a score copied into note grids, time points, phrases,
// harmonies and per-harmony features for the engine, and written back into the score afterwards.
#pragma once

#include "engine/context/Kadinfo.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/Harmoniefolge.h"
#include "engine/harmonie/Parameter.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/lists/Notenliste.h"
#include "model/lists/UIntArray.h"
#include "model/options/KompPar.h"
#include "model/options/VarPar.h"
#include "model/values/Note.h"
#include "model/values/Taktart.h"
#include "model/values/Tonleiter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CVarnelDoc;

/// A working copy of one section of a score, made by a compose command, the harmonic analysis or the
/// style analysis, changed by the engine and written back into the score afterwards.
///
/// Time is counted in units of 1/48 whole note; a grid index is a time minus `start`. The section
/// [`start`, `ende`) is the requested range widened by `vorlauf` harmony time points before and
/// `nachlauf` after it, clamped to the piece; time points and phrases cover the whole piece.
///
/// The context observes the document (never owns it) and owns everything else. The engine reads and
/// changes the fields directly, so they are public; after `Extract` every grid holds exactly `laenge`
/// units and the engine never changes that number. The melody voice is the application's, read at
/// every use (`GetMelodyVoice`).
class Satzkontext {
public:
    static constexpr int kVoiceCount = 4;
    /// Harmony time points taken before and after the requested range.
    static constexpr int kVorlauf = 3;
    static constexpr int kNachlauf = 1;
    /// The harmonic-rhythm step in sixteenths used when an option gives 0 or less.
    static constexpr int kDefaultDistance = 4;

    // Values of `modus`.
    static constexpr int kModusCompose = 0;
    static constexpr int kModusStyleAnalysis = 1;
    static constexpr int kModusVariation = 2;

    /// What `Extract` did; the caller reports a failure and leaves the score alone.
    enum class ExtractResult {
        kOk = 0,
        kNoDocument = 1,   ///< the context has no document
        kBadBarLength = 2, ///< the time signature gives a bar of 0 units or less (4/0, 0/4, 1/64)
    };

    /// Empty members, no document: the base part of the harmonic analysis.
    Satzkontext();
    /// Empty members bound to `doc`; nothing is extracted (the style analysis calls `Extract` later).
    explicit Satzkontext(CVarnelDoc* doc);
    /// Binds `doc` and extracts the section [requestedStart, requestedEnd) with `Extract`; its result
    /// is kept for `GetExtractResult`.
    Satzkontext(CVarnelDoc* doc, const KompPar& komp, const VarPar& var, int requestedStart, int requestedEnd,
                int chordSchema, int mode);
    virtual ~Satzkontext() = default;
    Satzkontext(const Satzkontext&) = delete;
    Satzkontext& operator=(const Satzkontext&) = delete;

    // ---- Extraction (SatzkontextExtract.cpp) ----

    /// Fills every member from the document for the requested range (modus 0 compose, 1 style
    /// analysis, 2 phrase variation). Deletes bar lines after the score's end and recomputes the
    /// accidentals and ties of the document. Fails, changing neither the document nor the context,
    /// when there is no document or the bar length is 0 or less. A second call keeps `kadinfos`.
    ExtractResult Extract(const KompPar& komp, const VarPar& var, int requestedStart, int requestedEnd,
                          int chordSchema, int mode);
    /// The first steps of `Extract`, for a caller that needs only the harmonic-rhythm grid: what it does
    /// to the document, the lengths, `schritt`, `taktart`, `tonleiter`, `rasterphase` and `zeitpunkte`.
    /// The voices, phrases, harmonies and records are not read. Fails as `Extract` does.
    ExtractResult ExtractGrid(const KompPar& komp, const VarPar& var, int chordSchema, int mode);
    /// The steps of `Extract` up to the section: `ExtractGrid`, the section [start, ende) and
    /// `auftakt`, `taktabstand`; the voices, phrases, harmonies and records are not read. For a caller
    /// that cuts the score to the section and reads nothing else of the context. Fails as `Extract`.
    ExtractResult ExtractSection(const KompPar& komp, const VarPar& var, int requestedStart, int requestedEnd,
                                 int chordSchema, int mode);
    /// The result of the last `Extract` (kNoDocument before any).
    ExtractResult GetExtractResult() const { return extractResult_; }

    /// Rebuilds `parameter` from `harmonien`: one record per distinct harmony time at or after `from`,
    /// the chorale tones found by the chord-tone search.
    void BuildParameters(int from);
    /// The chorale tone `BuildParameters` gives voice v under `harmonie` at time t for d units: the first
    /// note of the voice in that span that is a chord tone of the harmony, else the note at t.
    Note ChordToneOf(const Harmonie& harmonie, int v, int t, int d) const {
        return ChoraltonAt(harmonie, t - start, v, d, true);
    }
    /// Fills `Umspielungstyp`, `Bewegung` and `Intervalltyp` of each record whose harmony lies at or
    /// after `from` from the current grids; returns the number of harmonies.
    int ComputeMotionFeatures(int from);
    /// Fills `notenwerte` with the writable lengths, ascending: 2, 3, 4, 6, 8, 9, 12, 16, 18, 24, 32,
    /// 36, 48, 72.
    void BuildNotenwerte();

    /// The application's melody voice, 0-3, or 4 for none (0 without an application object).
    static int GetMelodyVoice();
    /// The bar length of `taktart` in time units.
    int GetBarLength() const { return taktart.GetBarLength48(); }

    // ---- Write-back of harmonies (SatzkontextFunktionen.cpp) ----

    /// Deletes the harmony symbols whose onset lies in [from, to); returns whether the key at the
    /// first symbol of the range differs from the key at the last. Remembers where they stood for
    /// `WriteFunktionen` of the same range.
    bool RemoveFunktionen(int from, int to);
    /// Writes `harmonien` as symbols over [from, to) and refills `kadinfos`: where `RemoveFunktionen`
    /// took the range's symbols out (the symbols before the range must not change in between; notes
    /// may, and layout passes), else before the first symbol whose onset lies at or after `from`. The
    /// column after the range begins in the key the range ends in, by an empty key symbol at most.
    void WriteFunktionen(int from, int to);
    /// `RemoveFunktionen` and `WriteFunktionen` of [from, to): the harmonies replace the range's
    /// symbols (the write-back of "Harmonize", which changes no note).
    void ReplaceFunktionen(int from, int to);
    /// Overwrites the grids of every voice but the melody voice over [from, to) with the chorale tones
    /// of the records.
    void WriteChordTones(int from, int to);
    /// True when `WriteChordTones` lays rests in every voice over harmony j because the melody voice
    /// rests all through it: no chord of the voicing search sounds there.
    bool RestsWithMelody(int j) const;

    // ---- Write-back of voices (SatzkontextVoices.cpp) ----

    /// Writes the grids into the document voices over [from, to); `keepVoice` is the melody voice whose
    /// notes are only re-spelled and re-split, or -1 when every voice is rewritten.
    void WriteVoicesToDocument(int from, int to, signed char keepVoice, Tonleiter key);
    /// WriteVoicesToDocument in the context's own key, so that the grids' scale steps are read in the
    /// key they were built in; a melody voice 0-3 is kept, any other value rewrites all four voices.
    void WriteVoices(int from, int to, int melodyVoice);
    /// `WriteVoices` for a command that sets some voices of a score that may be set only in part: a voice
    /// whose grid sounds over [from, to) as the document's voice does is left as it is, and a voice that
    /// ends before `to` is written only up to its end when its grid holds nothing but rests after it.
    void WriteChangedVoices(int from, int to, int melodyVoice);
    /// The grid `Extract` reads for `voice` over [from, to) from the document as it stands now, padded
    /// with held rests; the context itself is not changed.
    Notenliste ReadGrid(int voice, int from, int to);

    // ---- The context's fields, in the order of the record ----

    CVarnelDoc* dokument = nullptr;              ///< the score the section comes from; observed
    UIntArray notenwerte;                        ///< writable note lengths, ascending
    Tonleiter tonleiter;                         ///< key of the document
    std::array<Notenliste, kVoiceCount> stimmen; ///< one grid per voice (0 soprano .. 3 bass), `laenge` units
    Taktart taktart;                             ///< time signature; common time as 4/4, alla breve as 2/2
    int rasterphase = 0;                ///< smallest p >= 0 with p = -(first bar line time) modulo `schritt`
    int taktabstand = 0;                ///< distance from `start` to the next bar line, in [0, bar length)
    int auftakt = 0;                    ///< first bar line time modulo the bar length (length of an upbeat)
    Zeitpunktliste zeitpunkte;          ///< harmony time points of the piece, ending with the score length
    Phrasenliste phrasen;               ///< phrase starts of the piece, ending with the score length
    std::vector<int> phrasenenden;      ///< ends of the melody's fermata notes, ascending; none by bar count
    int fermaten = 0;                   ///< fermatas in the melody voice
    Akkordschema akkordschema;          ///< chord-schema table of `schema` in the key's mode
    Harmoniefolge harmonien;            ///< harmonies of the section, ascending by time
    Parameterliste parameter;           ///< one record per harmony time point of the section
    Kadinfoliste kadinfos;              ///< cadences written back
    int modus = 0;                      ///< 0 compose commands, 1 style analysis, 2 phrase variation
    int laenge = 0;                     ///< `ende` - `start`
    int stuecklaenge = 0;               ///< length of the longest voice of the score
    int melodielaenge = 0;              ///< length of the melody voice
    int vorlauf = kVorlauf;             ///< time points taken before the requested range
    int nachlauf = kNachlauf;           ///< time points taken after the requested range
    int start = 0;                      ///< first time of the section (a harmony time point)
    int ende = 0;                       ///< end of the section (a harmony time point, exclusive)
    int schritt = 3 * kDefaultDistance; ///< harmonic-rhythm step in time units
    int fermatenphrasen = 0;            ///< 1 when the phrases come from fermatas, 0 when cut by bar count
    std::string stil;                   ///< name of the harmonisation style
    int schema = 0;                     ///< chord schema: 0 baroque, 1 romantic, 2 classical, 3 jazz

protected:
    /// Fills the grid of `voice` for [from, to), padding with held rests; counts the melody's fermatas.
    void ReadVoice(int voice, int from, int to);
    /// `grid` filled as `ReadVoice` fills the grid of `voice`.
    void FillGrid(Notenliste& grid, int voice, int from, int to);
    /// What one element of a voice gives the grid of a range, in grid order: its note at its onset when
    /// the onset lies in the range (`head`; held is 1 after a tie), then `held` units of the note held.
    using VoiceSpanSink = std::function<void(const Note& note, bool head, int64_t held)>;
    /// The elements of `voice` that reach into [from, to) handed to `take` in order, as `ReadVoice` lays
    /// them into the grid (not padded); counts the melody's fermatas.
    void WalkVoice(int voice, int from, int to, const VoiceSpanSink& take);

private:
    // The steps of `Extract` (SatzkontextExtract.cpp).
    void ReadTimePoints();
    void ClampSection(int requestedStart, int requestedEnd);
    void BuildPhrasen();
    /// Appends a phrase start that lies after the last one and before the score length.
    void AddPhraseStart(int64_t time);
    void ReadFunktionen();
    /// Adds symbol n, which lies in the section, to `harmonien` when it names a harmony.
    void ReadFunktion(int n);

    // The feature records (SatzkontextParameter.cpp).
    void BuildParameterliste();
    /// True when harmony j starts at or after `from` and later than the harmony before it.
    bool StartsNewHarmonyFrom(int j, int from) const;
    /// Appends a record for the time point t with the step length d and the harmony in force.
    void AppendParameter(int t, int d, const Harmonie& harmonie, bool search);
    Harmonie HarmonieAt(int t, int d, int mode) const;
    Note ChoraltonAt(const Harmonie& harmonie, int g, int v, int d, bool search) const;
    int8_t Choralposition(int t) const;
    int8_t Phrasenposition(int t) const;
    int BetonungMotiv(int t) const;
    /// The grid note of voice v at grid index g, clamped into the grid; a rest for an empty grid.
    Note GridNote(int v, int g) const;
    /// The motion features of voice v for the record of a harmony at grid index g lasting d units.
    void ComputeVoiceMotion(Parameter& record, const Parameter& next, const Harmonie& harmonie, int g, int d,
                            int v) const;

    // The steps of the write-back of harmonies (SatzkontextFunktionen.cpp).
    /// Stores harmony h in symbol n in its own kind (an empty symbol of the context key when silent).
    void WriteFunktion(int n, const Harmonie& h, bool silent, bool onset);
    /// The first symbol whose onset, read at its layout position, is at or after `from`; the symbol
    /// count when there is none.
    static int FirstSymbolFrom(const CVarnelDoc& doc, int from);
    /// Writes `harmonien` over [from, to) with the first symbol going to index n; refills `kadinfos`.
    void WriteFunktionenAt(int n, int from, int to);
    /// Grid units g .. g + d - 1 of every voice but the melody: held rests, or a copy of the melody;
    /// the first unit starts anew.
    void FillOtherVoices(int g, int d, int melody, bool copyMelody);
    /// Length of harmony i: to the next later harmony, else to `ende`.
    int HarmonyLength(int i) const;
    void LayChordTones(const Parameter& p, int g, int d, int melody);
    bool MelodyRestsOver(int g, int d, int melody) const;
    /// True when the other voices copy the melody's units over harmony h at grid index g for d units
    /// (so that all rest together where it rests): no melody voice, or one resting all through.
    bool FollowsMelody(const Harmonie& h, int g, int d, int melody) const;
    /// Ties the voices over into the harmony at grid index g where nothing changes.
    void HoldOver(const Harmonie& h, int g, int d, int melody);

    ExtractResult extractResult_ = ExtractResult::kNoDocument;
    /// Where `RemoveFunktionen` took the symbols of a range out: the range's start and the index the
    /// first of them had (the index of the symbol after them now).
    struct RemovedSymbols {
        int from = 0;
        int index = 0;
    };
    std::optional<RemovedSymbols> removed_;
};

/// The onset of symbol n over all voices, taken at the symbol's layout position; values below 1 count
/// as 0 (SatzkontextFunktionen.cpp).
int SymbolOnset(const CVarnelDoc& doc, int n);

// The key at the ends of symbols written over a range (SatzkontextFunktionen.cpp). A key change stands in
// one column (the old key's symbol, then the new key's), so a symbol in another key than the one before it
// is laid into that one's column: where the keys at a range's end differ, the layout would take the first
// symbol after the range into its last column, and every later symbol one column back with it.

/// After symbols written up to n - 1: the column of symbol n begins in the key of symbol n - 1. A key
/// symbol is given or taken for that, never a chord: where that column begins with an empty symbol whose
/// key pair turns to the key of symbol n - 1, that symbol goes (the key no longer changes there);
/// otherwise the column of symbol n - 1 takes an empty symbol in the key of symbol n, handing the key
/// over to the column after it (a column that holds a key pair already takes it as its third).
void HandOverKeyAfter(CVarnelDoc& doc, int n);
/// Before symbols written from index `first` on in another key than symbol first - 1: an empty symbol in
/// that key goes first, so that their first column begins as a key pair apart from the column before.
/// True when it was inserted.
bool TakeOverKeyAt(CVarnelDoc& doc, int first);
