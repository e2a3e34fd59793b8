// Speed of the score window: the repaint after an edit on the fullest score, and one scroll step of a
// harmonised chorale, each painted as the window paints them.
#include "bench/BenchChorale.h"
#include "bench/BenchDocuments.h"
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "view/layout/DrawScore.h"
#include "view/ui/CVarnelView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// A view of the document in a 1200 × 800 window at zoom 100, shown and painted once.
std::unique_ptr<CVarnelView> ShownView(CVarnelDoc& doc) {
    std::unique_ptr<CVarnelView> view(CVarnelView::Create(doc));
    view->resize(1200, 800);
    view->show();
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
    }
    return view;
}

/// The view's UpdateAfterEdit on 4 × 16301 eighths: accidentals, the whole pass, the visible pages drawn.
void BM_ViewUpdateAfterEditFullScore(benchmark::State& state) {
    BenchApp app;
    CMainFrame_t frame;
    app.app.SetMainFrame(&frame);
    auto doc = FullDocument();
    {
        auto view = ShownView(*doc);
        for (auto _ : state) {
            view->UpdateAfterEdit();
        }
        state.counters["systems"] = view->GetLastSystemIndex() + 1;
    }
    app.app.SetMainFrame(nullptr);
}
BENCHMARK(BM_ViewUpdateAfterEditFullScore)->Unit(benchmark::kMillisecond);

/// One scroll step of chorale 1 after "Harmonize...": the scroll, then the paint that redraws the cache.
void BM_ViewScrollChorale(benchmark::State& state) {
    BenchApp app;
    app.app.SetTestMode(true);
    CMainFrame_t frame;
    app.app.SetMainFrame(&frame);
    std::string error;
    const auto doc = HarmonisedChorale(error);
    if (doc == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        auto view = ShownView(*doc);
        QScrollBar* bar = view->horizontalScrollBar();
        int direction = 1;
        for (auto _ : state) {
            if (bar->value() + direction * bar->singleStep() > bar->maximum() ||
                bar->value() + direction * bar->singleStep() < 0) {
                direction = -direction;
            }
            bar->setValue(bar->value() + direction * bar->singleStep());
            view->viewport()->repaint();
        }
        state.counters["step"] = bar->singleStep();
    }
    app.app.SetMainFrame(nullptr);
}
BENCHMARK(BM_ViewScrollChorale)->Unit(benchmark::kMillisecond);

} // namespace
