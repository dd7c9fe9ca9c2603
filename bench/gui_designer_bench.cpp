// From pressing the design button to the repainted response chart, in a window of a realistic
// size on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QWindow>

#include "bench/offscreen_application.h"
#include "filter/filter_keys.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/filter/BKLWinFilterDesign.h"

namespace {

using tavrin::Object;
namespace keys = tavrin::keys;

// The frequencies are the same for each filter type: cutoff 3.0 and centre 12.0 against 48.0 are
// 0.0625 and 0.25 of the sampling frequency.
tavrin::Dictionary request(int filterType, int window, double length) {
    return {{keys::kFpUnits, Object::integer(1)},
            {keys::kFpFilterType, Object::integer(filterType)},
            {keys::kFpFilterWidth, Object::integer(5)},
            {keys::kFpWindowType, Object::integer(window)},
            {keys::kFpSamplingFreq, Object::real(48.0)},
            {keys::kFpCutoffFreq, Object::real(3.0)},
            {keys::kFpCenterFreq, Object::real(12.0)},
            {keys::kFpFilterLength, Object::real(length)},
            {keys::kFpBetaUpsilon, Object::real(6.0)}};
}

// args: filter type, window, number of taps, window width and height (1920 x 1080: maximised
// on a full-HD screen).
void BM_DesignToRepaintedChart(benchmark::State& state) {
    // Qt needs the application object before any widget is built, so this call stays first.
    tavrin::bench::offscreenApplication();
    tavrin::DesignLibrary library("/nonexistent/tavrin-bench");
    // Like the library, declared before the window that is built from it, so it is destroyed after
    // the window.
    tavrin::BKLFilterDesignerModel model;
    tavrin::BKLWinFilterDesign window(model, library);
    window.resize(static_cast<int>(state.range(3)), static_cast<int>(state.range(4)));
    // show() alone does not mean the window is exposed; pumping events until it is keeps that
    // start-up out of the timing.
    window.show();
    while (!window.windowHandle()->isExposed()) QApplication::processEvents();
    window.restoreFilterParameters(request(static_cast<int>(state.range(0)),
                                           static_cast<int>(state.range(1)),
                                           static_cast<double>(state.range(2))));
    // Both names must match the object names set in the window: findChild returns null without a
    // match, and the loop uses the pointers directly.
    auto* design = window.findChild<QPushButton*>("designFilterBut");
    auto* chart = window.findChild<tavrin::BKLViewFiltDesign*>("viewFiltDesign");
    for (auto _ : state) {
        design->click();
        // repaint() paints at once, where update() would only queue a paint for an event loop that
        // does not run here.
        chart->repaint();
    }
    // Checked once after the loop, so it judges the last design and adds nothing to the timing.
    if (window.theMagPhaseArray().empty()) state.SkipWithError("the design failed");
    state.counters["chart_width"] = chart->width();
}
// The 25-tap and 255-tap designs run at both window sizes, so their pairs of rows show the effect
// of size alone.
BENCHMARK(BM_DesignToRepaintedChart)
    ->ArgNames({"type", "window", "taps", "w", "h"})
    ->Args({0, 2, 25, 1100, 640})
    ->Args({1, 9, 101, 1100, 640})
    ->Args({1, 10, 255, 1100, 640})
    ->Args({0, 2, 25, 1920, 1080})
    ->Args({1, 10, 255, 1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
