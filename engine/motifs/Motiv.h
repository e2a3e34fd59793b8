// The motif: a short figure of a fixed number of slots, each a note, a held mark or a rest.
#pragma once

#include "model/lists/Notenliste.h"
#include "model/values/Note.h"

#include <string>

struct AkkordschemaEintrag;
struct Harmonie;
struct Tonleiter;

/// A figure of `GetLength()` slots, slot 0 first. Each slot holds a `Note` written relative to the key
/// (degree 1-7, octave, alteration), a rest (degree 0), and a held mark (1: the slot continues the sound
/// of the slot before it). The motif owns its notes; copies are deep.
///
/// Defined in Motiv.cpp (construction, reading, distance) and MotivOverChord.cpp (validity over a
/// chord and fitting to a harmony).
class Motiv {
public:
    /// Largest slot count a motif may have; longer requests are cut to it.
    static constexpr int kMaxLength = 64;
    /// What `Distance` gives for motifs it cannot compare (unequal lengths or fewer than 3 slots):
    /// larger than any real distance, and small enough that exp(-d) differences stay finite.
    static constexpr float kNoDistance = 1.0e6f;
    /// Semitone tokens of a motif line are clamped into +-this, so octaves stay small numbers.
    static constexpr int kMaxTokenSemitone = 1200;

    /// One rest over the whole motif: slot 0 a rest, slots 1 to n-1 held rests; class -1.
    /// n is clamped into 0..kMaxLength.
    explicit Motiv(int n);

    int GetLength() const { return notes_.GetSize(); }
    /// Slot i; outside 0..length-1 raises InvalidArgumentError (callers check the length).
    const Note& GetNote(int i) const { return notes_.ElementAt(i); }
    Note& GetNote(int i) { return notes_.ElementAt(i); }

    /// Reads the slots from a text line: a label up to the first ':' and then up to the first '|' is
    /// dropped; each blank-separated token fills one slot ("." a held slot without a note, anything else
    /// a semitone number relative to the tonic, spelled in the given mode). Slots without a token keep
    /// what they held. The tokens past the n-th are written back into `line`, each followed by a blank.
    /// Returns 1.
    int ReadText(std::string& line, int minor);

    /// The contour and rhythm distance to another motif of the same length (at least 3 slots);
    /// kNoDistance for motifs that cannot be compared.
    float Distance(const Motiv& other) const;

    /// True when every note of the motif that is neither held nor a chord tone of the schema entry (in a
    /// key with tonic C and the given mode) is approached or left by step from a chord tone.
    bool IsValidOverSchemaEntry(const AkkordschemaEintrag& entry, int minor) const;
    /// The same test over the chord tones of the harmony written in `key`.
    bool IsValidOverHarmonie(const Harmonie& harmonie, const Tonleiter& key) const;

    /// Rewrites the notes so that they fit the harmony: chord tones of the harmony (in its own key
    /// `harmonyKey`, written in `key`) replace the notes, steps stay steps and held slots repeat the
    /// note before them.
    void ApplyToHarmonie(const Tonleiter& key, Harmonie harmonie, const Tonleiter& harmonyKey);

    /// Equal slots (degree, octave, alteration and held mark) and class.
    bool operator==(const Motiv& other) const;

    int classNumber = -1; ///< class given by the variation generator; -1 when none

private:
    Notenliste notes_;
};
