// The compose commands of the score view without window: harmonise, realise chords, score and the
// figured-bass realisation.
#include "compose/ComposeDriver.h"

#include "compose/BusyMark.h"
#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "compose/ScoreTrace.h"
#include "document/CVarnelDoc.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/context/Satzkontext.h"
#include "engine/figuration/Umspielung.h"
#include "engine/formhelpers/ScoreClearing.h"
#include "engine/harmoniser/Harmonisierung.h"
#include "engine/search/Akkordaussetzung.h"
#include "engine/statistics/ChordprobModel.h"
#include "engine/styleprep/PrepareStil.h"
#include "engine/styleprep/StilNetze.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/options/StyleNames.h"
#include "styles/Stilliste.h"

#include <algorithm>

namespace {

// Voices are counted from 0, so 3 is the last of four. It is also the highest melody voice that
// BeginKompos accepts for commands other than the realisation of chords.
constexpr int kBassVoice = 3;

// Needed by OnTonsatzKomponieren alone, which runs the voicing through Realise and gets a result
// code. The commands that use the running constructor of Akkordaussetzung must not call it as
// well, or the user would be told twice.
void ShowNoChordMessage() {
    ShowMessageBoxId(Akkordaussetzung::kNoChordMessageId, kMbOk | kMbIconExclamation, 0);
}

} // namespace

ComposeDriver::ComposeDriver(CVarnelDoc& doc, ComposeServices& services, ComposeUi& ui)
    : doc_(doc), services_(services), ui_(ui) {}

int ComposeDriver::Mode() const {
    return doc_.IsMinor() ? 1 : 0;
}

bool ComposeDriver::PrepareStyle() {
    return PrepareStil(services_.stilliste, doc_.GetKompPar(), doc_.IsMinor()) != 0;
}

std::string ComposeDriver::StyleProblem() {
    return GetStyleProblem();
}

std::string ComposeDriver::StyleNotice() {
    return GetStyleNotice();
}

// Meaningful only after PrepareStyle has succeeded. It follows the style that was really loaded,
// which may be a fallback, whereas KompParSchema follows the style named in the document.
int ComposeDriver::LoadedSchema() const {
    const Stilliste& styles = services_.stilliste;
    return styles.IsEmpty() ? 0 : styles.GetAt(GetLoadedStilIndex(Mode())).akkordschema;
}

int ComposeDriver::KompParSchema() const {
    // GetAt clamps: a style missing from the catalogue reads the first entry.
    return SchemaOfStyle(services_.stilliste.FindStil(doc_.GetKompPar().style));
}

// Without new harmonies no networks are needed, so the style is not loaded at all. On false,
// `schema` keeps the caller's value and the command has to end.
bool ComposeDriver::SchemaToSet(bool harmonizeAgain, int& schema) {
    if (!harmonizeAgain) {
        schema = KompParSchema();
        return true;
    }
    if (!PrepareStyle()) {
        ui_.SetArrowCursor();
        return false;
    }
    schema = LoadedSchema();
    return true;
}

int ComposeDriver::SchemaOfStyle(int index) const {
    const Stilliste& styles = services_.stilliste;
    return styles.IsEmpty() ? 0 : styles.GetAt(index).akkordschema;
}

// A lookup with a side effect: a missing style changes the document's composing options, with or
// without the message. With an empty catalogue there is nothing to fall back on, so -1 comes back
// and the document is left alone.
int ComposeDriver::FindDocumentStyle(bool withMessage) {
    const Stilliste& styles = services_.stilliste;
    const int index = styles.FindStil(doc_.GetKompPar().style);
    if (index >= 0 || styles.IsEmpty()) {
        return index;
    }
    if (withMessage) {
        ShowStyleNotAvailable(doc_.GetKompPar().style);
    }
    // GetAt clamps: without "Pop style" the first style stands in for it.
    const int fallback = std::max(styles.FindStil(kPopStyleName), 0);
    // The options are replaced as a whole, not just the style name. If "Pop style" is missing too,
    // FindStil gives a negative index, std::max lifts it to 0 and the first catalogue entry
    // supplies them.
    doc_.SetKompPar(StyleDefaults(styles.GetAt(fallback)));
    return fallback;
}

// The melody voice is held by the application object, not by the driver, which is why this can be
// const. A value below 0 or above kNoMelodyVoice is dropped silently and the previous voice stays
// in force; without an application object nothing happens.
void ComposeDriver::SetMelodyVoice(int voice) const {
    if (CVarnelApp* app = GetVarnelApp();
        app != nullptr && voice >= 0 && voice <= CVarnelApp::kNoMelodyVoice) {
        app->SetMelodyVoice(static_cast<std::uint8_t>(voice));
    }
}

int ComposeDriver::GetMelodyVoice() const {
    return GetAppMelodyVoice();
}

// The range mode hangs on `firstVoice` alone: -1 after the call means that no voice is marked, and
// the whole piece is proposed. Callers start it at -1 and pass it on to GetComposeRange together
// with the mode.
int ComposeDriver::ProposedRangeMode(int& firstVoice) const {
    int lastVoice = -1;
    GetMarkedVoices(ui_.GetMarking().mask, firstVoice, lastVoice);
    return firstVoice == -1 ? kRangeAll : kRangeMarking;
}

int ComposeDriver::OpenContext(int start, int end, int schema, bool askPhrasing,
                               std::unique_ptr<Satzkontext>& context) {
    return OpenContext(start, end, schema, askPhrasing, doc_.GetKompPar(), context);
}

// The context comes first because the phrasing question works on its phrases and metre. On any
// result but kComposeDone the caller can return at once, since the context is already released and
// the cursor restored.
int ComposeDriver::OpenContext(int start, int end, int schema, bool askPhrasing, const KompPar& komp,
                               std::unique_ptr<Satzkontext>& context) {
    context = std::make_unique<Satzkontext>(&doc_, komp, doc_.GetVarPar(), start, end, schema,
                                            Satzkontext::kModusCompose);
    int result = kComposeDone;
    if (context->GetExtractResult() != Satzkontext::ExtractResult::kOk) {
        result = kComposeNoChord;
    } else if (askPhrasing &&
               AskPhrasing(doc_, services_, ui_, context->fermatenphrasen, context->taktart) == 0) {
        result = kComposeRefused;
    }
    if (result != kComposeDone) {
        context.reset();
        ui_.SetArrowCursor();
        return result;
    }
    ui_.SetWaitCursor();
    return kComposeDone;
}

std::unique_ptr<Harmonisierung> ComposeDriver::Harmonise(Satzkontext& context, int start, int end) const {
    // The networks and the statistics of the document's mode: the key's minor flag chooses them.
    return Harmonise(context, start, end, doc_.GetKompPar(), Mode());
}

// Callers do nothing with the returned object but keep it: the harmonies are read from the context
// afterwards. As it is built on the address of the context, it must be released before the
// context.
std::unique_ptr<Harmonisierung> ComposeDriver::Harmonise(Satzkontext& context, int start, int end,
                                                         const KompPar& komp, int mode) const {
    return std::make_unique<Harmonisierung>(&context, komp, &GetStilNetz(mode, 0), GetChordprobModel(mode),
                                            services_.kadenzliste, start, end);
}

// The special members are defined here rather than in the header because the header only
// forward-declares the three engine classes, and a unique_ptr needs the complete type to delete
// its object.
ComposeDriver::FourPartSetting::FourPartSetting() = default;
ComposeDriver::FourPartSetting::FourPartSetting(FourPartSetting&&) noexcept = default;
// A defaulted assignment would go through the members in declaration order and delete the old
// harmoniser first, while the old realisation and figuration still existed. That is why the three
// moves are written out in the opposite order.
ComposeDriver::FourPartSetting& ComposeDriver::FourPartSetting::operator=(FourPartSetting&& other) noexcept {
    // The figuration and the realisation go before the harmoniser they were built over.
    figuration = std::move(other.figuration);
    realisation = std::move(other.realisation);
    harmoniser = std::move(other.harmoniser);
    return *this;
}
// Members are destroyed in reverse order of declaration, so the order in the header is what
// releases the figuration first and the harmoniser last. Reordering the fields there would change
// this.
ComposeDriver::FourPartSetting::~FourPartSetting() = default;

// Each stage builds on what the one before left in the context: harmonies, parameters, voicing,
// chord tones, motion features, passing notes. `mode` chooses the networks for harmonising only.
// The result was built over `context`, so it must not outlive it.
ComposeDriver::FourPartSetting ComposeDriver::SetFourParts(Satzkontext& context, int start, int end,
                                                           int voiceCount, bool fourths, int mode) const {
    FourPartSetting setting;
    setting.harmoniser = Harmonise(context, start, end, doc_.GetKompPar(), mode);
    context.BuildParameters(start);
    // The running constructor reports a harmony without an allowed voicing; the search's result stays.
    setting.realisation = std::make_unique<Akkordaussetzung>(
        &context, doc_.GetKompPar(), doc_.GetTonsatzAmbitus(), start, end, voiceCount, fourths);
    context.WriteChordTones(start, end);
    context.ComputeMotionFeatures(start);
    // The figuration network of the document's mode.
    setting.figuration =
        std::make_unique<Umspielung>(&context, GetStilNetz(Mode(), kFigurationNetz), start, end);
    return setting;
}

// `schema`, `start` and `end` may be used only after kComposeDone. The melody voice is set once
// the answer has been accepted, so cancelling leaves the one in use untouched.
int ComposeDriver::BeginKompos(int kind, int& schema, int& start, int& end) {
    ui_.SetWaitCursor();
    if (!PrepareStyle()) {
        ui_.SetArrowCursor();
        return kComposeNoStyle;
    }
    int firstVoice = -1;
    const KomposAnswer proposal{ProposedRangeMode(firstVoice),
                                ChooseMelodyVoice(doc_, ui_.GetMarking(), ui_.GetCaret().inputVoice), false};
    const std::optional<KomposAnswer> chosen = ui_.ShowKompos(kind, proposal);
    // Only the realisation of chords may run without a melody voice.
    const int lastVoice = kind == ComposeUi::kKindRealise ? CVarnelApp::kNoMelodyVoice : kBassVoice;
    // An answer with a voice out of range is treated like a cancelled dialog. For harmonising, 0
    // to 3 pass and anything else ends the command.
    if (!chosen || chosen->melodyVoice < 0 || chosen->melodyVoice > lastVoice) {
        ui_.SetArrowCursor();
        return kComposeCancelled;
    }
    if (!PrepareStyle()) {
        ui_.SetArrowCursor();
        return kComposeNoStyle;
    }
    // Has to be read after the second preparation, because the dialog may have led to another
    // style being loaded.
    schema = LoadedSchema();
    SetMelodyVoice(chosen->melodyVoice);
    // The range is worked out from the voice just set, so this must follow SetMelodyVoice.
    GetComposeRange(doc_, ui_, chosen->rangeMode, firstVoice, GetMelodyVoice(), start, end);
    return kComposeDone;
}

void ComposeDriver::WriteBackVoices(Satzkontext& context, int start, int end, int melodyVoice,
                                    bool fermatas) {
    WriteBackVoices(context, std::vector<TimeSpan>{{start, end}}, melodyVoice, fermatas);
}

// The spans must be in ascending order and not empty, as the range is taken from the first and the
// last one. Symbols are removed and rewritten over the whole range, gaps included, but voices only
// inside the spans. With spans [0, 16) and [32, 48), symbols are renewed from 0 to 48 while the
// notes from 16 to 32 stay.
void ComposeDriver::WriteBackVoices(Satzkontext& context, const std::vector<TimeSpan>& voiceSpans,
                                    int melodyVoice, bool fermatas) {
    const int start = voiceSpans.front().start;
    const int end = voiceSpans.back().end;
    context.RemoveFunktionen(start, end);
    WriteChangedVoices(context, voiceSpans, melodyVoice, fermatas);
    context.WriteFunktionen(start, end);
    ui_.RepaintScore(doc_);
    doc_.TrimFunktionen(false);
}

void ComposeDriver::WriteBackVoicesKeepingSymbols(Satzkontext& context, int start, int end, int melodyVoice,
                                                  bool fermatas) {
    // The symbols are not written from the context's harmonies: those hold no empty symbol, so the key
    // a row of empty symbols is in (a return to the piece's key after a modulated passage) would be lost,
    // and a symbol over rests would be emptied.
    const CVarnelDoc::SymbolOnsets kept = doc_.GetSymbolOnsets(start, end);
    // The symbols had to be noted before this call, because writing the voices can change the
    // onsets they belong to. Only afterwards can they be fitted to the new ones.
    WriteChangedVoices(context, std::vector<TimeSpan>{{start, end}}, melodyVoice, fermatas);
    doc_.FitFunktionenToOnsets(kept, start, end, CVarnelDoc::GoneOnset::kHarmonyTakesOnsetBefore);
    ui_.RepaintScore(doc_);
    doc_.TrimFunktionen(false);
}

// All spans are written before the fermatas are set and the score is updated once. Both
// write-backs deal with the new symbols only after this, on the updated score.
void ComposeDriver::WriteChangedVoices(Satzkontext& context, const std::vector<TimeSpan>& voiceSpans,
                                       int melodyVoice, bool fermatas) {
    for (const TimeSpan& span : voiceSpans) {
        context.WriteChangedVoices(span.start, span.end, melodyVoice);
    }
    if (fermatas) {
        SetPhraseEndFermatas(context, voiceSpans.front().start, voiceSpans.back().end);
    }
    ui_.UpdateAfterEdit(doc_);
}

// Takes no part in undo. A command keeps the promise that no undo step was taken by calling it
// before its BusyMark is made, as OnGeneralbass does.
int ComposeDriver::TellNothingToDo(const std::string& text) {
    ui_.SetArrowCursor();
    ShowMessageBox(text, kMbOk | kMbIconInformation, 0);
    return kComposeNothingToDo;
}

std::string ComposeDriver::LoadedStyleName() const {
    const Stilliste& styles = services_.stilliste;
    return styles.IsEmpty() ? std::string() : styles.GetAt(GetLoadedStilIndex(Mode())).name;
}

// Changes symbols and annotations only; the notes of the score are not written back.
int ComposeDriver::OnHarmonisieren() {
    int schema = 0;
    int start = 0;
    int end = 0;
    if (const int begun = BeginKompos(ComposeUi::kKindHarmonize, schema, start, end); begun != kComposeDone) {
        return begun;
    }

    // Made after the dialog, so cancelling leaves no undo step, whereas refusing the phrasing
    // question comes after the snapshot. Declared before the context, it is also the last to go on
    // an early return.
    BusyMark busy(doc_, CVarnelDoc::kUndoHarmonization);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, true, context); opened != kComposeDone) {
        return opened;
    }
    std::unique_ptr<Harmonisierung> harmoniser = Harmonise(*context, start, end);

    context->ReplaceFunktionen(start, end);
    ui_.RepaintScore(doc_);
    doc_.TrimFunktionen(false);
    // The cadence details come from the context, so this must run before the context is released
    // below. The second repaint then shows the annotations.
    AddKadenzAnnotations(doc_, services_.kadenzliste, context->kadinfos);

    harmoniser.reset();
    context.reset();
    ui_.RepaintScore(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}

// The range is worked out twice: first for the proposal, to see whether it holds symbols, and
// again from the answer, which may name another range or voice. The style is prepared only if new
// harmonies are wanted.
int ComposeDriver::OnAussetzen() {
    int firstVoice = -1;
    const int rangeMode = ProposedRangeMode(firstVoice);
    const int proposedVoice = ChooseMelodyVoice(doc_, ui_.GetMarking(), ui_.GetCaret().inputVoice);
    SetMelodyVoice(proposedVoice);
    int start = 0;
    int end = 0;
    GetComposeRange(doc_, ui_, rangeMode, firstVoice, proposedVoice, start, end);
    // Harmonising is proposed exactly when the range has no harmony symbols, since there would be
    // nothing to set the voices over.
    const KomposAnswer proposal{rangeMode, proposedVoice, !HasFunktionenInRange(doc_, start, end)};
    const std::optional<KomposAnswer> answer = ui_.ShowKompos(ComposeUi::kKindRealise, proposal);
    if (!answer) {
        return kComposeCancelled;
    }
    ui_.SetWaitCursor();
    int schema = 0;
    if (!SchemaToSet(answer->harmonizeAgain, schema)) {
        return kComposeNoStyle;
    }
    // "None" still needs a voice that sets the range and gets the volume raise: the proposal.
    const bool noMelody = answer->melodyVoice == CVarnelApp::kNoMelodyVoice;
    SetMelodyVoice(noMelody ? proposedVoice : answer->melodyVoice);
    RaiseMelodyVolume(doc_);
    GetComposeRange(doc_, ui_, answer->rangeMode, firstVoice, GetMelodyVoice(), start, end);

    BusyMark busy(doc_, CVarnelDoc::kUndoRealizeChords);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, true, context); opened != kComposeDone) {
        return opened;
    }
    std::unique_ptr<Harmonisierung> harmoniser;
    // Without this step the voicing rests on the harmonies that the context took from the score's
    // symbols.
    if (answer->harmonizeAgain) {
        harmoniser = Harmonise(*context, start, end);
    }
    context->BuildParameters(start);
    // With "None" every voice is set from the harmonies.
    SetMelodyVoice(answer->melodyVoice);
    const KompPar& komp = doc_.GetKompPar();
    // The running constructor shows "No chord could be determined" itself and the partial result is
    // written back.
    auto realisation = std::make_unique<Akkordaussetzung>(context.get(), komp, doc_.GetTonsatzAmbitus(),
                                                          start, end, komp.nr_of_voices, false);

    context->WriteChordTones(start, end);
    WriteBackVoices(*context, start, end, GetMelodyVoice());

    // Released in reverse order of creation, as both engine objects were built over the context.
    realisation.reset();
    harmoniser.reset();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}

// Asks for no range or voice: the whole piece is taken, with no marked voice (-1). The score is
// updated after a failure too, because OnTonsatzKomponieren leaves that to its caller.
int ComposeDriver::OnTonsatz() {
    const int melodyVoice = ChooseMelodyVoice(doc_, ui_.GetMarking(), ui_.GetCaret().inputVoice);
    int start = 0;
    int end = 0;
    GetComposeRange(doc_, ui_, kRangeAll, -1, melodyVoice, start, end);
    const int result = OnTonsatzKomponieren(melodyVoice, start, end);
    ui_.UpdateAfterEdit(doc_);
    return result;
}

int ComposeDriver::OnTonsatzKomponieren(int melodyVoice, int start, int end) {
    ui_.SetWaitCursor();
    if (!PrepareStyle()) {
        ui_.SetArrowCursor();
        return kComposeNoStyle;
    }
    const int schema = LoadedSchema();
    SetMelodyVoice(melodyVoice);
    RaiseMelodyVolume(doc_);

    BusyMark busy(doc_, CVarnelDoc::kUndoCompose);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, true, context); opened != kComposeDone) {
        return opened;
    }
    std::unique_ptr<Harmonisierung> harmoniser = Harmonise(*context, start, end);
    context->BuildParameters(start);

    const KompPar& komp = doc_.GetKompPar();
    // Built empty and started through Realise so that a failure can be seen here. The command then
    // stops before any voice or symbol reaches the score, unlike OnAussetzen, which writes back a
    // partial result.
    auto realisation = std::make_unique<Akkordaussetzung>();
    if (realisation->Realise(context.get(), komp, doc_.GetTonsatzAmbitus(), start, end, komp.nr_of_voices,
                             false) != 0) {
        ShowNoChordMessage();
        ui_.SetArrowCursor();
        return kComposeNoChord;
    }
    context->WriteChordTones(start, end);
    context->ComputeMotionFeatures(start);
    // Does nothing unless a trace is provided. It holds the context by reference, so it may be
    // called only while the context exists.
    const auto trace = [this, &context](ScoreTrace::Step step) {
        if (services_.scoreTrace != nullptr) {
            services_.scoreTrace->After(step, *context);
        }
    };
    trace(ScoreTrace::Step::kVoiced);

    // Passing and neighbour notes from the figuration network of the document's mode; a style that runs
    // on chord statistics loaded no such network, and the pass leaves the voices as they are.
    auto figuration =
        std::make_unique<Umspielung>(context.get(), GetStilNetz(Mode(), kFigurationNetz), start, end);
    trace(ScoreTrace::Step::kFigured);

    // Old symbols go first, then the voices are written, and only then are symbols added for the
    // onsets the new notes brought. WriteFunktionen needs the voices in place, and trimming comes
    // last so that it sees the final set.
    context->RemoveFunktionen(start, end);
    context->WriteVoices(start, end, GetMelodyVoice());
    doc_.RefreshAccidentalsAndTies();
    doc_.AddFunktionenForOnsets();
    context->WriteFunktionen(start, end);
    doc_.AddFunktionenForOnsets();
    doc_.TrimFunktionen(false);
    AddKadenzAnnotations(doc_, services_.kadenzliste, context->kadinfos);

    figuration.reset();
    realisation.reset();
    harmoniser.reset();
    context.reset();
    ui_.SetArrowCursor();
    return kComposeDone;
}

// Does not harmonise: the harmonies are those already in the score. So no style is loaded, the
// chord schema comes from the document's own style, and the phrasing question is skipped.
int ComposeDriver::OnGeneralbass() {
    int firstVoice = -1;
    const GbKomposAnswer proposal{ProposedRangeMode(firstVoice), false};
    int start = 0;
    int end = 0;
    GetComposeRange(doc_, ui_, proposal.rangeMode, firstVoice, GetMelodyVoice(), start, end);
    const std::optional<GbKomposAnswer> answer = ui_.ShowGbKompos(proposal);
    if (!answer) {
        return kComposeCancelled;
    }
    GetComposeRange(doc_, ui_, answer->rangeMode, firstVoice, kBassVoice, start, end);
    // The upper voices are set where harmony symbols stand; elsewhere they stay as written.
    const std::vector<TimeSpan> spans = HarmonySpans(doc_, start, end);
    if (spans.empty()) {
        return TellNothingToDo(kNoHarmoniesToRealiseText);
    }
    // The range shrinks to the stretch between the first and last harmony. If [0, 64) was chosen
    // and the spans are [8, 24) and [40, 56), the context covers 8 to 56, and the upper voices
    // from 24 to 40 are still left as written.
    start = spans.front().start;
    end = spans.back().end;
    ui_.SetWaitCursor();
    const int schema = KompParSchema();
    // The bass stays as written.
    SetMelodyVoice(kBassVoice);

    BusyMark busy(doc_, CVarnelDoc::kUndoRealizeChords);
    std::unique_ptr<Satzkontext> context;
    if (const int opened = OpenContext(start, end, schema, false, context); opened != kComposeDone) {
        return opened;
    }
    context->BuildParameters(start);
    // Open or close position for this realisation only; the document's options stay as they are.
    KompPar komp = doc_.GetKompPar();
    // Overrides the document's setting either way: 0 with the early style, 1 without it. The
    // context was opened on the document's own options, so only the voicing sees this value.
    komp.narrow = answer->earlyStyle ? 0 : 1;
    auto realisation = std::make_unique<Akkordaussetzung>(context.get(), komp, doc_.GetTonsatzAmbitus(),
                                                          start, end, komp.nr_of_voices, false);
    context->WriteChordTones(start, end);
    WriteBackVoices(*context, spans, kBassVoice);

    realisation.reset();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
    ui_.SetArrowCursor();
    return kComposeDone;
}

int ComposeDriver::HarmonischeAnalyseForRequest(int chordSchema, int start, int end) {
    ui_.SetWaitCursor();
    SetMelodyVoice(0);
    {
        // The inner block ends the busy mark before the cursor is set back.
        BusyMark busy(doc_, CVarnelDoc::kUndoHarmonicAnalysis);
        AnalyseHarmonies(chordSchema, start, end);
    }
    ui_.SetArrowCursor();
    return kComposeDone;
}

// Works on the document directly, without a working context, and takes no snapshot itself, so the
// caller must hold the BusyMark. The symbols are written by the separate WriteFunktionen call.
void ComposeDriver::AnalyseHarmonies(int chordSchema, int start, int end) {
    int from = start;
    auto analysis = std::make_unique<Harmonieanalyse>(&doc_, doc_.GetKompPar(), from, end, chordSchema);
    analysis->WriteFunktionen();
}
