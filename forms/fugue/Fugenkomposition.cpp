// The fugue composer: sets up the working data, runs each template part in turn and hands the fugue back.
#include "forms/fugue/Fugenkomposition.h"

#include "engine/context/Satzkontext.h"
#include "forms/fugue/Formschema.h"
#include "forms/fugue/Thema.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ostream>

namespace {

// Only for voice numbers known to be non-negative; a negative one would turn into a huge index.
std::size_t Index(int v) {
    return static_cast<std::size_t>(v);
}

/// Whether the part after `i` is a subject entry without stretto: then the entry before it keeps its
/// full length and the next one begins by the overlap before it ends.
bool NextIsPlainEntry(const Formschema& schema, int i) {
    const Formteil* next = schema.GetAt(i + 1);
    return next != nullptr && next->GetTyp() == Formteil::kThema &&
           static_cast<const Thema&>(*next).Engfuehrung == 0;
}

} // namespace

void Formabschnittliste::Dump(std::ostream& out) const {
    char line[96];
    for (int i = 0; i < GetSize(); ++i) {
        // 96 bytes hold the fixed text and three numbers of any `int` size, and `snprintf` would
        // cut a longer line instead of overrunning the buffer.
        std::snprintf(line, sizeof line, "%d. Formabschnitt = %d, %d\n", i, ElementAt(i).start,
                      ElementAt(i).type);
        out << line;
    }
}

std::vector<SectionMark> ToSectionMarks(const Formabschnittliste& sections) {
    std::vector<SectionMark> marks;
    for (const Formabschnitt& section : sections) {
        marks.push_back({section.start, section.type});
    }
    return marks;
}

Fugenkomposition::Fugenkomposition(Satzkontext& context, const KompPar& komp, const Ambitus& ranges,
                                   const FugenPar& fugen, Formschema& schema, int subjectStart,
                                   int subjectEnd, int melodyVoice, int& length, Themeneinsatzliste& entries,
                                   Formabschnittliste& sections)
    : context_(context) {
    // An empty or negative subject range returns before anything is set up: the context, `length`,
    // `entries` and `sections` stay as they were and `satz_` stays null.
    if (subjectStart < 0 || subjectStart >= subjectEnd) {
        return;
    }
    // Must run before the context is changed, because it takes the input voices, key and harmonies
    // from there.
    Prepare(komp, ranges, fugen, schema, subjectStart, subjectEnd, melodyVoice);
    // The fugue's own phrases replace the subject's: the held chords add their starts as they are laid.
    context_.phrasen.RemoveAll();
    context_.phrasenenden.clear();
    // Pads the voices up to the subject's start before the first part, so the fugue begins where
    // the subject did and the first section mark already counts these rests.
    FillWithRests(subjectStart);
    ComposeParts(schema, subjectEnd, entries, sections);
    // The context's voices are replaced only after every part has been composed.
    for (int v = 0; v < Fugensatz::kVoiceCount; ++v) {
        context_.stimmen[Index(v)] = satz_->result[Index(v)];
    }
    length = SoundingLength();
}

void Fugenkomposition::Prepare(const KompPar& komp, const Ambitus& ranges, const FugenPar& fugen,
                               const Formschema& schema, int subjectStart, int subjectEnd, int melodyVoice) {
    satz_ = std::make_unique<Fugensatz>();
    Fugensatz& f = *satz_;
    f.komp = komp;
    // `komp` is taken over whole and then the fields that need a range are overwritten with
    // clamped values. The caller's own parameters stay untouched.
    f.komp.distance = std::clamp(komp.distance, 1, Formteil::kMaxLength16);
    f.komp.nr_of_voices = std::clamp(komp.nr_of_voices, 1, Fugensatz::kVoiceCount);
    f.ranges.min_pitch = ranges.min_pitch;
    f.ranges.max_pitch = ranges.max_pitch;
    f.fugen = fugen;
    // Assigned voices serve as array indices later, so each is forced into the existing voices
    // first.
    for (int& voice : f.fugen.voice_assignment) {
        voice = std::clamp(voice, 0, Fugensatz::kVoiceCount - 1);
    }
    f.fugen.overlap = std::clamp(fugen.overlap, 0, Formteil::kMaxLength16);
    f.key = context_.tonleiter;
    f.taktart = context_.taktart;
    f.input = context_.stimmen;
    f.harmonien = context_.harmonien;
    f.akkordschema = context_.akkordschema;
    f.parameter = context_.parameter;
    f.melodyVoice = std::clamp(melodyVoice, 0, Fugensatz::kVoiceCount - 1);
    f.subjectStart = subjectStart;
    f.subjectEnd = subjectEnd;
    f.harmonicStep = context_.schritt;
    f.templateMetre = schema.GetTaktart();
    f.voiceCount = std::clamp(schema.AnzahlStimmen, Formschema::kMinStimmen, Formschema::kMaxStimmen);
    // A pointer into the context, not a separate list: phrases added while composing land directly
    // in the context, which must therefore outlive `satz_`.
    f.phrasen = &context_.phrasen;
    // Flags are set rather than counted, so two template voices assigned to the same real voice
    // count once. Four template voices assigned to 0, 1, 1 and 3 give an `activeCount` of 3.
    for (int t = 0; t < f.voiceCount; ++t) {
        f.active[Index(AssignedVoice(f, t))] = 1;
    }
    f.activeCount = static_cast<int>(std::count(f.active.begin(), f.active.end(), 1));
}

void Fugenkomposition::ComposeParts(Formschema& schema, int subjectEnd, Themeneinsatzliste& entries,
                                    Formabschnittliste& sections) {
    Fugensatz& f = *satz_;
    // A sixteenth is 3 time units here, so an overlap of 4 sixteenths becomes 12 units. The
    // division by 3 further down is the way back.
    const int overlap = 3 * f.fugen.overlap;
    int highestSection = -1;
    for (int i = 0; i < schema.GetCount(); ++i) {
        Formteil& part = *schema.GetAt(i);
        // Composing works on a bounded clone, because it uses time units and shortens
        // `themaabschnitt`. Only start and length return to the template, which can thus be
        // composed again from unchanged settings.
        const std::unique_ptr<Formteil> clone = part.Clone();
        clone->Bound(f.voiceCount);
        // Starting from -1, the first part always opens a section; afterwards only a number higher
        // than all before does. The mark is set before the part is composed, so it holds the
        // section's start.
        if (clone->abschnitt > highestSection) {
            sections.Add({f.ResultLength(0), clone->abschnittstyp});
            highestSection = clone->abschnitt;
        }
        // Working entries survive only from one subject entry to the part directly after it. For
        // the first part the index is -1, for which `IsThema` is false, so the list starts empty.
        if (!schema.IsThema(i - 1)) {
            f.working.RemoveAll();
        }
        if (overlap != 0) {
            const bool keepsFullEnd = clone->GetTyp() == Formteil::kThema &&
                                      static_cast<const Thema&>(*clone).Dauer == 0 &&
                                      NextIsPlainEntry(schema, i);
            // Computed from the `subjectEnd` parameter each time, so shortening never adds up over
            // the parts. With an end of 96 and an overlap of 12 units, a part gets 84, or 96 if it
            // is an entry with `Dauer` 0 followed by a plain entry.
            f.subjectEnd = keepsFullEnd ? subjectEnd : subjectEnd - overlap;
            if (clone->GetTyp() != Formteil::kThema) {
                clone->themaabschnitt.length -= overlap;
            }
        }
        // A damaged template must not make the fugue grow without end: later parts are left out.
        if (f.ResultLength(0) < kMaxFormUnits) {
            clone->Generate(f);
        } else {
            // A part left out gets the current end as its start and no length, so the template
            // still receives a defined position for it.
            clone->start = f.ResultLength(0);
            clone->length = 0;
        }
        // Back from time units to the template's sixteenths: a start of 96 becomes 32.
        part.start = clone->start / 3;
        part.length = clone->length / 3;
        // Read after `Generate`, when the last working entry is the newest one; an empty list adds
        // no entry.
        if (clone->GetTyp() == Formteil::kThema && !f.working.IsEmpty()) {
            entries.Add(f.working.GetAt(f.working.GetSize() - 1));
        }
    }
}

void Fugenkomposition::FillWithRests(int n) {
    // `satz_` is still null when the constructor rejected the subject range.
    if (satz_ == nullptr) {
        return;
    }
    for (int v = 0; v < Fugensatz::kVoiceCount; ++v) {
        // Each voice grows from its own current length, and the cap on `n` keeps one call from
        // adding more than `kMaxFormUnits`.
        PadWithRests(*satz_, v, satz_->ResultLength(v) + std::min(n, kMaxFormUnits));
    }
}

int Fugenkomposition::SoundingLength() const {
    const Fugensatz& f = *satz_;
    // Searches backwards, so the first sounding unit found is the last of the fugue and trailing
    // rests are dropped: a last note in unit 149 gives 150. Voice 0 sets where the search begins,
    // and the size test covers voices that are shorter. A fugue of rests alone gives 0.
    for (int u = f.ResultLength(0) - 1; u >= 0; --u) {
        for (const Notenliste& voice : f.result) {
            if (u < voice.GetSize() && !voice[u].IsRest()) {
                return u + 1;
            }
        }
    }
    return 0;
}
