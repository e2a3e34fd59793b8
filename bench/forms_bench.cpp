// Speed of the fugue composer over the standard four-voice template and of a four-voice canon, both on
// an eight-bar subject set with the shipped "Pop style", and of the accompaniment renderer laying the
// shipped Alberti pattern over a 32-bar chorale. Preparing the material is not timed.
#include "forms/accompaniment/Begleitpatternliste.h"
#include "forms/canon/Kanonkomposition.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/options/CanonPar.h"
#include "model/values/Lengths.h"
#include "tests/forms/AccompanimentMaterial.h"
#include "tests/forms/FugueMaterial.h"
#include "tools/chorales/ChoraleDocument.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

/// The application in test and batch mode over a temporary folder, the shipped "Score" set-up and a
/// score holding the eight-bar subject; removed again at the end.
class BenchScore {
public:
    // Any failure ends the constructor early with the document empty or not laid out, so a
    // benchmark has to check Error() before it uses the score.
    BenchScore() {
        if (!compose_.Load(VARNEL_SOURCE_DATA_DIR, error_)) {
            return;
        }
        doc_.OnNewDocument();
        if (!FillDocument(fuguematerial::EightBarSubject(), doc_, ChoraleVoices::kMelody, error_)) {
            return;
        }
        compose_.layouter.LayoutScore(doc_);
    }
    // The body of a destructor runs before the members are destroyed, so the prepared style is
    // dropped while the application and the composer's data still exist.
    ~BenchScore() { ForgetPreparedStil(); }
    BenchScore(const BenchScore&) = delete;
    BenchScore& operator=(const BenchScore&) = delete;

    const std::string& Error() const { return error_; }
    CVarnelDoc& Doc() { return doc_; }
    composecorpus::ShippedCompose& Compose() { return compose_; }

private:
    // Must stay the first member: members are constructed in the order of declaration and
    // destroyed in reverse, so the application is there before the shipped data and the document,
    // and outlives both.
    fuguematerial::BatchApp app_{"varnel-forms-bench"};
    composecorpus::ShippedCompose compose_;
    CVarnelDoc doc_;
    std::string error_;
};

void BM_FugueStandardFourVoices(benchmark::State& state) {
    BenchScore score;
    Formschemaliste list;
    // The conditions run from left to right, so the templates are read only once the score is
    // ready. The size check guards the access to index 2 below.
    if (!score.Error().empty() ||
        !list.LoadFromFile(fs::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml") || list.GetSize() < 3) {
        state.SkipWithError("the shipped data cannot be read");
        return;
    }
    // A reference into the list, not a copy, so the list has to outlive the loop.
    Formschema& schema = *list.GetAt(2);
    const fuguematerial::Material material =
        fuguematerial::PrepareMaterial(score.Compose(), score.Doc(), schema);
    if (!material.error.empty()) {
        state.SkipWithError(material.error.c_str());
        return;
    }
    CVarnelDoc& doc = score.Doc();
    Satzkontext context(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, material.materialEnd,
                        fuguematerial::kPopSchema, Satzkontext::kModusCompose);
    // A copy of the four voice grids as they stand before any composing. Putting it back at the
    // start of each iteration gives every run the same material; without it a run could begin with
    // the notes of the one before.
    const std::array<Notenliste, 4> grids = context.stimmen;
    const FugenPar fugen;
    int length = 0;
    for (auto _ : state) {
        // Restoring the grids and making the empty result lists is set-up, so the clock stands
        // still for it.
        state.PauseTiming();
        context.stimmen = grids;
        Themeneinsatzliste entries;
        Formabschnittliste sections;
        state.ResumeTiming();
        // Constructing the composer is the whole run: no further call follows. The length comes
        // back through the argument, and the two lists are new for each iteration, so entries and
        // sections do not pile up from run to run.
        Fugenkomposition composer(context, doc.GetKompPar(), doc.GetKontrapunktAmbitus(), fugen, schema,
                                  material.subjectStart, material.subjectEnd, 0, length, entries, sections);
        benchmark::DoNotOptimize(length);
    }
    // Both lengths are in the time units of the grids, 48 to a bar of 4/4, so an eight-bar subject
    // takes 384 units.
    state.counters["fugue_units"] = length;
    state.counters["material_units"] = material.materialEnd;
}
BENCHMARK(BM_FugueStandardFourVoices)->Unit(benchmark::kMillisecond);

// Unlike the fugue benchmark, this one sets the subject with Score itself and takes the whole
// score, from 0 to its end, as the material of the canon.
void BM_CanonFourVoices(benchmark::State& state) {
    BenchScore score;
    if (!score.Error().empty() || score.Compose().Score(score.Doc()) != kComposeDone) {
        state.SkipWithError("the subject cannot be set");
        return;
    }
    CVarnelDoc& doc = score.Doc();
    // Brings the document up to date after Score has changed it, before its length is read and the
    // context is built from it.
    score.Compose().ui.UpdateAfterEdit(doc);
    const int end = doc.GetScoreLength();
    Satzkontext context(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, end, fuguematerial::kPopSchema,
                        Satzkontext::kModusCompose);
    const std::array<Notenliste, 4> grids = context.stimmen;
    CanonPar canon;
    canon.nr_of_voices = 4;
    canon.cue_intervall = 7;
    // Both are filled in by the constructor of the composer; only the total length is reported.
    int total = 0;
    int cycle = 0;
    for (auto _ : state) {
        state.PauseTiming();
        context.stimmen = grids;
        state.ResumeTiming();
        Kanonkomposition composer(context, doc.GetKompPar(), doc.GetKontrapunktAmbitus(), canon, 0, end, 0,
                                  total, cycle);
        benchmark::DoNotOptimize(total);
    }
    state.counters["canon_units"] = total;
}
BENCHMARK(BM_CanonFourVoices)->Unit(benchmark::kMillisecond);

// The Alberti pattern over chor133 (4/4, 32 bar lines), harmonised and set by "Score" in half notes, its
// proposed harmonic rhythm, with the variation ranges; one run of the renderer per iteration.
void BM_AccompanimentAlbertiChorale(benchmark::State& state) {
    const fuguematerial::BatchApp app("varnel-accompaniment-bench");
    composecorpus::ShippedCompose compose;
    std::string error;
    Begleitpatternliste patterns;
    ChoraleRecord chorale;
    CVarnelDoc doc;
    // Each step runs only if those before it succeeded. FindById gives a negative index for an
    // unknown id, so checking it here is what makes the lookup after this block valid.
    if (!compose.Load(VARNEL_SOURCE_DATA_DIR, error) ||
        !patterns.LoadFromFile(fs::path(VARNEL_SOURCE_DATA_DIR) / Begleitpatternliste::kFileName) ||
        patterns.FindById("alberti") < 0 ||
        !LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor133.json", chorale, error)) {
        // A fixed message, because the pattern list reports failure without filling in the error
        // text.
        state.SkipWithError("the shipped data or the chorale cannot be read");
        return;
    }
    const Begleitpattern& alberti = *patterns.GetAt(patterns.FindById("alberti"));
    // The rhythm is stored in units but asked for in sixteenths: a half note is 24 of the 48 units
    // of a 4/4 bar, which is 8 sixteenths.
    if (!accompmaterial::PrepareChorale(compose, chorale, doc, error,
                                        UnitsToSixteenths(alberti.harmonizationRhythm))) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int end = doc.GetScoreLength();
    Satzkontext context(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, end, accompmaterial::kPopSchema,
                        Satzkontext::kModusCompose);
    // Done once, before the grids are copied and the loop begins, so its cost is not part of the
    // timing.
    context.BuildParameters(0);
    const std::array<Notenliste, 4> grids = context.stimmen;
    const VariationsAmbitus ranges = doc.GetVariationsAmbitus();
    std::size_t laid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        context.stimmen = grids;
        state.ResumeTiming();
        // The constructor does the rendering, and the finished object is only asked how many
        // placements it made. As in the other benchmarks, the grids are restored first so that
        // each run starts alike.
        const Begleitsatz satz(context, doc.GetKompPar(), ranges, 0, end, alberti, accompmaterial::kMelody);
        laid = satz.GetPlacements().size();
        benchmark::DoNotOptimize(laid);
    }
    state.counters["bars"] = static_cast<double>(chorale.bars.size());
    state.counters["placements"] = static_cast<double>(laid);
}
BENCHMARK(BM_AccompanimentAlbertiChorale)->Unit(benchmark::kMillisecond);

} // namespace
