// The material of the variation models: corpus chorales read into working contexts as the variation
// command builds them, their voices cut into beat motifs, and the beats each model learns from.
#include "tools/styledata/VariationMaterial.h"

#include "document/ScoreLayouter.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "engine/harmonie/NoteRelations.h"
#include "model/options/KompPar.h"
#include "model/options/VarPar.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/styledata/MelodyVoiceScope.h"

#include <cstdlib>

namespace {

// Turns corpus chorales into per-beat motifs and selects the beats a variation model can learn
// from. PrepareVariationMaterial builds a four-voice document, has its harmonies analysed, opens a
// working context on it and samples each voice's grid slot by slot. SelectBeats then walks those
// motifs and returns index triples into the prepared list, so that list must not be reordered
// afterwards. Grid positions count from the start of the context, three steps to a sixteenth,
// while harmonies are looked up in absolute time.
constexpr int kBaroqueSchema = 0;
constexpr int kQuarterNote = 4;
constexpr int kSoprano = 0;

/// Bach's four voices with the recognised harmonies as symbols, laid out so that their places are known.
bool AnalysedDocument(const CorpusChorale& chorale, CVarnelDoc& doc, std::string& error) {
    if (!FillDocument(chorale.record, doc, ChoraleVoices::kAllFour, error)) {
        error = chorale.file.string() + ": " + error;
        return false;
    }
    // Every onset gets a symbol for the analysis to write into, as the layout pass makes them.
    doc.AddFunktionenForOnsets();
    KompPar komp;
    komp.distance = kQuarterNote;
    komp.ana_distance = kQuarterNote;
    int from = 0;
    {
        Harmonieanalyse analysis(&doc, komp, from, doc.GetScoreLength(), kBaroqueSchema);
        analysis.WriteFunktionen();
    }
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(doc);
    }
    return true;
}

// Positions outside the grid give a default note, so slots reaching past the end of the piece can
// be read without a bounds check.
Note GridNote(const Satzkontext& context, int v, int i) {
    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
    return i >= 0 && i < grid.GetCount() ? grid[i] : Note{};
}

bool PrepareOne(const CorpusChorale& chorale, const VariationMaterialSet& set, VariationChorale& prepared,
                std::string& error) {
    prepared.chorale = &chorale;
    // Document and context live on the heap, so their addresses stay the same when the chorale is
    // moved into the list.
    prepared.doc = std::make_unique<CVarnelDoc>();
    if (!AnalysedDocument(chorale, *prepared.doc, error)) {
        return false;
    }
    KompPar komp;
    VarPar var;
    var.distance = set.beatSixteenths;
    prepared.context =
        std::make_unique<Satzkontext>(prepared.doc.get(), komp, var, 0, prepared.doc->GetScoreLength(),
                                      kBaroqueSchema, Satzkontext::kModusVariation);
    if (prepared.context->GetExtractResult() != Satzkontext::ExtractResult::kOk) {
        error = chorale.file.string() + ": the score cannot be read into a working context";
        return false;
    }
    const Satzkontext& context = *prepared.context;
    // The extra beat covers a remainder. A length of 100 with beats of 24 gives 5 motifs, the last
    // starting at 96; a length of 96 also gives 5, and SelectBeats drops the one that starts at
    // the end.
    const int beats = context.laenge / set.BeatLength() + 1;
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        std::vector<Motiv>& motifs = prepared.motifs[static_cast<std::size_t>(v)];
        for (int b = 0; b < beats; ++b) {
            Motiv motif(set.motifLength);
            for (int l = 0; l < set.motifLength; ++l) {
                // Beats of 8 sixteenths are 24 steps long and 4 slots lie 6 steps apart, so slot 3
                // of beat 2 is read at 48 + 18 = 66.
                motif.GetNote(l) = GridNote(context, v, b * set.BeatLength() + l * set.SlotLength());
            }
            motifs.push_back(std::move(motif));
        }
    }
    return true;
}

bool PrepareList(const std::vector<const CorpusChorale*>& chorales, const VariationMaterialSet& set,
                 std::vector<VariationChorale>& prepared, std::string& error) {
    for (const CorpusChorale* chorale : chorales) {
        // Only a numerator of exactly 3 counts, so a 6/8 piece is skipped as well.
        if (set.tripleMetreOnly && chorale->record.metreNumerator != 3) {
            continue;
        }
        VariationChorale one;
        // Unlike a chorale in another metre, one that cannot be read ends the whole preparation.
        if (!PrepareOne(*chorale, set, one, error)) {
            return false;
        }
        prepared.push_back(std::move(one));
    }
    return true;
}

bool HoldsRest(const Motiv& motif) {
    for (int l = 0; l < motif.GetLength(); ++l) {
        if (motif.GetNote(l).degree == 0) {
            return true;
        }
    }
    return false;
}

// Each slot is checked against the harmony at its own time, so a chord change within the beat is
// respected. A slot with no harmony fails the beat.
bool AllChordTones(const VariationChorale& chorale, const VariationMaterialSet& set, int v, int b) {
    const Satzkontext& context = *chorale.context;
    for (int l = 0; l < set.motifLength; ++l) {
        const int t = b * set.BeatLength() + l * set.SlotLength();
        const Harmonie* harmonie = context.harmonien.FindHarmonieAt(context.start + t);
        if (harmonie == nullptr ||
            FindInHarmonie(GridNote(context, v, t), *harmonie, context.tonleiter) < 0) {
            return false;
        }
    }
    return true;
}

bool OnlySteps(const Motiv& motif) {
    for (int l = 1; l < motif.GetLength(); ++l) {
        // Only neighbours within the motif are compared. The move into the next beat does not
        // count, and a one-slot motif passes.
        if (std::abs(motif.GetNote(l - 1).StepsTo(motif.GetNote(l))) > 1) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PrepareVariationMaterial(const std::vector<const CorpusChorale*>& training,
                              const std::vector<const CorpusChorale*>& test, VariationMaterialSet& set,
                              std::string& error) {
    const MelodyVoiceScope soprano(kSoprano);
    return PrepareList(training, set, set.training, error) && PrepareList(test, set, set.test, error);
}

std::vector<BeatRef> SelectBeats(const std::vector<VariationChorale>& chorales,
                                 const VariationMaterialSet& set, MotifFilter filter) {
    std::vector<BeatRef> beats;
    for (std::size_t c = 0; c < chorales.size(); ++c) {
        const VariationChorale& chorale = chorales[c];
        const Satzkontext& context = *chorale.context;
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            const std::vector<Motiv>& motifs = chorale.motifs[static_cast<std::size_t>(v)];
            for (int b = 0; b < static_cast<int>(motifs.size()); ++b) {
                const int rel = b * set.BeatLength();
                const int next = rel + set.BeatLength();
                // The next beat must start inside the piece too. At a length of 96 and beats of
                // 24, beat 3 is dropped because its successor would start at 96.
                if (rel >= context.laenge || GridNote(context, v, rel).degree == 0 ||
                    next >= context.laenge || GridNote(context, v, next).degree == 0 ||
                    HoldsRest(motifs[static_cast<std::size_t>(b)])) {
                    continue;
                }
                const bool passes =
                    filter == MotifFilter::kAll ||
                    (filter == MotifFilter::kChordTones && AllChordTones(chorale, set, v, b)) ||
                    (filter == MotifFilter::kSteps && OnlySteps(motifs[static_cast<std::size_t>(b)]));
                if (passes) {
                    beats.push_back({static_cast<int>(c), v, b});
                }
            }
        }
    }
    return beats;
}

std::string MotifTokens(const Motiv& motif, const Tonleiter& key) {
    std::string tokens;
    for (int l = 0; l < motif.GetLength(); ++l) {
        const Note& note = motif.GetNote(l);
        tokens += l > 0 ? " " : "";
        // A note struck 7 semitones above the tonic and held for the other three slots gives "7 .
        // . .". Counting from the tonic makes the same figure in different keys one line; notes
        // below the tonic come out negative.
        tokens += note.held != 0 ? std::string(".") : std::to_string(note.GetSemitone(key) - key.tonic);
    }
    return tokens;
}
