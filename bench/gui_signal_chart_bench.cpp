// The signal charts painted offscreen at 1200 x 400, and the signal designer from pressing Design
// to both charts repainted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QWindow>

#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/signal/BKLWinSignalDesign.h"
#include "signal/signal_keys.h"
#include "tests/gui/signal_plot_arrays.h"

namespace {

using namespace tavrin;

QApplication& application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "gui_signal_chart_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

class Source : public BKLSignalArraySource {
public:
    std::vector<double> time;
    std::vector<double> freq;
    std::vector<double> theTimeArray() const override { return time; }
    std::vector<double> theFreqArray() const override { return freq; }
};

// The whole redraw of the time chart at zoom 2^range(0): fetch, geometry, paint.
void BM_TimeChartRedraw(benchmark::State& state) {
    application();
    Source source;
    source.time = test::signalPlotArray(100.0, 10.0, 0, 0, test::twoToneSamples());
    BKLViewTimeSignalDesign view;
    view.resize(1200, 400);
    view.setSignalArraySource(&source);
    view.setZoomLevel(std::ldexp(1.0, static_cast<int>(state.range(0))));
    QImage image(1200, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TimeChartRedraw)->ArgName("zoomLog2")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// The whole redraw of the spectrum chart with D = 1 (all 8192 bins) and with D = 2.5.
void BM_FreqChartRedraw(benchmark::State& state) {
    application();
    Source source;
    source.freq = test::signalPlotArray(100.0, static_cast<double>(state.range(0)), 0, 0,
                                        test::peakSpectrum(1600, 0.5));
    BKLViewFreqSignalDesign view;
    view.resize(1200, 400);
    view.setSignalArraySource(&source);
    QImage image(1200, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FreqChartRedraw)->ArgName("fMax")->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond);

// Pressing Design on a noisy two-tone design, then both charts repainted, in a window of a
// realistic size.
void BM_DesignToRepaintedCharts(benchmark::State& state) {
    application();
    DesignLibrary library("/nonexistent/tavrin-bench");
    BKLSignalDesignerModel model;
    BKLWinSignalDesign window(model, library);
    window.resize(1180, 720);
    window.show();
    while (!window.windowHandle()->isExposed()) QApplication::processEvents();
    window.restoreSignalParameters({
        {keys::kSpFreqUnits, Object::integer(kSignalMHz)},
        {keys::kSpVoltUnits, Object::integer(kVolts)},
        {keys::kSpFreqSamp, Object::real(100.0)},
        {keys::kSpYStep, Object::real(kTwoCosinesFunction)},
        {keys::kSpParm1, Object::real(1.0)},
        {keys::kSpParm2, Object::real(3.0)},
        {keys::kSpParm3, Object::real(0.5)},
        {keys::kSpParm4, Object::real(8.0)},
        {keys::kSpParm5, Object::real(0.1)},
        {keys::kSpParm6, Object::real(0.0)},
    });
    auto* design = window.findChild<QPushButton*>("designSignalBut");
    auto* time = window.findChild<BKLViewTimeSignalDesign*>("viewTimeSignalDesign");
    auto* freq = window.findChild<BKLViewFreqSignalDesign*>("viewFreqSignalDesign");
    time->setZoomLevel(std::ldexp(1.0, static_cast<int>(state.range(0))));
    for (auto _ : state) {
        design->click();
        time->repaint();
        freq->repaint();
    }
    if (window.theTimeArray().empty()) state.SkipWithError("the design failed");
}
BENCHMARK(BM_DesignToRepaintedCharts)
    ->ArgName("zoomLog2")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
