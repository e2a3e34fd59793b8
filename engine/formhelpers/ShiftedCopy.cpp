// A canon or fugue entry appended to a voice: shifted, adapted to its mode, augmented, answered tonally.
#include "engine/formhelpers/ShiftedCopy.h"

#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/context/VoiceWriter.h"
#include "engine/formhelpers/FormSpelling.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

/// The walk over the copied notes that decides which of them the tonal answer lowers by a step.
class TonalAnswer {
public:
    TonalAnswer(const ShiftedCopyRequest& request, bool endsOnDominant, int zone)
        : tonal_(request.tonal), endsOnDominant_(endsOnDominant), zoneEnd_(zone),
          dominant_(PositiveMod(request.steps + 4, 7) + 1),
          subdominant_(PositiveMod(request.steps + 3, 7) + 1) {}

    /// A rest ends the zone in which the answer adapts the subject.
    void Rest(int copiedLength) { zoneEnd_ = copiedLength; }

    /// Whether a note of this degree, after `copiedLength` units of notes, is lowered by a step.
    bool Lowers(int degree, int copiedLength) {
        bool lower = false;
        if (!endsOnDominant_) {
            if (previous_ == dominant_ && degree != dominant_) {
                dominantLeft_ = true;
            }
            if (tonal_ && copiedLength < zoneEnd_) {
                lower = (degree == dominant_ && !dominantLeft_) ||
                        (previous_ == dominant_ && degree == subdominant_);
            }
        } else if (tonal_) {
            lower = !firstNote_ || degree == dominant_;
        }
        previous_ = degree;
        firstNote_ = false;
        return lower;
    }

private:
    bool tonal_;
    bool endsOnDominant_;
    int zoneEnd_;
    int dominant_;    ///< the degree on which the subject's fifth lands
    int subdominant_; ///< the degree on which the subject's fourth lands
    int previous_ = 0;
    bool dominantLeft_ = false;
    bool firstNote_ = true;
};

/// The copied elements with the tie of the element before each (placeholders left out).
struct ModelElement {
    CNotePause element;
    bool tiedBefore;
};

std::vector<ModelElement> ReadModel(const CVarnelDoc& doc, int v, int first, int last) {
    std::vector<ModelElement> model;
    for (int i = std::max(first, 0); i < std::min(last, doc.GetNotePauseCount(v)); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (!e.IsPlaceholder() && e.length > 0) {
            // The entry's first note starts anew whatever led into the subject.
            model.push_back({e, i > first && doc.GetTie(v, i - 1)});
        }
    }
    return model;
}

Note ModelNote(const CNotePause& e, const Tonleiter& key, int held) {
    Note note;
    note.SetFromSemitone(e.pitch, key.minor, held);
    return note;
}

/// A subject note as the entry sounds it: moved by the steps, its modal degree adapted to the entry's
/// mode, and lowered by a step where the tonal answer asks for it.
Note AnswerNote(const ModelElement& m, const Tonleiter& key, const ShiftedCopyRequest& request, int modeShift,
                const Note* axis, TonalAnswer& answer, int copied) {
    Note note = ModelNote(m.element, key, m.tiedBefore ? 1 : 0);
    if (axis != nullptr) {
        // Mirrored around the axis: as many steps below it as the note lay above it.
        note.TransposeStepsNatural(2 * note.StepsTo(*axis));
    }
    note.TransposeStepsNatural(request.steps);
    if (IsModalDegree(note.degree) && note.alteration == 0) {
        note.alteration = static_cast<int8_t>(modeShift);
    }
    if (answer.Lowers(note.degree, copied)) {
        note.TransposeStepsNatural(-1);
        if (IsModalDegree(note.degree)) {
            note.alteration = static_cast<int8_t>(modeShift);
        }
    }
    return note;
}

} // namespace

void CopyVoiceShifted(Satzkontext& context, const ShiftedCopyRequest& request, int& start, int& end) {
    const int v = request.voice;
    const int step = context.schritt;
    if (context.dokument == nullptr || v < 0 || v >= Satzkontext::kVoiceCount || step <= 0) {
        return;
    }
    CVarnelDoc& doc = *context.dokument;
    if (context.notenwerte.GetSize() == 0) {
        context.BuildNotenwerte();
    }
    VoiceWriter writer(doc, std::vector<int>(context.notenwerte.begin(), context.notenwerte.end()),
                       context.taktart);
    const int barLength = writer.GetBarLength();
    if (barLength <= 0) {
        return;
    }
    const Tonleiter& key = context.tonleiter;
    const std::vector<ModelElement> model = ReadModel(doc, v, request.firstIndex, request.lastIndex);
    const bool halfBar =
        context.taktart.numerator % 2 == 0 && !model.empty() && model.front().element.length < barLength / 2;
    const bool endsOnDominant = !model.empty() && !model.back().element.IsRest() &&
                                ModelNote(model.back().element, key, 0).degree == 5;
    TonalAnswer answer(request, endsOnDominant, halfBar ? barLength / 2 : barLength);
    const int factor = request.augment ? 2 : 1;
    const int pad = PositiveMod(step - PositiveMod(end + (step - request.delay) * factor, step), step);

    const int firstWritten = doc.GetNotePauseCount(v);
    int pos = firstWritten;
    VoiceWriter::TripletState triplet;
    if (pad > 0) {
        writer.InsertSplitRest(v, pos, pad, 0, triplet);
    }
    int copied = 0;
    // The entry's mode: natural thirds, sixths and sevenths move by the difference of the modes.
    const int modeShift = key.minor - request.minor;
    // The inversion's axis: the first copied note.
    std::optional<Note> axis;
    if (request.invert) {
        const auto first = std::find_if(model.begin(), model.end(),
                                        [](const ModelElement& m) { return !m.element.IsRest(); });
        if (first != model.end()) {
            axis = ModelNote(first->element, key, 0);
        }
    }
    for (const ModelElement& m : model) {
        const CNotePause& e = m.element;
        if (e.IsRest()) {
            writer.InsertSplitRest(v, pos, e.length * factor, 0, triplet);
            answer.Rest(copied);
            continue;
        }
        const Note note = AnswerNote(m, key, request, modeShift, axis ? &*axis : nullptr, answer, copied);
        const int firstPiece = pos;
        // The note holds its pitch; the signs that state it are written over the whole entry below.
        const int pitch = note.GetSemitone(key) - key.tonic;
        writer.InsertSplitNote(v, pos, pitch, 0, StaffLineOf(note, key, v), e.length * factor, false, 0,
                               triplet);
        // The tie into the note belongs to the element before its first piece; the pieces of the
        // note itself are tied by the writer.
        if (firstPiece > 0) {
            doc.SetTie(v, firstPiece - 1, note.held != 0);
        }
        copied += e.length;
    }
    writer.DissolveTriplet(v, triplet);
    SetFermataOnLastNote(doc, v);
    // Every note of the entry states its sign, so that the entry sounds its pitches wherever it is
    // copied or moved later.
    WriteHeldPitchSigns(doc, v, firstWritten,
                        HoldPitches(doc, v, firstWritten, doc.GetNotePauseCount(v), SignRule::kStated));
    start = request.augment ? end : end + pad;
    end += factor * (request.endTime - request.delay) + pad;
}
