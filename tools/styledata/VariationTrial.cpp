// One voice of a four-part score varied with a variation style, as the phrase-variation command does it,
// for measuring the shipped variation models.
#include "tools/styledata/VariationTrial.h"

#include "document/ScoreLayouter.h"
#include "engine/context/Satzkontext.h"
#include "engine/formhelpers/ScoreClearing.h"
#include "engine/variation/Variationsgenerator.h"

namespace {

constexpr int kBaroqueSchema = 0;

void LayOut(CVarnelDoc& doc) {
    // Without a current layouter the score keeps the layout it has.
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(doc);
    }
}

} // namespace

VariationTrialResult VaryVoice(CVarnelDoc& doc, const std::string& style, int distance, int voice) {
    VariationTrialResult result;
    // The changes below go into a copy, not into the document's own variation settings.
    VarPar var = doc.GetVarPar();
    var.style = style;
    var.distance = distance;
    var.choice = 0;
    var.voice = static_cast<std::int8_t>(voice);
    var.firt_motive_tone = 0;
    const int end = doc.GetScoreLength();
    Satzkontext context(&doc, doc.GetKompPar(), var, 0, end, kBaroqueSchema, Satzkontext::kModusVariation);
    // The voice is checked before it indexes the grids; on failure `ran` stays false and the
    // counts stay 0.
    if (context.GetExtractResult() != Satzkontext::ExtractResult::kOk || voice < 0 ||
        voice >= Satzkontext::kVoiceCount) {
        return result;
    }
    result.ran = true;
    result.key = context.tonleiter;
    // Copied before the generator runs, because it changes the context's grid in place.
    result.before = context.stimmen[static_cast<std::size_t>(voice)];
    { Variationsgenerator generator(&context, var, doc.GetVariationsAmbitus(), 0, end); }
    result.after = context.stimmen[static_cast<std::size_t>(voice)];
    // The grid has three units to a sixteenth, so a distance of 4 gives beats of 12 units.
    const int beat = 3 * distance;
    // A beat length of 0 would never advance, hence the guard. A shorter last beat counts too: 30
    // units in beats of 12 make three.
    for (int b = 0; beat > 0 && b * beat < result.before.GetCount(); ++b) {
        ++result.beats;
        for (int u = b * beat; u < (b + 1) * beat && u < result.before.GetCount(); ++u) {
            const Note& x = result.before[u];
            const Note& y = result.after[u];
            // A tone struck again instead of held counts as a change even at the same pitch.
            if (x != y || x.held != y.held) {
                ++result.changedBeats;
                break;
            }
        }
    }
    // The old symbols go out before the voices are written and return once the new notes are laid
    // out; the second layout then takes them in.
    context.RemoveFunktionen(context.start, context.ende);
    context.WriteVoices(context.start, context.ende, -1);
    SetPhraseEndFermatas(context, context.start, context.ende);
    LayOut(doc);
    context.WriteFunktionen(context.start, context.ende);
    LayOut(doc);
    return result;
}
