// Speed of the compose commands as a score grows: chorale 028 (eight bars of 4/4 in four phrases of two
// bars, no upbeat) repeated to 8, 128 and 2,048 bars, laid out by the program's own layout pass.
// - On one two-bar phrase in the middle of the score (Harmonize, canon, fugue): a command on a phrase
//   should cost about the same in a long score as in a short one.
// - Over the whole piece (harmonic analysis, "Score", fugue): the counter ms_per_bar should stay about
//   the same from 128 to 2,048 bars. The analysis runs twice: on the bare voices, and with an empty
//   symbol under every column, which it then fills.
// Every score is laid out once before the timed command, as the window has done before the user gives
// one. The ...WholePasses benchmarks time the phrase commands with a layout pass that lays out the
// whole score on every call, as it did before the pass remembered its last run: the ratio to the
// plain ones, side by side in one run, is what remembering saves.
#include "bench/ComposeCorpusRun.h"
#include "compose/ComposeFrame.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "forms/fugue/Formschemaliste.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "view/layout/DrawScore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kBar = 48;

/// The chorale's record repeated until the score holds `bars` bars (a whole number of copies).
ChoraleRecord Repeated(const ChoraleRecord& one, int bars) {
    return RepeatedChorale(one, bars * kBar / std::max(one.GetLength(), 1));
}

/// The layout pass as it was before it remembered its last pass: the whole score on every call. The
/// ...WholePasses benchmarks run under it, for a ratio measured side by side in one run.
class WholePassLayouter final : public ScoreLayouter {
public:
    void LayoutScore(CVarnelDoc& doc) override { ::LayoutScore(doc); }
};

/// The application in test and batch mode, the shipped compose set-up under the program's layout pass,
/// the shipped fugue templates and chorale 028; one object per benchmark run.
class LongScoreRun {
public:
    explicit LongScoreRun(bool wholePasses = false)
        : root_(fs::temp_directory_path() / ("varnel-long-score-" + std::to_string(::getpid()))),
          active_(wholePasses ? static_cast<ScoreLayouter*>(&wholePasses_) : &layouter_), compose_(active_) {
        fs::create_directories(root_ / "user");
        app_.SetProgramFolder(root_.string());
        app_.SetUserFolder((root_ / "user").string());
        app_.SetProgramDataFolder(root_.string());
        app_.SetTestMode(true);
        app_.SetBatchMode(true);
        if (!compose_.Load(VARNEL_SOURCE_DATA_DIR, error_)) {
            return;
        }
        if (!LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor028.json", chorale_, error_)) {
            return;
        }
        GetFormschemaliste().DeleteAll();
        if (!GetFormschemaliste().LoadFromFile(fs::path(VARNEL_SOURCE_DATA_DIR) / "fugenschemata.xml")) {
            error_ = "cannot read the shipped fugue templates";
        }
    }
    ~LongScoreRun() {
        GetFormschemaliste().DeleteAll();
        ForgetPreparedStil();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    LongScoreRun(const LongScoreRun&) = delete;
    LongScoreRun& operator=(const LongScoreRun&) = delete;

    const std::string& Error() const { return error_; }

    /// A new laid-out score of `bars` bars: the melody alone or all four voices, with "Pop style"'s
    /// composing options, and with `symbols` an empty symbol under every column where a note or rest
    /// begins; null with the reason in Error() when the document refuses it.
    std::unique_ptr<CVarnelDoc> Score(int bars, ChoraleVoices voices, bool symbols = false) {
        auto doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        if (!FillDocument(Repeated(chorale_, bars), *doc, voices, error_)) {
            return nullptr;
        }
        if (symbols && !AddEmptySymbols(*doc)) {
            return nullptr;
        }
        if (!compose_.UseStyle(*doc, std::string(kPopStyleName))) {
            return nullptr;
        }
        return doc;
    }

    /// The soprano element where the bar in the middle of the score begins.
    static int MiddleIndex(const CVarnelDoc& doc) {
        const int middle = doc.GetScoreLength() / 2 / kBar * kBar;
        int t = 0;
        int i = 0;
        while (i < doc.GetNotePauseCount(0) && t < middle) {
            t += doc.GetNotePause(0, i++).length;
        }
        return i;
    }

    /// Lays the score out as the window has done before the user gives a command.
    void LayOut(CVarnelDoc& doc) { active_->LayoutScore(doc); }

    int Run(CVarnelDoc& doc, const std::function<int(ComposeDriver&, CVarnelDoc&)>& command) {
        ComposeDriver driver(doc, compose_.services, ui_);
        return command(driver, doc);
    }

    composecorpus::RangeComposeUi ui_;

private:
    bool AddEmptySymbols(CVarnelDoc& doc) {
        const CVarnelDoc& read = doc;
        std::set<int> onsets;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            int t = 0;
            for (int i = 0; i < read.GetNotePauseCount(v); ++i) {
                onsets.insert(t);
                t += read.GetNotePause(v, i).length;
            }
        }
        if (onsets.size() > static_cast<std::size_t>(CVarnelDoc::kMaxFunktionen)) {
            error_ = "more columns than symbols a score holds";
            return false;
        }
        // Filling the row is no user's edit: no undo snapshot per symbol.
        const bool busy = doc.IsBusy();
        doc.SetBusy(true);
        for (int n = 0; n < static_cast<int>(onsets.size()); ++n) {
            doc.SetFunktionStandard(n, doc.GetKey(), CFunktionStandard::kEmpty, 0, 0, 0, 0, 0, 0, 0, 0);
        }
        doc.SetBusy(busy);
        return true;
    }

    fs::path root_;
    CVarnelApp app_;
    WindowlessScoreLayouter layouter_;
    WholePassLayouter wholePasses_;
    ScoreLayouter* active_;
    composecorpus::ShippedCompose compose_;
    ChoraleRecord chorale_;
    std::string error_;
};

using Command = std::function<int(ComposeDriver&, CVarnelDoc&)>;

/// Times `command` on a fresh copy of a score of state.range(0) bars per iteration (the copy, `prepare`
/// over the whole score when given, and the first layout are not timed); the counters give the bars,
/// the fastest time and that time per bar.
void TimeCommand(benchmark::State& state, ChoraleVoices voices, int rangeMode, const Command& command,
                 bool symbols = false, bool wholePasses = false, const Command& prepare = nullptr) {
    LongScoreRun run(wholePasses);
    const int bars = static_cast<int>(state.range(0));
    std::unique_ptr<CVarnelDoc> score = run.Error().empty() ? run.Score(bars, voices, symbols) : nullptr;
    if (score == nullptr) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    run.ui_.rangeMode = rangeMode;
    run.ui_.caretIndex = LongScoreRun::MiddleIndex(*score);
    // The first composition loads the style's statistics, as the program has done before any command.
    if (auto warmUp = run.Score(8, voices)) {
        run.Run(*warmUp, command);
    }
    double fastest = 1e300;
    for (auto _ : state) {
        std::unique_ptr<CVarnelDoc> doc = run.Score(bars, voices, symbols);
        if (prepare) {
            run.ui_.rangeMode = kRangeAll;
            run.Run(*doc, prepare);
            run.ui_.rangeMode = rangeMode;
        }
        run.LayOut(*doc);
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run.Run(*doc, command));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(elapsed.count());
        fastest = std::min(fastest, elapsed.count() * 1000.0);
    }
    state.counters["bars"] = bars;
    state.counters["fastest_ms"] = fastest;
    state.counters["ms_per_bar"] = fastest / bars;
}

int Harmonise(ComposeDriver& driver, CVarnelDoc&) {
    return driver.OnHarmonisieren();
}
int Canon(ComposeDriver& driver, CVarnelDoc&) {
    return driver.OnKanon();
}
int Fugue(ComposeDriver& driver, CVarnelDoc&) {
    return driver.OnFuge();
}

void BM_HarmonisePhrase(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kAllFour, kRangePhrase, Harmonise);
}

/// A phrase harmonised again in a score already harmonised throughout, whose cadences are annotated: the
/// new symbols replace symbols rather than empty columns, and the annotations the command clears move
/// nothing, so the pass starts at the phrase; the systems after it keep their breaks only where the new
/// setting of the phrase is as wide as the old.
void BM_HarmonisePhraseAgain(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kAllFour, kRangePhrase, Harmonise, false, false, Harmonise);
}

void BM_CanonPhrase(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kMelody, kRangePhrase, Canon);
}

void BM_FuguePhrase(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kMelody, kRangePhrase, Fugue);
}

void BM_HarmonisePhraseWholePasses(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kAllFour, kRangePhrase, Harmonise, false, true);
}

void BM_CanonPhraseWholePasses(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kMelody, kRangePhrase, Canon, false, true);
}

void BM_FuguePhraseWholePasses(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kMelody, kRangePhrase, Fugue, false, true);
}

void BM_AnalysisWholePiece(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kAllFour, kRangeAll,
                [](ComposeDriver& driver, CVarnelDoc&) { return driver.OnHarmonischeAnalyse(); });
}

void BM_AnalysisIntoSymbols(benchmark::State& state) {
    TimeCommand(
        state, ChoraleVoices::kAllFour, kRangeAll,
        [](ComposeDriver& driver, CVarnelDoc&) { return driver.OnHarmonischeAnalyse(); }, true);
}

/// The recognition of the chords alone (reading the voices, rating every onset), without the command's
/// undo snapshot, layout and writing of symbols: the part of the analysis that is the engine's.
void BM_AnalysisRecognition(benchmark::State& state) {
    LongScoreRun run;
    const int bars = static_cast<int>(state.range(0));
    std::unique_ptr<CVarnelDoc> doc =
        run.Error().empty() ? run.Score(bars, ChoraleVoices::kAllFour) : nullptr;
    if (doc == nullptr) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    for (auto _ : state) {
        int from = 0;
        Harmonieanalyse analysis(doc.get(), doc->GetKompPar(), from, doc->GetScoreLength(),
                                 Akkordschema::kBaroque);
        benchmark::DoNotOptimize(analysis.harmonien.GetCount());
    }
    state.counters["bars"] = bars;
    // CPU time per bar, shown in seconds with a unit prefix.
    state.counters["time_per_bar"] =
        benchmark::Counter(bars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScoreWholePiece(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kMelody, kRangeAll, [](ComposeDriver& driver, CVarnelDoc& doc) {
        return driver.OnTonsatzKomponieren(0, 0, doc.GetScoreLength());
    });
}

void BM_FugueWholePiece(benchmark::State& state) {
    TimeCommand(state, ChoraleVoices::kMelody, kRangeAll,
                [](ComposeDriver& driver, CVarnelDoc&) { return driver.OnFuge(); });
}

BENCHMARK(BM_HarmonisePhrase)
    ->Arg(8)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_HarmonisePhraseAgain)
    ->Arg(8)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_CanonPhrase)->Arg(8)->Arg(2048)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FuguePhrase)->Arg(8)->Arg(2048)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HarmonisePhraseWholePasses)
    ->Arg(8)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_CanonPhraseWholePasses)
    ->Arg(8)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_FuguePhraseWholePasses)
    ->Arg(8)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_AnalysisWholePiece)
    ->Arg(128)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_AnalysisIntoSymbols)
    ->Arg(128)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_AnalysisRecognition)->Arg(128)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreWholePiece)
    ->Arg(128)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_FugueWholePiece)
    ->Arg(128)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
