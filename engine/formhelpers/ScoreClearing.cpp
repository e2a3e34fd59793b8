// Padding a voice with rests, restoring phrase-end fermatas and clearing the score.
#include "engine/formhelpers/ScoreClearing.h"

#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/context/VoiceWriter.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <vector>

namespace {

/// The first phrase start after t, or -1 when none follows.
long long NextPhraseStart(const Satzkontext& context, int t) {
    // The scan stops at the first entry above t in list order, so the result is the nearest phrase
    // start only while phrasen is ascending.
    for (int k = 0; k < context.phrasen.GetSize(); ++k) {
        if (static_cast<long long>(context.phrasen[k]) > t) {
            return context.phrasen[k];
        }
    }
    return -1;
}

} // namespace

void FillVoiceWithRests(Satzkontext& context, int voice, int index, int length) {
    if (context.dokument == nullptr || voice < 0 || voice >= Satzkontext::kVoiceCount || length < 2) {
        return;
    }
    if (context.notenwerte.GetSize() == 0) {
        context.BuildNotenwerte();
    }
    VoiceWriter writer(*context.dokument,
                       std::vector<int>(context.notenwerte.begin(), context.notenwerte.end()),
                       context.taktart);
    // The upper bound is the element count itself, so an index at or past the end appends the
    // rests.
    int pos = std::clamp(index, 0, context.dokument->GetNotePauseCount(voice));
    VoiceWriter::TripletState triplet;
    writer.InsertSplitRest(voice, pos, length, 0, triplet);
    writer.DissolveTriplet(voice, triplet);
}

void SetPhraseEndFermatas(Satzkontext& context, int start, int end) {
    const int melody = Satzkontext::GetMelodyVoice();
    if (context.dokument == nullptr || context.fermatenphrasen == 0 || context.phrasen.GetSize() == 0 ||
        melody < 0 || melody >= Satzkontext::kVoiceCount) {
        return;
    }
    CVarnelDoc& doc = *context.dokument;
    int last = -1;
    int t = 0;
    for (int i = 0; i < doc.GetNotePauseCount(melody); ++i) {
        const CNotePause e = doc.GetNotePause(melody, i);
        // A negative length counts as 0, so the onset t never runs backwards.
        const int length = std::max(e.length, 0);
        if (t >= start && t < end) {
            if (!e.IsRest() && !e.IsPlaceholder()) {
                last = i;
            }
            const long long next = NextPhraseStart(context, t);
            // With phrase starts 0 and 16, a note at 12 of length 2 and a rest at 14 of length 2
            // give 14 + 2 >= 16, and the fermata goes on the note at 12, which last still holds.
            // After the final phrase start next is -1 and no fermata is set.
            if (last >= 0 && next >= 0 && t + length >= next) {
                const CNotePause phraseEnd = doc.GetNotePause(melody, last);
                if (phraseEnd.tie == 0) {
                    doc.ChangeNote(melody, last, phraseEnd.pitch, phraseEnd.accidental, phraseEnd.line,
                                   phraseEnd.length, true);
                }
                // Reset even when a tie blocked the fermata, so a following phrase of rests alone
                // cannot reach back to this note.
                last = -1;
            }
        }
        t += length;
    }
}

// Works on the document alone: the context's phrasen and notenwerte are not reset here.
void ClearDocument(Satzkontext& context) {
    if (context.dokument == nullptr) {
        return;
    }
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        context.dokument->ClearVoice(v);
    }
    context.dokument->DeleteAllFunktionen();
}
