// Canon preparation on the score: trimming the melody to a section, and repeating that section.
#include "engine/formhelpers/VoiceSection.h"

#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/formhelpers/FormSpelling.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool IsVoice(int v) {
    return v >= 0 && v < Satzkontext::kVoiceCount;
}

/// The last element of the triplet group that element i belongs to.
int LastOfTripletGroup(const CVarnelDoc& doc, int v, int i) {
    const int count = doc.GetNotePauseCount(v);
    int last = i;
    while (last + 1 < count && !doc.GetNotePause(v, last).IsTripletEnd() &&
           (doc.GetNotePause(v, last + 1).IsTriplet() || doc.GetNotePause(v, last + 1).IsPlaceholder()) &&
           !doc.GetNotePause(v, last + 1).IsTripletStart()) {
        ++last;
    }
    return last;
}

/// Elements [first, last] that the cut keeps; the end element is shortened to `end` on the way.
struct KeptRange {
    int first = 0;
    int last = -1;
};

KeptRange FindKeptRange(CVarnelDoc& doc, int v, int start, int end) {
    const int count = doc.GetNotePauseCount(v);
    KeptRange kept{count, count - 1};
    bool startFound = false;
    int groupStart = -1;
    int t = 0;
    for (int i = 0; i < count; ++i) {
        const CNotePause e = std::as_const(doc).GetNotePause(v, i);
        const int length = std::max(e.length, 0);
        if (!startFound) {
            if (e.IsTripletStart()) {
                groupStart = i;
            }
            if (t + length > start) {
                startFound = true;
                kept.first = e.IsTriplet() && groupStart >= 0 ? groupStart : i;
            }
        }
        if (startFound && t + length >= end) {
            if (e.IsTriplet()) {
                kept.last = LastOfTripletGroup(doc, v, i);
            } else {
                kept.last = i;
                if (t < end && end < t + length) {
                    if (e.IsRest()) {
                        doc.ChangeToRest(v, i, end - t, e.fermata != 0);
                    } else if (!e.IsPlaceholder()) {
                        doc.ChangeNote(v, i, e.pitch, e.accidental, e.line, end - t, e.fermata != 0);
                    }
                }
            }
            break;
        }
        t += length;
    }
    return kept;
}

/// Index and onset of the first note or triplet element; (0, 0) when the voice starts with a triplet
/// group or holds no note.
void FindFirstNote(const CVarnelDoc& doc, int v, VoiceSection& section) {
    section.firstIndex = 0;
    section.firstOnset = 0;
    if (section.count == 0 || doc.GetNotePause(v, 0).IsTripletStart()) {
        return;
    }
    int t = 0;
    for (int i = 0; i < section.count; ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.IsTriplet() || (!e.IsRest() && !e.IsPlaceholder())) {
            section.firstIndex = i;
            section.firstOnset = t;
            return;
        }
        t += std::max(e.length, 0);
    }
}

/// Deletes the first `count` elements of voice v as deleting element 0 that many times would. The
/// checks after each single deletion reach only the element at the front and the next sounding one
/// or a triplet group beginning there, so those before the last few sounding elements go in one step
/// and the last ones one by one, which leaves the kept elements repaired exactly as before.
void DeleteBefore(CVarnelDoc& doc, int v, int count) {
    constexpr int kSoundingOneByOne = 3;
    int bulk = count;
    for (int sounding = 0; bulk > 0 && sounding < kSoundingOneByOne;) {
        --bulk;
        if (std::as_const(doc).GetNotePause(v, bulk).length > 0) {
            ++sounding;
        }
    }
    doc.DeleteNotes(v, 0, bulk);
    for (int i = count - bulk; i > 0; --i) {
        doc.DeleteNote(v, 0, false);
    }
}

/// True when an element of voice v carries a triplet mark.
bool HoldsTriplet(const CVarnelDoc& doc, int v) {
    const int count = doc.GetNotePauseCount(v);
    for (int i = 0; i < count; ++i) {
        if (doc.GetNotePause(v, i).IsTriplet()) {
            return true;
        }
    }
    return false;
}

/// How a copied note is spelled.
enum class Spelling { kOwn, kAgain };

/// Appends (or, with `reverse`, inserts in reverse order at the voice's end) copies of the model
/// elements. `held` follows the elements of the voice: the pitch each copied note holds and how its
/// sign is written afterwards, a note spelled again stating it outright (the first of a forward copy
/// keeps its own spelling where it sounds its pitch).
void CopyModel(CVarnelDoc& doc, int v, const std::vector<CNotePause>& model,
               const std::vector<bool>& tiedBefore, Spelling spelling, bool reverse, HeldPitches& held) {
    const int insertAt = doc.GetNotePauseCount(v);
    bool firstNote = true;
    for (std::size_t k = 0; k < model.size(); ++k) {
        const CNotePause& e = model[k];
        if (e.IsPlaceholder() || e.length <= 0) {
            continue;
        }
        const int at = reverse ? insertAt : doc.GetNotePauseCount(v);
        const int count = doc.GetNotePauseCount(v);
        std::optional<MeantPitch> meant;
        if (e.IsRest()) {
            doc.InsertRest(v, at, e.length);
        } else {
            doc.InsertNote(v, at, e.pitch, e.accidental, e.line, e.length, false, 0);
            const bool again = spelling == Spelling::kAgain && !(firstNote && !reverse);
            meant = MeantPitch{e.pitch, again ? SignRule::kStated : SignRule::kAdd};
            if (!reverse && at > 0) {
                doc.SetTie(v, at - 1, tiedBefore[k]);
            }
            firstNote = false;
        }
        if (doc.GetNotePauseCount(v) > count) {
            held.insert(held.begin() + at, meant);
        }
    }
}

} // namespace

VoiceSection CutVoiceToSection(Satzkontext& context, int voice, int start, int end) {
    VoiceSection section;
    if (context.dokument == nullptr || !IsVoice(voice)) {
        return section;
    }
    CVarnelDoc& doc = *context.dokument;
    const int remainder = context.schritt > 0 ? PositiveMod(context.start, context.schritt) : 0;
    section.adjustedStart = start < remainder ? start + remainder : start;

    const KeptRange kept = FindKeptRange(doc, voice, start, end);
    // What came before the section in its bars, and the other voice of its staff, may have put signs
    // in force that its notes rely on: they keep the pitches they hold.
    const HeldPitches held = HoldPitches(doc, voice, kept.first, kept.last + 1, SignRule::kAdd);
    if (HoldsTriplet(doc, voice)) {
        for (int i = doc.GetNotePauseCount(voice) - 1; i > kept.last && i >= 0; --i) {
            doc.DeleteNote(voice, i, false);
        }
        DeleteBefore(doc, voice, std::min(kept.first, doc.GetNotePauseCount(voice)));
    } else {
        // Without triplets the checks of the single deletions change only the beam and tie of the last
        // sounding kept element, which KeepNotes checks too; a voice shared with the undo history is
        // then not copied whole.
        const int first = std::min(kept.first, doc.GetNotePauseCount(voice));
        doc.KeepNotes(voice, first, std::max(kept.last + 1 - first, 0));
    }
    section.count = doc.GetNotePauseCount(voice);
    FindFirstNote(doc, voice, section);
    section.voiceLength = doc.GetVoiceLength(voice);
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        if (v != voice) {
            doc.ClearVoice(v);
        }
    }
    SetFermataOnLastNote(doc, voice);
    doc.DeleteAllFunktionen();
    if (section.count == static_cast<int>(held.size())) {
        WriteHeldPitchSigns(doc, voice, 0, held);
    }
    return section;
}

SectionSpan RepeatVoiceSection(Satzkontext& context, int voice, const VoiceSection& section, bool repeat) {
    SectionSpan span;
    if (context.dokument == nullptr || !IsVoice(voice)) {
        return span;
    }
    CVarnelDoc& doc = *context.dokument;
    // The bar lines are restarted below, and the copies stand where other signs are in force: every
    // note keeps the pitch it holds now.
    HeldPitches held = HoldPitches(doc, voice, 0, doc.GetNotePauseCount(voice), SignRule::kAdd);
    if (repeat) {
        const int end = std::min(section.count, doc.GetNotePauseCount(voice));
        std::vector<CNotePause> model;
        std::vector<bool> tiedBefore;
        for (int i = std::max(section.firstIndex, 0); i < end; ++i) {
            model.push_back(std::as_const(doc).GetNotePause(voice, i));
            tiedBefore.push_back(i > 0 && doc.GetTie(voice, i - 1));
        }
        CopyModel(doc, voice, model, tiedBefore, Spelling::kAgain, false, held);
        CopyModel(doc, voice, model, tiedBefore, Spelling::kOwn, true, held);
        CopyModel(doc, voice, model, tiedBefore, Spelling::kAgain, true, held);
        SetFermataOnLastNote(doc, voice);
    }
    const int barLength = context.GetBarLength();
    if (barLength > 0) {
        context.taktabstand = PositiveMod(context.auftakt - section.adjustedStart, barLength);
        doc.DeleteAllTaktstriche();
        // A bar line at time 0 cannot exist: a section that starts on a bar line gets its first bar
        // line one bar later.
        const int at = context.taktabstand > 0 ? context.taktabstand : barLength;
        doc.InsertTaktstrich(static_cast<unsigned int>(at), CTaktstrich::kPlain, false);
    }
    WriteHeldPitchSigns(doc, voice, 0, held);
    span.start = section.firstOnset;
    span.end = repeat ? 4 * section.voiceLength - 3 * section.firstOnset : section.voiceLength;
    return span;
}
