// The variation generator: the chosen voices of a working context rewritten beat by beat by motif networks.
#pragma once

#include "engine/encoder/Musterkodierer.h"
#include "engine/motifs/Motivliste.h"
#include "model/options/VarPar.h"
#include "model/ranges/Ambitus.h"
#include "platform/Random.h"

#include <utility>
#include <vector>

class Satzkontext;
class Variationsmodell;
class Variationsstilliste;

/// Rewrites the chosen voices of a working context in a variation style; the constructor does all the
/// work. Per harmony time point in the range one voice is varied over one beat: a reference-tone network
/// may choose the beat's first tone; for each class group the motif of the beat before is classified,
/// a motif-sequence network predicts the beat's motif class and a tone network chooses each slot's tone;
/// the group whose motif has the fewest voice-leading faults survives (a later group only with strictly
/// fewer).
///
/// The beat motifs cover every beat from the context's start: beat b = (t - context start) / beat length
/// addresses motif b, and beats before (or between) the visited time points hold motifs read from the
/// voice's grid, as the encoders expect. A beat distance of 0 or less counts as the default distance.
///
/// Every phrase starts afresh: where the melody's phrase ends (the end of a fermata note) the varied
/// voice strikes a new note, so that no note is held over a phrase end and the phrase's last note ends
/// where it ended; a beat that reaches into the rest after a phrase end (before the next phrase starts)
/// is not varied.
///
/// When the style's class tree cannot be read, message 32895 is shown; when a network cannot be loaded
/// or does not fit, message 33030; the grids are then unchanged. The context, style list and model are
/// observed; the generator owns its random generator (seed 0 in test mode), which chooses among the
/// chosen voices.
class Variationsgenerator {
public:
    /// Varies [start, end) (document times in 1/48 units) with the process's style list and model.
    Variationsgenerator(Satzkontext* context, const VarPar& par, const VariationsAmbitus& ranges, int start,
                        int end);
    /// The same with a given style list and model.
    Variationsgenerator(Satzkontext* context, const VarPar& par, const VariationsAmbitus& ranges, int start,
                        int end, const Variationsstilliste& styles, Variationsmodell& model);

    /// The voice of the i-th visited beat: the voice pattern's entry i modulo its length, else one of the
    /// chosen voices drawn at random; 4 means no voice.
    int ChooseVoice(int i);

private:
    void Run(const VarPar& par, int start, int end, const Variationsstilliste& styles);
    void CollectVoices(const VarPar& par);
    bool EnsureStyleLoaded(const VarPar& par, const Variationsstilliste& styles);
    /// Appends motifs read from voice v's grid until motif `b` - 1 exists; motif b becomes blank.
    void PrepareMotif(int b, int v);
    void VaryBeat(int rel, int b, int v);

    void ChooseFirstTone(int b, int v);
    void ClassifyPreviousMotiv(int b, int g);
    void PredictMotivClass(int b, int g, int v);
    void ChooseTone(int t, int v, int g);
    int CountFaults(int rel, int v);
    /// Counts the faults of voice v at slot time t (each kind once).
    int CountSlotFaults(int t, int v) const;

    // The phrases (VariationPhrases.cpp).
    /// Reads where the context's phrases end, and the rests after those ends, as grid times.
    void CollectPhraseEnds();
    /// Whether a phrase ends at grid time t.
    bool EndsPhrase(int t) const;
    /// Whether the beat at grid time `rel` reaches into the rest between a phrase end and the next start.
    bool ReachesPhraseRest(int rel) const;
    /// `note` as written at grid time t: struck anew where a phrase ends.
    Note StartingAt(Note note, int t) const;

    /// Runs `net` on the vector the encoder holds; false when the widths do not fit.
    bool RunNet(Netz& net);
    /// Writes motif b over the beat at `rel` of voice v.
    void WriteMotif(const Motiv& motif, int rel, int v);
    /// Writes `note` at t and holds it over the rest of the slot.
    void WriteSlot(Note note, int t, int v);
    Motiv& MotifAt(int b);
    Note GridAt(int v, int i) const;

    Satzkontext* context_;
    VariationsAmbitus ranges_;
    int beatLength_ = 0;
    int slotLength_ = 0;
    Variationsmodell* model_ = nullptr;
    platform::RandomGenerator random_;
    std::vector<int> voices_;
    bool pattern_ = false;
    bool firstTone_ = false;
    Motivliste motifs_;
    Musterkodierer coder_;
    /// Grid times where the melody's phrases end, ascending.
    std::vector<int> phraseEnds_;
    /// Grid spans [first, second) between a phrase end and the next phrase start, ascending.
    std::vector<std::pair<int, int>> phraseRests_;
};
