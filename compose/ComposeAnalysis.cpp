// The compose commands that work on a score with voices or symbols: passing notes, voice doubling,
// describing the harmonies and the voice-leading examination.
#include "compose/BusyMark.h"
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/doubling/Stimmverdopplung.h"
#include "engine/figuration/MarkStimmfuehrungsfehler.h"
#include "engine/figuration/Umspielung.h"
#include "engine/netz/Netz.h"
#include "engine/search/Akkordaussetzung.h"
#include "engine/styleprep/StilNetze.h"
#include "model/app/CVarnelApp.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr int kVoices = CVarnelDoc::kVoiceCount;
/// The symbol row as the first marked voice: the range of a marking is looked up among the symbols.
constexpr int kSymbolRow = 4;
/// "Second" to "Octave": the interval entry plus one is the distance in diatonic steps.
constexpr int kIntervalEntries = 7;
constexpr int kChordSchemas = 4;

bool IsVoice(int v) {
    return v >= 0 && v < kVoices;
}

/// An answer that names a melody voice, one of the three other voices and an interval of the lists.
bool IsValid(const DoppelnAnswer& answer) {
    return IsVoice(answer.melodyVoice) && answer.doubledVoice >= 0 && answer.doubledVoice < kVoices - 1 &&
           answer.interval >= 0 && answer.interval < kIntervalEntries;
}

/// True when the grids hold the same notes, held (tied) or not, as before.
bool SameGrids(const std::array<Notenliste, Satzkontext::kVoiceCount>& grids,
               const std::array<Notenliste, Satzkontext::kVoiceCount>& before) {
    for (std::size_t v = 0; v < grids.size(); ++v) {
        if (grids[v].GetSize() != before[v].GetSize()) {
            return false;
        }
        for (int u = 0; u < grids[v].GetSize(); ++u) {
            if (grids[v][u] != before[v][u] || grids[v][u].held != before[v][u].held) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::string NoFigurationNetworkText(const std::string& style) {
    return "The style \"" + style + "\" has no figuration network, so it cannot add passing notes. " +
           "Nothing was changed.";
}

int ComposeDriver::OnUmspielen() {
    int schema = 0;
    int start = 0;
    int end = 0;
    if (const int begun = BeginKompos(ComposeUi::kKindPassingNotes, schema, start, end);
        begun != kComposeDone) {
        return begun;
    }

    // The figuration network of the document's mode; a style that runs on chord statistics loaded none.
    Netz& network = GetStilNetz(Mode(), kFigurationNetz);
    if (network.GetStilIndex() == -1) {
        return TellNothingToDo(NoFigurationNetworkText(LoadedStyleName()));
    }

    BusyMark busy(doc_, CVarnelDoc::kUndoPassingNotes);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, true, context); opened != kComposeDone) {
        return opened;
    }
    // No harmonisation and no voicing search: the figuration is laid over what the score holds.
    context->BuildParameters(start);
    context->ComputeMotionFeatures(start);
    const std::array<Notenliste, Satzkontext::kVoiceCount> unfigured = context->stimmen;
    auto figuration = std::make_unique<Umspielung>(context.get(), network, start, end);
    if (SameGrids(context->stimmen, unfigured)) {
        busy.Withdraw();
        return TellNothingToDo(kNoPassingNotesFitText);
    }
    WriteBackVoicesKeepingSymbols(*context, start, end, GetMelodyVoice());

    figuration.reset();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}

int ComposeDriver::OnStimmeDoppeln() {
    ui_.SetWaitCursor();
    int firstVoice = -1;
    const DoppelnAnswer proposal{ProposedRangeMode(firstVoice),
                                 ChooseMelodyVoice(doc_, ui_.GetMarking(), ui_.GetCaret().inputVoice), 0, 1};
    const std::optional<DoppelnAnswer> answer = ui_.ShowDoppelnKompos(proposal);
    if (!answer || !IsValid(*answer)) {
        ui_.SetArrowCursor();
        return kComposeCancelled;
    }
    // No style files are loaded: the schema of the style loaded last (the first style before any).
    const int schema = LoadedSchema();
    ui_.SetWaitCursor();
    SetMelodyVoice(answer->melodyVoice);
    // The list of doubled voices skips the melody voice.
    const int doubledVoice = answer->doubledVoice + (answer->doubledVoice >= answer->melodyVoice ? 1 : 0);
    const int steps = answer->interval + 1;
    RaiseMelodyVolume(doc_);
    int start = 0;
    int end = 0;
    GetComposeRange(doc_, ui_, answer->rangeMode, firstVoice, GetMelodyVoice(), start, end);

    BusyMark busy(doc_, CVarnelDoc::kUndoDuplicateVoice);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, false, context); opened != kComposeDone) {
        return opened;
    }
    // The four-part ranges, which the voice-range dialog edits, like every other four-part command.
    auto doubling = std::make_unique<Stimmverdopplung>(
        context.get(), &doc_.GetTonsatzAmbitus(), static_cast<signed char>(doubledVoice), steps, start, end);
    WriteBackVoicesKeepingSymbols(*context, start, end, GetMelodyVoice());

    doubling.reset();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}

int ComposeDriver::OnHarmonischeAnalyse() {
    ui_.SetWaitCursor();
    // A style that left the catalogue is replaced silently: the analysis loads no style files.
    const int style = FindDocumentStyle(false);
    int firstVoice = -1;
    const HarmanalyseAnswer proposal{ProposedRangeMode(firstVoice), SchemaOfStyle(style)};
    const std::optional<HarmanalyseAnswer> answer = ui_.ShowHarmanalyse(proposal);
    if (!answer) {
        ui_.SetArrowCursor();
        return kComposeCancelled;
    }
    ui_.SetWaitCursor();
    SetMelodyVoice(0);
    int start = 0;
    int end = 0;
    // A marking, also one on the notes, is looked up among the symbols.
    GetComposeRange(doc_, ui_, answer->rangeMode, kSymbolRow, GetMelodyVoice(), start, end);
    {
        BusyMark busy(doc_, CVarnelDoc::kUndoHarmonicAnalysis);
        // The schema follows the style; the dialog only shows it.
        AnalyseHarmonies(proposal.chordSchema, start, end);
        ui_.RepaintScore(doc_);
    }
    ui_.SetArrowCursor();
    return kComposeDone;
}

int ComposeDriver::OnStimmfuehrungsanalyse(bool withDialog) {
    if (services_.examinationSchema == -1) {
        services_.examinationSchema = SchemaOfStyle(FindDocumentStyle(false));
    }
    int firstVoice = -1;
    StimmfAnalyseAnswer settings{ProposedRangeMode(firstVoice), false, services_.examinationSchema};
    int start = 0;
    int end = 0;
    GetComposeRange(doc_, ui_, settings.rangeMode, firstVoice, GetMelodyVoice(), start, end);
    if (services_.examinationReanalyse == -1) {
        services_.examinationReanalyse = HasFunktionenInRange(doc_, start, end) ? 0 : 1;
    }
    settings.reanalyse = services_.examinationReanalyse == 1;
    if (withDialog) {
        const std::optional<StimmfAnalyseAnswer> answer = ui_.ShowStimmfAnalyse(settings);
        if (!answer) {
            ui_.SetArrowCursor();
            return kComposeCancelled;
        }
        settings = *answer;
    }
    ui_.SetWaitCursor();
    SetMelodyVoice(0);
    services_.examinationReanalyse = settings.reanalyse ? 1 : 0;
    // "Nothing chosen" keeps the remembered schema: an analysis needs one.
    if (settings.chordSchema >= 0 && settings.chordSchema < kChordSchemas) {
        services_.examinationSchema = settings.chordSchema;
    }
    const int schema = services_.examinationSchema;
    GetComposeRange(doc_, ui_, settings.rangeMode, firstVoice, GetMelodyVoice(), start, end);

    BusyMark busy(doc_, CVarnelDoc::kUndoVoiceLeadingAnalysis);
    if (settings.reanalyse) {
        AnalyseHarmonies(schema, start, end);
        ui_.RepaintScore(doc_);
    }
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, false, context); opened != kComposeDone) {
        return opened;
    }
    context->BuildParameters(start);
    // The voices are rated as they stand: no voice counts as a fixed melody.
    const int melodyVoice = GetMelodyVoice();
    SetMelodyVoice(CVarnelApp::kNoMelodyVoice);
    const KompPar& komp = doc_.GetKompPar();
    auto examination = std::make_unique<Akkordaussetzung>();
    examination->ExamineVoices(context.get(), komp, doc_.GetTonsatzAmbitus(), start, end, komp.nr_of_voices,
                               false);
    MarkStimmfuehrungsfehler(*context);
    SetMelodyVoice(melodyVoice);

    examination.reset();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}
