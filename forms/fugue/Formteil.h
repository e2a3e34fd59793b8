// A part of a fugue template: the fields every kind of part shares and the operations each kind gives.
#pragma once

#include <array>
#include <memory>

class XMLNode;
struct Fugensatz;
struct Tonleiter;

/// Where the composed subject variant of a part lies in the working material, in time units. The fugue
/// command fills it before composing; it is never saved.
struct Themaabschnitt {
    Themaabschnitt() = default;
    Themaabschnitt(int startTime, int lengthUnits) : start(startTime), length(lengthUnits) {}

    int start = 0;
    int length = 0;
};

/// One part of a fugue template: a subject entry (`Thema`), a canon or sequence episode
/// (`ZwischenspielKanon`, `ZwischenspielSequenz`) or a held chord (`ZwischenspielFermate`). Lengths
/// are in sixteenths of the template's metre, except while composing (time units, Fugenkomposition.h).
/// A plain value of its kind: `Clone` copies every field. The template that holds it owns it.
class Formteil {
public:
    // Values of GetTyp.
    static constexpr int kThema = 0;
    static constexpr int kKanon = 1;
    static constexpr int kSequenz = 2;
    static constexpr int kFermate = 3;

    // Values of the section type.
    static constexpr int kExposition = 0;
    static constexpr int kDurchfuehrung = 1;
    static constexpr int kCoda = 2;

    // Values of Geschlechtsart.
    static constexpr int kDur = 0;
    static constexpr int kMoll = 1;
    static constexpr int kUnveraendert = 2;
    static constexpr int kDurMollWechsel = 3;

    /// Largest absolute length, stretto, shift or interval a part keeps, in sixteenths or steps: more
    /// than the editor offers, and small enough that no arithmetic on it overflows.
    static constexpr int kMaxLength16 = 1024;
    static constexpr int kVoiceCount = 4;

    virtual ~Formteil() = default;

    /// A part of the same kind with every field copied.
    virtual std::unique_ptr<Formteil> Clone() const = 0;
    /// Composes the part into the fugue being built (ThemaGenerate.cpp, ZwischenspielGenerate.cpp).
    virtual void Generate(Fugensatz& satz) = 0;
    /// Reads the attributes of the part's element; every kind reads the common ones first.
    virtual void ReadXML(const XMLNode& element);
    /// The part's element: the kind's voice attribute, then every attribute that differs from a new part.
    virtual std::unique_ptr<XMLNode> WriteXML() const = 0;
    virtual int GetTyp() const = 0;
    /// Sets start and length from the part before it, in the unit of the arguments.
    virtual void ComputePosition(int subjectLength, int previousStart, int previousLength) = 0;
    /// Brings every field into what the template editor offers; voice numbers are taken modulo
    /// `voiceCount` (2-4), so a damaged file cannot index a voice that does not exist.
    virtual void Bound(int voiceCount);

    /// The part's mode against the key of the piece: 0 major, 1 minor.
    int ResolveMode(const Tonleiter& key) const;

    int abschnitt = 0;                  ///< section number, 0-based in file order
    int abschnittstyp = kExposition;    ///< kExposition, kDurchfuehrung or kCoda
    Themaabschnitt themaabschnitt;      ///< the part's subject variant in the working material
    bool Comes = false;                 ///< the variant is a tonal answer
    int Geschlechtsart = kUnveraendert; ///< kDur, kMoll, kUnveraendert or kDurMollWechsel
    int Lage = 0;                       ///< scale steps the variant is shifted by, 0-6
    bool Umkehrung = false;             ///< the variant is inverted
    int Notenwertaenderung = 0;         ///< 0 note values kept, 1 augmented
    int start = 0;                      ///< computed start
    int length = 0;                     ///< computed length
    /// The id of the template editor's tree node the part was built from, handed back when the schema
    /// graphic is clicked; never saved, 0 when the part did not come from the editor. Ids stay valid
    /// while their node lives and are never reused, so a stale id finds no node.
    int editorNode = 0;

protected:
    Formteil() = default;
    Formteil(const Formteil&) = default;
    Formteil& operator=(const Formteil&) = default;

    /// Writes "Comes" to "Notenwertaenderung", each only when it differs from a new part's value.
    void WriteCommonAttributes(XMLNode& element) const;
};

/// The voices of the template that take part, `Stimme0Aktiv` to `Stimme3Aktiv`.
using StimmenAktiv = std::array<bool, Formteil::kVoiceCount>;

// Attribute helpers shared by the kinds (Formteil.cpp).

/// The spelling of a `Geschlechtsart` value: "Dur", "Moll", "unveraendert", "DurMollWechsel".
const char* GeschlechtsartText(int value);
/// "True" and "False"; any other value leaves the flag as it was.
void ReadFlagAttribute(const XMLNode& element, const char* name, bool& flag);
void WriteFlagAttribute(XMLNode& element, const char* name, bool flag);
/// Reads "Stimme0Aktiv" to "Stimme3Aktiv".
void ReadAktivAttributes(const XMLNode& element, StimmenAktiv& aktiv);
/// Writes each of "Stimme0Aktiv" to "Stimme3Aktiv" that differs from `defaults`.
void WriteAktivAttributes(XMLNode& element, const StimmenAktiv& aktiv, const StimmenAktiv& defaults);
/// Writes the number when it differs from `defaultValue`.
void WriteIntIfChanged(XMLNode& element, const char* name, int value, int defaultValue);

/// A length, stretto or shift brought into -kMaxLength16..kMaxLength16.
int BoundMagnitude(int value);
/// A pedal point: -1 none, 0-11 a semitone above the tonic; larger values modulo 12, other negatives -1.
int BoundOrgelpunkt(int value);
/// A template voice number brought into 0..voiceCount-1.
int BoundVoice(int voice, int voiceCount);
