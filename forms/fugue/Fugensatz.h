// The working data of one fugue, handed to every template part, and the operations the parts share:
// the voice mapping, template lengths in the piece's metre, and writing into the result voices.
#pragma once

#include "engine/harmonie/Harmoniefolge.h"
#include "engine/harmonie/Parameter.h"
#include "forms/fugue/Formteil.h"
#include "forms/fugue/Themeneinsatz.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/lists/Notenliste.h"
#include "model/lists/UIntArray.h"
#include "model/options/FugenPar.h"
#include "model/options/KompPar.h"
#include "model/ranges/Ambitus.h"
#include "model/values/Taktart.h"
#include "model/values/Tonleiter.h"

#include <array>
#include <vector>

/// Longest fugue or canon the composers build, in time units: far beyond any piece, and a bound on
/// what a damaged template or document can make them write.
inline constexpr int kMaxFormUnits = 1 << 18;

/// Everything the parts of one fugue read and write while they compose: copies of the command's
/// options and of the working material, the entries of the current row of subject entries and the
/// result voices. Time is counted in units of 1/48 whole note; result positions equal score positions.
/// Owned by the composer; the phrase list is the working context's, observed.
struct Fugensatz {
    static constexpr int kVoiceCount = 4;

    KompPar komp;              ///< uses distance (grid of template lengths), narrow and nr_of_voices
    KontrapunktAmbitus ranges; ///< lowest and highest pitch of each voice
    FugenPar fugen;            ///< voice_assignment brought into 0-3, overlap into 0-1024 sixteenths
    Tonleiter key;             ///< key of the piece
    Taktart taktart;           ///< metre of the piece
    std::array<Notenliste, kVoiceCount> input; ///< the working material, one Note per time unit
    Harmoniefolge harmonien;                   ///< harmonies of the material, time-ordered
    Akkordschema akkordschema;                 ///< chord schema of the material
    Parameterliste parameter;                  ///< per-harmony records of the material
    std::array<int, kVoiceCount> active{};     ///< 1 for each score voice some template voice is assigned to
    int activeCount = 0;
    int melodyVoice = 0;                        ///< voice of the material that carries the subject, 0-3
    int subjectStart = 0;                       ///< start of the subject in the score
    int subjectEnd = 0;                         ///< end of the subject, adjusted per part for the overlap
    int harmonicStep = 0;                       ///< harmonic-rhythm step of the material, time units
    Taktart templateMetre;                      ///< metre the template's lengths are counted in
    int voiceCount = 2;                         ///< the template's voice count
    Themeneinsatzliste working;                 ///< the entries of the current row of subject entries
    std::array<Notenliste, kVoiceCount> result; ///< the fugue being built
    Phrasenliste* phrasen = nullptr;            ///< phrase starts of the working context; observed

    /// A template length (sixteenths of the template metre) in sixteenths of the piece's metre, on
    /// the grid `distance`: the absolute value is carried, the sign put back, 0 stays 0, and the
    /// result is at most kMaxLength16.
    int ConvertLength(int length16) const;

    /// The length of result voice v.
    int ResultLength(int v) const { return result[static_cast<std::size_t>(v)].GetSize(); }
};

/// Which score voices take part in a part, in which order, and where each takes its material from.
struct VoiceMapping {
    static constexpr int kNone = -1;
    static constexpr int kRestSource = 4;

    std::array<int, Fugensatz::kVoiceCount> place{kNone, kNone, kNone, kNone}; ///< place number or kNone
    int pedalVoice = kNone;   ///< the lowest participating voice (not a subject entry's own voice)
    std::vector<int> sources; ///< voices of the material that carry music, the melody voice first

    /// The material voice of score voice v after `rotation` places, taken modulo the active count:
    /// kRestSource for a voice without a place, a missing source or no active voice.
    int SourceOf(int v, int rotation, int activeCount) const;
};

/// The shared voice mapping of subject entries and episodes. Score voices take part when they are
/// active in the fugue and some template voice whose flag is set in `aktiv` is assigned to them; the
/// order starts at the voice assigned to template voice `reference` and climbs (modulo 4). A subject
/// entry's reference voice always takes part and is not the pedal voice.
VoiceMapping MapVoices(const Fugensatz& satz, const StimmenAktiv& aktiv, int reference, bool subjectEntry);

/// The score voice assigned to template voice t (t taken into 0-3).
int AssignedVoice(const Fugensatz& satz, int t);

/// Writes units [first, last) of material voice `source` (or rests for kRestSource) into result voice
/// v from unit `at`, overwriting and appending: the piece's key, `semitones` and `steps` added,
/// `sourceMinor` the material's mode, the voice kept between its neighbours when `keepOrder`. A voice
/// shorter than `at` is first filled with rests up to it, so that the voices stay aligned.
void WriteMaterial(Fugensatz& satz, int v, int source, int first, int last, int at, int semitones, int steps,
                   int sourceMinor, bool keepOrder);

/// Appends rests to result voice v up to length `at`: the first not tied, the others tied.
void PadWithRests(Fugensatz& satz, int v, int at);

/// Holds the pitch `semitone` above the tonic (spelled in the piece's mode, raised by octaves into
/// voice v's range) in result voice v over [from, from + count): the first unit tied only when it
/// equals the note before it, the others tied.
void WritePedalPoint(Fugensatz& satz, int v, int semitone, int from, int count);
