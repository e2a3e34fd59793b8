// The training patterns of the variation networks, built by the generator's own encoder calls on the
// true motifs of the chorale voices.
#include "tools/styledata/VariationPatterns.h"

#include "engine/motifs/Motivliste.h"

namespace {

/// The beat motifs of one voice with the classes of one group, as the generator keeps them.
Motivliste ClassedMotifs(const VariationChorale& chorale, int voice, const std::vector<int>& classes) {
    Motivliste motifs;
    const std::vector<Motiv>& beats = chorale.motifs[static_cast<std::size_t>(voice)];
    for (std::size_t b = 0; b < beats.size(); ++b) {
        // The motif is a copy, so the chorale keeps its own class numbers and can be used again
        // with another class group.
        Motiv motif = beats[b];
        // Every beat adds a motif, even one past the end of the class list, which gets class -1.
        // With classes {4, 2} and three beats the motifs carry 4, 2 and -1.
        motif.classNumber = b < classes.size() ? classes[b] : -1;
        motifs.Add(motif);
    }
    return motifs;
}

/// Calls `each` with the beat and its voice's classed motifs, building those once per chorale voice.
template <typename Each>
void ForEachBeat(const std::vector<VariationChorale>& chorales, const std::vector<BeatRef>& beats,
                 const BeatClasses* classes, Each each) {
    // Both indices select vector elements and so are never negative; -1 therefore makes the first
    // beat build its list.
    int lastChorale = -1;
    int lastVoice = -1;
    Motivliste motifs;
    for (const BeatRef& beat : beats) {
        // Only a change from the beat just before triggers a rebuild, so the beats are best
        // grouped by chorale and voice. Voices 0, 0, 1, 0 of one chorale build three lists;
        // another order costs time but gives the same motifs.
        if (beat.chorale != lastChorale || beat.voice != lastVoice) {
            lastChorale = beat.chorale;
            lastVoice = beat.voice;
            const VariationChorale& chorale = chorales[static_cast<std::size_t>(beat.chorale)];
            // `classes` is indexed by the same chorale numbers as `chorales`, so the two must run
            // parallel. Without classes the callback gets an empty list.
            motifs = classes != nullptr ? ClassedMotifs(chorale, beat.voice,
                                                        (*classes)[static_cast<std::size_t>(beat.chorale)]
                                                                  [static_cast<std::size_t>(beat.voice)])
                                        : Motivliste();
        }
        each(chorales[static_cast<std::size_t>(beat.chorale)], beat, motifs);
    }
}

} // namespace

void PatternCollector::Add(const Musterkodierer& input, const Musterkodierer& target) {
    // The first pair sets the widths and so passes the check below; later pairs are measured
    // against it.
    if (count_ == 0) {
        inputs_ = input.GetAnzahl();
        outputs_ = target.GetAnzahl();
    }
    // A refused pair leaves both the count and the text untouched, so the pattern count in the
    // header matches the lines gathered. The caller sees a refusal only in Count().
    if (input.GetAnzahl() != inputs_ || target.GetAnzahl() != outputs_) {
        return;
    }
    // The SNNS format expects the input values of a pattern before its output values, so this
    // order matters.
    input.WritePattern(lines_);
    target.WritePattern(lines_);
    ++count_;
}

bool PatternCollector::Load(PatternSet& set) const {
    if (count_ == 0) {
        return false;
    }
    // The header stands before the patterns but needs their final number, so it is put together
    // only here. The gathered text is copied, not used up, so more pairs can be added and loaded
    // later.
    std::istringstream in("SNNS pattern definition file V1.4\n\nNo. of patterns     : " +
                          std::to_string(count_) + "\nNo. of input units  : " + std::to_string(inputs_) +
                          "\nNo. of output units : " + std::to_string(outputs_) + "\n\n" + lines_.str());
    return set.LoadStream(in) == 0;
}

void AddReftonePatterns(const VariationMaterialSet& set, const std::vector<VariationChorale>& chorales,
                        const std::vector<BeatRef>& beats, PatternCollector& patterns) {
    Musterkodierer input;
    Musterkodierer target;
    ForEachBeat(chorales, beats, nullptr,
                [&](const VariationChorale& chorale, const BeatRef& beat, const Motivliste&) {
                    const Satzkontext& context = *chorale.context;
                    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(beat.voice)];
                    // This is the start of the last slot of the previous beat. With 12 units to a
                    // beat and slots of 3, beat 2 gives 24 - 3 = 21, while beat 0 gives -3 and is
                    // skipped.
                    const int before = beat.beat * set.BeatLength() - set.SlotLength();
                    // Degree 0 counts as no sounding tone, which leaves nothing to relate the
                    // first tone to.
                    if (before < 0 || before >= grid.GetCount() || grid[before].degree == 0) {
                        return;
                    }
                    input.BuildEingabemusterReftone(grid, grid, context.harmonien, context.tonleiter,
                                                    set.BeatLength(), context.start, beat.beat);
                    target.BuildAusgabemusterReftone(grid, grid, context.tonleiter, set.BeatLength(),
                                                     beat.beat);
                    patterns.Add(input, target);
                });
}

void AddMotivseqPatterns(const VariationMaterialSet& set, const std::vector<VariationChorale>& chorales,
                         const std::vector<BeatRef>& beats, const BeatClasses& classes, int classCount,
                         PatternCollector& patterns) {
    Musterkodierer input;
    Musterkodierer target;
    ForEachBeat(chorales, beats, &classes,
                [&](const VariationChorale& chorale, const BeatRef& beat, const Motivliste& motifs) {
                    const Satzkontext& context = *chorale.context;
                    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(beat.voice)];
                    // Beat 0 is encoded too, since no earlier tone is required here. The input
                    // builder takes the beat number, whereas the target builder below takes a time
                    // unit: beat 3 of 12 units becomes 37.
                    input.BuildEingabemusterMotivseq(grid, grid, context.phrasen, context.zeitpunkte,
                                                     context.taktart, context.tonleiter, set.motifLength,
                                                     context.taktabstand, motifs, classCount,
                                                     set.BeatLength(), context.start, beat.beat);
                    // The target builder hides the class at a beat's first unit; its second unit names the
                    // same motif.
                    target.BuildAusgabemusterMotivseq(set.BeatLength(), motifs, classCount,
                                                      beat.beat * set.BeatLength() + 1);
                    patterns.Add(input, target);
                });
}

void AddTonePatterns(const VariationMaterialSet& set, const std::vector<VariationChorale>& chorales,
                     const std::vector<BeatRef>& beats, const BeatClasses& classes, int classCount,
                     PatternCollector& patterns) {
    Musterkodierer input;
    Musterkodierer target;
    ForEachBeat(chorales, beats, &classes,
                [&](const VariationChorale& chorale, const BeatRef& beat, const Motivliste& motifs) {
                    const Satzkontext& context = *chorale.context;
                    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(beat.voice)];
                    // Each beat gives one pattern per motif slot. With 12 units to a beat, slots
                    // of 3 and a motif length of 4, beat 2 is encoded at units 24, 27, 30 and 33.
                    for (int l = 0; l < set.motifLength; ++l) {
                        const int t = beat.beat * set.BeatLength() + l * set.SlotLength();
                        input.BuildEingabemusterTone(grid, grid, context.tonleiter, set.motifLength, 0,
                                                     context.harmonien, motifs, classCount, set.BeatLength(),
                                                     context.start, t);
                        // The target must be built for the same `t` as the input, or the pair
                        // would join the surroundings of one slot to the note of another.
                        target.BuildAusgabemusterTone(grid, grid, context.tonleiter, set.BeatLength(),
                                                      classCount, t);
                        patterns.Add(input, target);
                    }
                });
}
