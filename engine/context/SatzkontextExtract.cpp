// Extraction of a score section into the working context: time points, section, grids, phrases and
// harmonies.
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/context/SymbolSpan.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Bounds the harmonic-rhythm step so that times plus steps stay far from overflow; a longer step
// than this (over a hundred bars) gives one harmony for the whole piece either way.
constexpr int kMaxDistance = 1 << 16;

/// a modulo b in [0, b) for b > 0.
int64_t FloorMod(int64_t a, int64_t b) {
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

/// A rest of a note grid with the given held value.
Note MakeRest(int minor, int held) {
    Note rest;
    rest.SetFromSemitone(Note::kRestSemitone, minor, held);
    return rest;
}

/// The harmonic-rhythm step in sixteenths of the options, a value of 0 or below replaced by the default.
int StepDistance(const KompPar& komp, const VarPar& var, int mode) {
    const int distance = mode == Satzkontext::kModusVariation ? var.distance : komp.distance;
    if (distance <= 0) {
        return Satzkontext::kDefaultDistance;
    }
    return std::min(distance, kMaxDistance);
}

} // namespace

Satzkontext::ExtractResult Satzkontext::Extract(const KompPar& komp, const VarPar& var, int requestedStart,
                                                int requestedEnd, int chordSchema, int mode) {
    if (ExtractSection(komp, var, requestedStart, requestedEnd, chordSchema, mode) != ExtractResult::kOk) {
        return extractResult_;
    }
    fermaten = 0;
    for (int v = 0; v < kVoiceCount; ++v) {
        ReadVoice(v, start, ende);
    }
    BuildPhrasen();
    akkordschema.SetSchema(schema).Build(tonleiter.minor);
    ReadFunktionen();
    BuildParameterliste();
    BuildNotenwerte();
    return extractResult_ = ExtractResult::kOk;
}

Satzkontext::ExtractResult Satzkontext::ExtractSection(const KompPar& komp, const VarPar& var,
                                                       int requestedStart, int requestedEnd, int chordSchema,
                                                       int mode) {
    if (ExtractGrid(komp, var, chordSchema, mode) != ExtractResult::kOk) {
        return extractResult_;
    }
    vorlauf = kVorlauf;
    nachlauf = kNachlauf;
    ClampSection(requestedStart, requestedEnd);

    const int64_t firstBarLine = dokument->GetTaktstrichTime(0);
    const int barLength = GetBarLength();
    auftakt = static_cast<int>(FloorMod(firstBarLine, barLength));
    taktabstand = static_cast<int>(FloorMod(firstBarLine - start, barLength));
    return extractResult_ = ExtractResult::kOk;
}

Satzkontext::ExtractResult Satzkontext::ExtractGrid(const KompPar& komp, const VarPar& var, int chordSchema,
                                                    int mode) {
    if (dokument == nullptr) {
        return extractResult_ = ExtractResult::kNoDocument;
    }
    // Every later step divides by the bar length or steps through bars: a metre without a bar of at
    // least one unit is refused before the document or the context changes.
    int numerator = 4;
    int denominator = 4;
    dokument->GetTaktart(numerator, denominator);
    const Taktart metre = Taktart::FromSignature(numerator, denominator);
    if (metre.GetBarLength48() <= 0) {
        return extractResult_ = ExtractResult::kBadBarLength;
    }

    const int melody = GetMelodyVoice();
    stuecklaenge = dokument->GetScoreLength();
    melodielaenge = dokument->GetVoiceLength(melody);
    schritt = 3 * StepDistance(komp, var, mode);
    stil = komp.style;
    modus = mode;
    schema = chordSchema;

    for (int i = dokument->GetTaktstrichCount() - 1; i >= 0; --i) {
        if (dokument->GetTaktstrichTime(i) > static_cast<unsigned int>(stuecklaenge)) {
            dokument->DeleteTaktstrich(i);
        }
    }
    dokument->RefreshAccidentalsAndTies();

    tonleiter.minor = dokument->IsMinor() ? 1 : 0;
    tonleiter.tonic = static_cast<int8_t>(dokument->GetTonicPitchClass());
    tonleiter.signature = static_cast<int8_t>(dokument->GetKeyAccidentals());
    taktart = metre;

    ReadTimePoints();
    return extractResult_ = ExtractResult::kOk;
}

void Satzkontext::ReadTimePoints() {
    // The grid is aligned with the first bar line, also after an upbeat.
    const int64_t firstBarLine = dokument->GetTaktstrichTime(0);
    rasterphase = static_cast<int>(FloorMod(-firstBarLine, schritt));
    zeitpunkte.RemoveAll();
    const int first = static_cast<int>(FloorMod(-rasterphase, schritt));
    for (int i = first; i < stuecklaenge; i += schritt) {
        zeitpunkte.Add(static_cast<uint32_t>(i));
    }
    zeitpunkte.Add(static_cast<uint32_t>(stuecklaenge));
}

void Satzkontext::ClampSection(int requestedStart, int requestedEnd) {
    const int last = zeitpunkte.GetSize() - 1;
    int first = zeitpunkte.FindIndex(requestedStart, 1);
    if (first < 0) {
        // A start beyond the piece: its last time point.
        first = last;
    }
    start = static_cast<int>(zeitpunkte.GetAt(first - vorlauf));
    const int final = zeitpunkte.FindIndex(requestedEnd, -1);
    ende = static_cast<int>(zeitpunkte.GetAt(final + nachlauf));
    // A reversed request gives an empty section rather than a negative length.
    ende = std::max(ende, start);
    laenge = ende - start;
}

void Satzkontext::ReadVoice(int voice, int from, int to) {
    FillGrid(stimmen[static_cast<std::size_t>(voice)], voice, from, to);
}

Notenliste Satzkontext::ReadGrid(int voice, int from, int to) {
    // Reading the melody again must not count its fermatas twice.
    const int counted = fermaten;
    Notenliste grid;
    FillGrid(grid, voice, from, to);
    fermaten = counted;
    return grid;
}

void Satzkontext::FillGrid(Notenliste& grid, int voice, int from, int to) {
    grid.RemoveAll();
    WalkVoice(voice, from, to, [&grid](const Note& note, bool head, int64_t held) {
        if (head) {
            grid.Add(note);
        }
        Note continued = note;
        continued.held = 1;
        for (int64_t u = 0; u < held; ++u) {
            grid.Add(continued);
        }
    });
    while (grid.GetSize() < to - from) {
        grid.Add(MakeRest(tonleiter.minor, 1));
    }
}

void Satzkontext::WalkVoice(int voice, int from, int to, const VoiceSpanSink& take) {
    const bool isMelody = voice == GetMelodyVoice();
    const int tonic = dokument->GetTonicPitchClass();
    const CVarnelDoc& doc = *dokument;
    int64_t time = 0;
    int previousTie = 0;
    for (int i = 0; i < doc.GetNotePauseCount(voice); ++i) {
        const CNotePause& element = doc.GetNotePause(voice, i);
        if (element.IsPlaceholder()) {
            continue;
        }
        const int64_t length = std::max(element.length, 0);
        const bool head = time >= from && time < to;
        const int64_t held =
            std::max<int64_t>(std::min<int64_t>(time + length, to) - std::max<int64_t>(time + 1, from), 0);
        // Only the elements that reach into the range are spelled: a long score is passed quickly.
        if (head || held > 0) {
            int step = 0;
            element.GetAbsolutePitch(tonic, voice, &step, nullptr);
            const int letter = static_cast<int>(FloorMod(step, 7)) + 1;
            Note note;
            note.SetFromSemitoneAndLetter(element.IsRest() ? Note::kRestSemitone : element.pitch, letter,
                                          tonleiter, previousTie);
            take(note, head, held);
        }
        if (isMelody && element.fermata != 0) {
            ++fermaten;
        }
        previousTie = element.tie;
        time += length;
    }
}

void Satzkontext::BuildPhrasen() {
    phrasen.RemoveAll();
    phrasenenden.clear();
    const int melody = GetMelodyVoice();
    if (fermaten > 0 && melody >= 0 && melody < kVoiceCount) {
        phrasen.Add(0);
        // After a fermata the next element starts a phrase, unless it is a rest: that one rest joins
        // the ending phrase and the element after it starts the next one.
        enum { kInPhrase, kAfterFermata, kStartPending } state = kInPhrase;
        int64_t time = 0;
        for (int i = 0; i < dokument->GetNotePauseCount(melody); ++i) {
            const CNotePause& element = std::as_const(*dokument).GetNotePause(melody, i);
            if (element.IsPlaceholder()) {
                continue;
            }
            const int length = std::max(element.length, 0);
            if (state == kAfterFermata && element.IsRest()) {
                time += length;
                state = kStartPending;
                continue;
            }
            if (state != kInPhrase) {
                AddPhraseStart(time);
            }
            time += length;
            state = element.fermata != 0 ? kAfterFermata : kInPhrase;
            if (state == kAfterFermata && time > 0 && time < stuecklaenge &&
                (phrasenenden.empty() || time > phrasenenden.back())) {
                phrasenenden.push_back(static_cast<int>(time));
            }
        }
        fermatenphrasen = 1;
    } else {
        const int barsPerPhrase = taktart.GetBarLength16() < 13 ? 4 : 2;
        const int phraseLength = GetBarLength() * barsPerPhrase;
        const int count = (stuecklaenge - 1) / phraseLength + 1;
        for (int c = 0; c < count; ++c) {
            phrasen.Add(static_cast<uint32_t>(c * phraseLength));
        }
        fermatenphrasen = 0;
    }
    if (stuecklaenge >= 1) {
        phrasen.Add(static_cast<uint32_t>(stuecklaenge));
    }
}

void Satzkontext::AddPhraseStart(int64_t time) {
    // Zero-length elements could repeat a start, and the score length closes the list: the starts
    // stay strictly ascending below it.
    if (time > static_cast<int64_t>(phrasen.GetAt(phrasen.GetSize() - 1)) && time < stuecklaenge) {
        phrasen.Add(static_cast<uint32_t>(time));
    }
}

void Satzkontext::ReadFunktionen() {
    harmonien.RemoveAll();
    const CVarnelDoc& doc = *dokument;
    SymbolSpan(doc, [&doc](int n) { return SymbolOnset(doc, n); }).ForEach(start, ende, [this](int n) {
        ReadFunktion(n);
    });
}

void Satzkontext::ReadFunktion(int n) {
    int line = 0;
    int x = 0;
    int level = 0;
    dokument->GetFunktionLayout(n, line, x, level);
    const int onset = dokument->GetTimeAtLayout(line, x);
    const CAbstractFunktion& symbol = std::as_const(*dokument).GetFunktion(n);
    Harmonie fields;
    fields.tonartindex = symbol.key.GetIndex();
    bool filled = false;
    switch (symbol.GetKind()) {
    case FunktionKind::Jazz: {
        const auto& jazz = static_cast<const CFunktionJazz&>(symbol);
        fields.ist_jazz = 1;
        fields.jazz_base = jazz.jazz_base;
        fields.jazz_base_shift = jazz.jazz_base_shift;
        fields.jazz_info1 = jazz.jazz_info1;
        fields.jazz_info2 = jazz.jazz_info2;
        fields.jazz_bass = jazz.jazz_bass;
        fields.jazz_bass_shift = jazz.jazz_bass_shift;
        filled = fields.jazz_base != 0;
        break;
    }
    case FunktionKind::Generalbass: {
        const auto& figured = static_cast<const CFunktionGeneralbass&>(symbol);
        fields.bass_isakkord = figured.bass_isakkord;
        fields.bass_isvorrausnahme = figured.bass_isvorrausnahme;
        fields.bezifferung = figured.figures;
        dokument->GetBassNoteAt(line, x, figured.IsPlainChord(), fields.bass_stufe, fields.bass_tonhoehe);
        filled = fields.bass_isakkord != 0;
        break;
    }
    case FunktionKind::Standard: {
        const auto& standard = static_cast<const CFunktionStandard&>(symbol);
        fields.function_type = standard.function_type;
        fields.parallel = standard.parallel;
        fields.inter = standard.inter;
        fields.bass = standard.bass;
        fields.z1 = standard.z1;
        fields.alt1 = standard.alt1;
        fields.z2 = standard.z2;
        fields.alt2 = standard.alt2;
        fields.shortened = standard.shortened;
        filled = fields.function_type != 0;
        break;
    }
    }
    Harmonie harmonie;
    if (filled && harmonie.SetFromFunktion(akkordschema, tonleiter, fields)) {
        harmonie.zeit = onset;
        harmonien.Add(harmonie);
    }
}
