// The voicing search: enumerating, rating and linking the candidates harmony by harmony, and fixing
// the cheapest path at every phrase end.
#include "engine/search/Akkordaussetzung.h"

#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "model/app/MessageBox.h"
#include "model/options/KompPar.h"

#include <algorithm>
#include <limits>
#include <memory>

Akkordaussetzung::Akkordaussetzung(Satzkontext* context, const KompPar& komp, const Ambitus& ranges,
                                   int start, int end, int voiceCount, bool fourths) {
    if (Realise(context, komp, ranges, start, end, voiceCount, fourths) != 0) {
        ShowMessageBoxId(kNoChordMessageId, kMbOk | kMbIconExclamation, 0);
    }
}

int Akkordaussetzung::Realise(Satzkontext* context, const KompPar& komp, const Ambitus& ranges, int start,
                              int end, int voiceCount, bool fourths) {
    if (context == nullptr) {
        return -1;
    }
    BeginRun(context, start);
    const VoiceFlags voices = SelectVoicesToSet(voiceCount, run_.melodyVoice, komp.narrow);
    const Harmoniefolge& harmonien = context->harmonien;
    for (int j = 0; j < harmonien.GetSize(); ++j) {
        const Harmonie& harmonie = harmonien.ElementAt(j);
        const int t = harmonie.zeit;
        if (t < start || t >= end) {
            continue;
        }
        if (t == run_.lastTime) {
            // A second harmony at the time of another is not voiced, but it may be the last one before
            // a phrase end: the phrase is then fixed here (skipping it left the phrase unwritten while
            // the search reported success).
            EndHarmony(j, end);
            continue;
        }
        // A harmony without a chord of its own is not voiced but can still end a phrase; nor is one over
        // which the melody rests, which the write-back fills with rests in every voice, so that the next
        // chord is rated against the last one that sounds.
        if (GetsChord(harmonie) && !context->RestsWithMelody(j) &&
            !VoiceHarmony(harmonie, komp, ranges, voices, voiceCount, fourths)) {
            return -1;
        }
        EndHarmony(j, end);
    }
    return 0;
}

bool Akkordaussetzung::VoiceHarmony(const Harmonie& harmonie, const KompPar& komp, const Ambitus& ranges,
                                    const VoiceFlags& voices, int voiceCount, bool fourths) {
    Satzkontext& context = *context_;
    Akkordtoene tones;
    tones.SetHarmonie(harmonie, context.tonleiter);
    const int index = AddParameterIndex(harmonie.zeit);
    if (index < 0) {
        return false;
    }
    const int a = run_.latticeIndex;
    const Parameter& current = context.parameter.GetAt(index);
    const Parameter& previous =
        a > 0 ? context.parameter.GetAt(run_.parameterIndexes[static_cast<std::size_t>(a - 1)]) : current;
    auto list = std::make_unique<Akkordliste>();
    Enumerate(*list, tones, context.tonleiter, ranges, current, run_.melodyVoice, voices,
              LowestSetVoice(voices));
    if (list->IsEmpty()) {
        return false;
    }
    lattice_.Add(std::move(list));
    Akkordfolge::Step step = StepFor(tones, current, previous, harmonie, komp, voiceCount, fourths);
    // The melody may move into this harmony from a note of its own after the harmony before, or start it
    // with a note outside it: the voices set here must make no parallel with the melody as it sounds
    // either.
    step.melodyMove = {current.melodyBefore.GetSemitone(context.tonleiter),
                       current.melodyAt.GetSemitone(context.tonleiter)};
    lattice_.EvaluateStep(a, a > 0, step);
    return true;
}

Akkordfolge::Step Akkordaussetzung::StepFor(const Akkordtoene& tones, const Parameter& current,
                                            const Parameter& previous, const Harmonie& harmonie,
                                            const KompPar& komp, int voiceCount, bool fourths) const {
    Akkordfolge::Step step;
    step.key = &context_->tonleiter;
    step.tones = &tones;
    step.current = &current;
    step.previous = &previous;
    step.table = &context_->akkordschema;
    step.narrow = komp.narrow;
    step.fourths = fourths;
    step.voiceCount = std::clamp(voiceCount, 1, Akkord::kVoiceCount);
    step.figuredBass = harmonie.bass_isakkord;
    step.melodyVoice = run_.melodyVoice;
    return step;
}

void Akkordaussetzung::BeginRun(Satzkontext* context, int start) {
    context_ = context;
    lattice_ = Akkordfolge();
    run_ = Run();
    run_.parameterTimes = ParameterTimes(context->parameter);
    run_.phrase = context->phrasen.FindPhrase(start);
    run_.melodyVoice = Satzkontext::GetMelodyVoice();
}

long long Akkordaussetzung::PhraseStart(int index) const {
    const Phrasenliste& phrasen = context_->phrasen;
    if (phrasen.IsEmpty()) {
        return std::numeric_limits<long long>::max();
    }
    return phrasen.GetAt(index);
}

int Akkordaussetzung::AddParameterIndex(int t) {
    const Parameterliste& parameter = context_->parameter;
    if (parameter.IsEmpty()) {
        return -1;
    }
    // A time before every record reads the first record, as the clamped list access does.
    const int index = std::max(run_.parameterTimes.FindIndexAt(t), 0);
    ++run_.latticeIndex;
    run_.parameterIndexes.push_back(index);
    return index;
}

void Akkordaussetzung::EndHarmony(int j, int end) {
    const Harmoniefolge& harmonien = context_->harmonien;
    const int t = harmonien.ElementAt(j).zeit;
    if (j + 1 < harmonien.GetSize()) {
        const long long next = harmonien.ElementAt(j + 1).zeit;
        if (next < PhraseStart(run_.phrase + 1) && next < end) {
            run_.lastTime = t;
            return;
        }
    }
    const int a = run_.latticeIndex;
    if (a > run_.fixedUpTo) {
        lattice_.Backtrack(a, a - run_.fixedUpTo, context_->parameter, run_.parameterIndexes,
                           run_.melodyVoice);
        run_.fixedUpTo = a;
    }
    ++run_.phrase;
    run_.lastTime = t;
}
