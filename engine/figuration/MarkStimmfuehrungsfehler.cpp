// The marks of voice-leading errors: which note or symbol each violation reference points at.
#include "engine/figuration/MarkStimmfuehrungsfehler.h"

#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/context/Satzkontext.h"

#include <algorithm>
#include <string>

namespace {

/// Symbol annotations of this kind speak about voice leading.
constexpr int kVoiceLeadingAnnotation = 2;

/// Where one reference is marked: the harmony index, its time, the span searched and the chorale tone.
struct MarkPlace {
    int harmony = 0;
    int time = 0;
    // Length of the search in grid units, counted from `time`; the unit at time + span is no
    // longer part of it.
    int span = 0;
    Note tone;
};

// The first text stands alone, so no empty line leads the annotation, and a further violation at
// the same place adds its own line.
std::string AddLine(const std::string& old, const std::string& text) {
    return old.empty() ? text : old + "\n" + text;
}

/// The end of the span of harmony i: the next harmony's time, or the grid's end when the next harmony
/// shares its time or there is none.
int SpanOf(const Satzkontext& context, int i) {
    const Harmoniefolge& harmonies = context.harmonien;
    const int t = harmonies[i].zeit;
    if (i + 1 < harmonies.GetCount() && harmonies[i + 1].zeit != t) {
        return harmonies[i + 1].zeit - t;
    }
    // With a grid from 0 of length 192, a last harmony at 144 gets 48 units. Two harmonies at the
    // same time would otherwise give a span of 0, in which no note could be found.
    return context.start + context.laenge - t;
}

// Returns a default note when no record is found or the voice is out of range. References to the
// chord as a whole carry a voice number past the real voices, so the range test must come before
// the array access.
Note ChoraltonAt(const Satzkontext& context, int time, int voice) {
    const int p = context.parameter.FindIndexAt(time);
    return p >= 0 && voice >= 0 && voice < Parameter::kVoiceCount
               ? context.parameter[p].Choralton[static_cast<std::size_t>(voice)]
               : Note{};
}

// A reference with `akkord` set means the chord before. It falls back to harmony i itself when i
// is the first harmony or its record is the first, since nothing earlier can be reached.
MarkPlace PlaceOf(const Satzkontext& context, int i, int recordIndex, const Stimmfuehrungsbezug& reference) {
    const Harmoniefolge& harmonies = context.harmonien;
    MarkPlace place;
    if (reference.akkord != 0 && i > 0 && recordIndex > 0) {
        int m = i - 1;
        // Stops at harmony 0 even if that one has no chord. With harmonies at 48, 96, 144 and 192,
        // the two in the middle without a chord, a reference from the last one gives time 48 and
        // span 144.
        while (m > 0 && harmonies[m].HasNoChord(context.rasterphase, context.schritt)) {
            --m;
        }
        place.harmony = m;
        place.time = harmonies[m].zeit;
        place.span = harmonies[i].zeit - place.time;
    } else {
        place.harmony = i;
        place.time = harmonies[i].zeit;
        place.span = SpanOf(context, i);
    }
    place.tone = ChoraltonAt(context, place.time, reference.stimme);
    return place;
}

// Searches the span for the first unit that holds the chorale tone and marks the score element
// sounding there. The tone is searched for rather than taken from the first unit, because a
// figuration note may stand on the beat. If the tone is not found, nothing is marked.
void MarkNote(Satzkontext& context, const MarkPlace& place, int voice, const std::string& text,
              uint32_t colour) {
    CVarnelDoc& doc = *context.dokument;
    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(voice)];
    // Grid index 0 is document time context.start, so both ends are shifted and cut to the grid:
    // with start 96, time 144 and span 48, units 48 to 95 are searched.
    const int first = std::max(place.time - context.start, 0);
    const int last = std::min(place.time - context.start + place.span, grid.GetCount());
    for (int g = first; g < last; ++g) {
        if (grid[g] != place.tone) {
            continue;
        }
        const int element = doc.FindNoteSoundingAt(voice, context.start + g);
        if (element < 0 || element >= doc.GetNotePauseCount(voice)) {
            return;
        }
        // An error outranks a warning: red is never overwritten, while blue still turns red. Both
        // sides go through NoteColourOf because notes keep no alpha, so 0xFFFF0000 is compared as
        // 0xFF0000.
        if (doc.GetNoteColour(voice, element) != NoteColourOf(kStimmfuehrungsfehlerColour)) {
            doc.SetNoteColour(voice, element, NoteColourOf(colour));
        }
        // The text is added even where the colour stays, so a red note also lists its warnings.
        doc.SetNoteAnnotation(voice, element, AddLine(doc.GetNoteAnnotation(voice, element), text));
        return;
    }
}

void MarkSymbol(CVarnelDoc& doc, int time, const std::string& text, uint32_t colour) {
    const int n = doc.FindFilledFunktionByTime(time, 1);
    if (n < 0 || n >= doc.GetFunktionCount()) {
        return;
    }
    std::string old;
    doc.GetFunktionAnnotation(n, old, nullptr, nullptr);
    // The old text is read first and written back with the new line, so several violations at one
    // symbol are all kept. Unlike notes, symbols take the colour with its alpha.
    doc.SetFunktionAnnotation(n, n, AddLine(old, text), colour, kVoiceLeadingAnnotation);
}

} // namespace

void MarkStimmfuehrungsfehler(Satzkontext& context) {
    if (context.dokument == nullptr) {
        return;
    }
    CVarnelDoc& doc = *context.dokument;
    doc.UpdateAfterEdit();
    // Has to precede the marking, since MarkSymbol appends to the text it finds and a second run
    // would otherwise repeat the old lines.
    doc.ClearFunktionAnnotations();
    // The symbols are found by their layout positions, which must be those of the current score.
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(doc);
    }
    const ParameterTimes times(context.parameter);
    for (int i = 0; i < context.harmonien.GetCount(); ++i) {
        const int recordIndex = times.FindIndexAt(context.harmonien[i].zeit);
        if (recordIndex < 0) {
            continue;
        }
        const Stimmfuehrungsfehlerliste& errors = context.parameter[recordIndex].Akkordbewertung.fehler;
        for (const Stimmfuehrungsfehler& error : errors) {
            const uint32_t colour = error.warnung == Stimmfuehrungsfehler::kError
                                        ? kStimmfuehrungsfehlerColour
                                        : kStimmfuehrungswarnungColour;
            for (const Stimmfuehrungsbezug& reference : error.bezuege) {
                const MarkPlace place = PlaceOf(context, i, recordIndex, reference);
                std::string text;
                // The text is built for each reference, not once per violation, because it depends
                // on whether the reference means the chord before.
                error.GetText(text, reference.akkord != 0);
                // The voice number selects the target: a real voice marks a note, a number past
                // the voices marks the symbol, and a negative one marks nothing.
                if (reference.stimme >= 0 && reference.stimme < Satzkontext::kVoiceCount) {
                    MarkNote(context, place, reference.stimme, text, colour);
                } else if (reference.stimme >= Satzkontext::kVoiceCount) {
                    MarkSymbol(doc, place.time, text, colour);
                }
            }
        }
    }
}
