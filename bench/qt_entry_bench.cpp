// Speed of keyboard note entry in the score window: one note typed at the end of a long score, from the
// key event to the end of the repaint.
#include "bench/BenchDocuments.h"
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "view/ui/CVarnelView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

namespace {

constexpr int kBars = 400;

/// Four voices of quarters in 4/4 over `bars` bars, with a plain bar line after every bar.
std::unique_ptr<CVarnelDoc> QuarterScore(int bars) {
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    doc->SetBusy(true);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < 4 * bars; ++i) {
            doc->InsertNote(v, i, 0, 0, (v < 2 ? 10 : 12) + i % 7, 12, false, 0);
        }
    }
    for (int bar = 1; bar < bars; ++bar) {
        doc->InsertTaktstrich(static_cast<unsigned int>(48 * bar), 0, false);
    }
    doc->SetBusy(false);
    return doc;
}

/// The letter C typed into the soprano at the end of 400 bars of four voices (1600 quarters each), the
/// view shown at 1200 × 800 and scrolled to the caret: the key event with the insertion, its undo
/// snapshot and the repaint after the edit, then the paint of the window. The note is taken out again
/// outside the measured time, so every round types into the same score.
void BM_TypeNoteAtTheEndOfALongScore(benchmark::State& state) {
    BenchApp app;
    CMainFrame_t frame;
    app.app.SetMainFrame(&frame);
    auto doc = QuarterScore(kBars);
    {
        std::unique_ptr<CVarnelView> view(CVarnelView::Create(*doc));
        view->resize(1200, 800);
        view->show();
        frame.SetInputVoice(0);
        frame.SetNoteValue(CMainFrame_t::kQuarterNote);
        view->SetCursorIndex(doc->GetNotePauseCount(0));
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
        }
        for (auto _ : state) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
            QApplication::sendEvent(view.get(), &press);
            view->viewport()->repaint();
            state.PauseTiming();
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier);
            QApplication::sendEvent(view.get(), &release);
            doc->SetBusy(true);
            doc->DeleteNote(0, doc->GetNotePauseCount(0) - 1, false);
            doc->SetBusy(false);
            state.ResumeTiming();
        }
        state.counters["systems"] = view->GetLastSystemIndex() + 1;
        state.counters["notes"] = doc->GetNotePauseCount(0);
    }
    app.app.SetMainFrame(nullptr);
}
BENCHMARK(BM_TypeNoteAtTheEndOfALongScore)->Unit(benchmark::kMillisecond);

} // namespace
