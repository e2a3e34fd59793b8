// The training patterns of the variation networks, built by the generator's own encoder calls on the
// true motifs of the chorale voices.
#pragma once

#include "engine/encoder/Musterkodierer.h"
#include "engine/netz/PatternSet.h"
#include "tools/styledata/VariationMaterial.h"

#include <sstream>
#include <vector>

/// Pattern lines gathered in memory, read into a pattern set at the end.
class PatternCollector {
public:
    /// Appends the input and target vectors the encoders hold; a pair whose widths differ from the
    /// first pair's is not taken (it would make the set unreadable).
    void Add(const Musterkodierer& input, const Musterkodierer& target);
    int Count() const { return count_; }
    /// Reads the gathered patterns into `set` through the pattern file reader; false when there are none.
    bool Load(PatternSet& set) const;

private:
    std::ostringstream lines_;
    int count_ = 0;
    int inputs_ = -1;
    int outputs_ = -1;
};

/// The motif classes of one class group for every beat of every voice of a list of chorales:
/// classes[chorale][voice][beat].
using BeatClasses = std::vector<std::array<std::vector<int>, Satzkontext::kVoiceCount>>;

/// Reference-tone patterns: for each beat whose voice sounds a slot before it, the first tone of the
/// beat relative to the note just before (what ChooseFirstTone predicts).
void AddReftonePatterns(const VariationMaterialSet& set, const std::vector<VariationChorale>& chorales,
                        const std::vector<BeatRef>& beats, PatternCollector& patterns);
/// Motif-sequence patterns of one class group: the class of each beat's motif from the place in the
/// phrase and bar, the notes around the beat and the class of the motif before (PredictMotivClass).
void AddMotivseqPatterns(const VariationMaterialSet& set, const std::vector<VariationChorale>& chorales,
                         const std::vector<BeatRef>& beats, const BeatClasses& classes, int classCount,
                         PatternCollector& patterns);
/// Tone patterns of one class group: each slot's note relative to the beat's first note (ChooseTone).
void AddTonePatterns(const VariationMaterialSet& set, const std::vector<VariationChorale>& chorales,
                     const std::vector<BeatRef>& beats, const BeatClasses& classes, int classCount,
                     PatternCollector& patterns);
