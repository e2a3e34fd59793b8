// Speed of drawing the score through the Qt canvas: a screen of a harmonised chorale, and the fullest
// score scrolled to its middle and to its last drawn pages.
#include "bench/BenchChorale.h"
#include "bench/BenchDocuments.h"
#include "document/CVarnelDoc.h"
#include "model/ui/QtCanvas.h"
#include "view/layout/DrawScore.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

/// What a view at zoom 100 with a 1920 × 1080 client area scrolled to (x, y) tells the pass.
LayoutSettings Screen(int x, int y) {
    LayoutSettings settings;
    settings.hasWindow = true;
    settings.visibleX = x;
    settings.visibleY = y;
    settings.visibleWidth = kScreenWidth;
    settings.visibleHeight = kScreenHeight;
    return settings;
}

/// One paint of the screen: the pass on the Qt canvas into an image of the client area.
void Paint(benchmark::State& state, CVarnelDoc& doc, const LayoutSettings& settings) {
    QImage image(kScreenWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-settings.visibleX, -settings.visibleY);
        QtCanvas canvas(painter);
        DrawScore(doc, canvas, settings, nullptr);
    }
    state.counters["systems"] = doc.GetMaxLine() + 1;
}

/// Chorale 1 in four voices after "Harmonize..." with the shipped "Pop style".
void BM_PaintHarmonisedChorale(benchmark::State& state) {
    BenchApp app;
    app.app.SetTestMode(true);
    std::string error;
    const auto doc = HarmonisedChorale(error);
    if (doc == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    Paint(state, *doc, Screen(0, 0));
    state.counters["symbols"] = doc->GetFunktionCount();
}
BENCHMARK(BM_PaintHarmonisedChorale)->Unit(benchmark::kMillisecond);

/// Every voice full of eighths, scrolled to a page row: `state.range(0)` is the system shown at the top.
void BM_PaintFullScore(benchmark::State& state) {
    BenchApp app;
    auto doc = FullDocument();
    LayoutScore(*doc);
    const int system = static_cast<int>(state.range(0));
    const int pageHeight = doc->GetSystemDistance() + 2 * doc->GetStaffDistance() + 240;
    Paint(state, *doc, Screen(0, system / 16 * pageHeight));
}
// The middle of the score (system 480 of 959: laid out, not drawn, beyond the 100 drawn pages) and the
// last rows that are drawn (from system 192 on).
BENCHMARK(BM_PaintFullScore)->Arg(480)->Arg(192)->Unit(benchmark::kMillisecond);

} // namespace
