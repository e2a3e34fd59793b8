// Which elements the note-property commands of the score view act on, and the dot's length rule.
#include "view/entry/NotePropertyRules.h"

#include "document/CVarnelDoc.h"
#include "model/values/Lengths.h"
#include "view/entry/NoteEntryRules.h"

#include <algorithm>

namespace noteprops {

int ElementBeforeCaret(const CVarnelDoc& doc, int voice, int cursor) {
    if (!entry::IsVoice(voice)) {
        return -1;
    }
    // The cursor may equal the element count, the place after the last element, so that the search
    // backwards can still find that last one.
    return doc.PrevSoundingIndex(voice, std::clamp(cursor, 0, doc.GetNotePauseCount(voice)));
}

int ElementAtCaret(const CVarnelDoc& doc, int voice, int cursor) {
    if (!entry::IsVoice(voice) || doc.GetNotePauseCount(voice) == 0) {
        return -1;
    }
    // The empty voice is turned away above because the upper bound would be -1, below the lower
    // bound, which std::clamp does not allow.
    return std::clamp(cursor, 0, doc.GetNotePauseCount(voice) - 1);
}

int DotElement(const CVarnelDoc& doc, int voice, int cursor) {
    if (!entry::IsVoice(voice)) {
        return -1;
    }
    const int count = doc.GetNotePauseCount(voice);
    cursor = std::clamp(cursor, 0, count);
    if (cursor < count) {
        const int next = doc.NextSoundingIndex(voice, cursor);
        // An index at or past the count means that nothing sounding follows, and the search turns
        // back from the cursor.
        if (next < count) {
            return next;
        }
    }
    return doc.PrevSoundingIndex(voice, cursor);
}

std::vector<int> MarkedVoices(const ScoreMarking& marking) {
    std::vector<int> voices;
    int first = -1;
    int last = -1;
    if (!marking::HasMarking(marking) || !marking::MarkingToVoiceRange(marking.mask, first, last)) {
        return voices;
    }
    // The cap at the last voice drops the symbol row from a range that reaches beyond the bass.
    for (int v = first; v <= std::min(last, CVarnelDoc::kVoiceCount - 1); ++v) {
        voices.push_back(v);
    }
    return voices;
}

Span MarkedElements(const CVarnelDoc& doc, const ScoreMarking& marking, int v) {
    Span span;
    if (!entry::IsVoice(v) || !marking::HasMarking(marking)) {
        return span;
    }
    const int count = doc.GetNotePauseCount(v);
    span.first = doc.FindNoteAtLayout(v, marking.startSystem, marking.startX, 0);
    // The first element at or after the end, unless it stands exactly there, follows the marking.
    const int after = doc.FindNoteAtLayout(v, marking.endSystem, marking.endX, 0);
    // With elements at x 10, 30 and 50 on one system, a marking from 20 to 40 finds first 1 and
    // after 2, so last is 1. An end at exactly 50 takes element 2 as well.
    span.last = after - 1;
    if (after < count) {
        int system = 0;
        int x = 0;
        doc.GetNoteLayout(v, after, system, x);
        if (system == marking.endSystem && x == marking.endX) {
            span.last = after;
        }
    }
    // A marking behind the last element gives first = count and last = count - 1, an empty span.
    // The caps also keep the callers' loops inside the voice.
    span.first = std::min(span.first, count);
    span.last = std::min(span.last, count - 1);
    return span;
}

int CountShortMarkedElements(const CVarnelDoc& doc, const ScoreMarking& marking) {
    int count = 0;
    for (const int v : MarkedVoices(marking)) {
        const Span span = MarkedElements(doc, marking, v);
        for (int i = span.first; i <= span.last; ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            // A quarter is 12, so a written quarter is not counted, and elements of length 0 are
            // left out.
            count += element.length > 0 && element.GetWrittenLength() < 12 ? 1 : 0;
        }
    }
    return count;
}

bool TripletOfMarking(const CVarnelDoc& doc, const ScoreMarking& marking, int& voice, int& first, int& last) {
    const std::vector<int> voices = MarkedVoices(marking);
    int firstRow = -1;
    int lastRow = -1;
    // One voice in the list is not enough: a range from the bass into the symbol row also leaves
    // one voice after the cap, so the uncapped rows are compared too.
    if (voices.size() != 1 || !marking::MarkingToVoiceRange(marking.mask, firstRow, lastRow) ||
        firstRow != lastRow) {
        return false;
    }
    voice = voices.front();
    const Span span = MarkedElements(doc, marking, voice);
    if (span.IsEmpty()) {
        return false;
    }
    first = span.first;
    last = span.last;
    // The backward search looks before its index, so last + 1 lets the last element itself be
    // found. The three outputs are already set when the document refuses.
    return doc.CanMakeTriplet(voice, doc.NextSoundingIndex(voice, first),
                              doc.PrevSoundingIndex(voice, last + 1));
}

int ToggledDotLength(int storedLength, bool tripletMember) {
    // The dot is judged on the written length but applied to the stored one. A plain 12 becomes 18
    // and then 12 again; a triplet member stored as 8 is written 12 and becomes 12, which is
    // written 18 and goes back to 8.
    const int written = tripletMember ? storedLength * 3 / 2 : storedLength;
    int changed = storedLength;
    if (IsDottedLength(written)) {
        changed = storedLength * 2 / 3;
    } else if (written > 3) {
        changed = storedLength * 3 / 2;
    }
    return changed >= 1 && changed <= kMaxNoteLength ? changed : storedLength;
}

} // namespace noteprops
