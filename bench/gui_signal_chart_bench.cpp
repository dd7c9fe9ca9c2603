// The signal charts painted offscreen at 1200 x 400, and the signal designer from pressing Design
// to both charts repainted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include "bench/offscreen_application.h"
#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/signal/BKLWinSignalDesign.h"
#include "signal/signal_keys.h"
#include "tests/gui/signal_plot_arrays.h"

namespace {

using namespace tavrin;

class Source : public BKLSignalArraySource {
public:
    std::vector<double> time;
    std::vector<double> freq;
    std::vector<double> theTimeArray() const override { return time; }
    std::vector<double> theFreqArray() const override { return freq; }
};

// The whole redraw of the time chart at zoom 2^range(0): fetch, geometry, paint.
void BM_TimeChartRedraw(benchmark::State& state) {
    tavrin::bench::offscreenApplication();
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
    tavrin::bench::offscreenApplication();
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

// From a pointer move to a signal chart shown at 1920 x 1080 repainted with its crosshair and
// readout, over the kept picture of the chart: the waveform of all 16,384 samples (chart 0) or the
// spectrum of all 8192 bins (chart 1).
void BM_PointerMoveToReadout(benchmark::State& state) {
    tavrin::bench::offscreenApplication();
    Source source;
    source.time = test::signalPlotArray(100.0, 10.0, 0, 0, test::twoToneSamples());
    source.freq = test::signalPlotArray(100.0, 40.0, 0, 0, test::peakSpectrum(1600, 0.5));
    BKLViewTimeSignalDesign time;
    time.setSignalArraySource(&source);
    time.setZoomLevel(1.0);
    BKLViewFreqSignalDesign freq;
    freq.setSignalArraySource(&source);
    QWidget& view = state.range(0) == 0 ? static_cast<QWidget&>(time) : freq;
    view.resize(1920, 1080);
    view.show();
    while (!view.windowHandle()->isExposed()) QApplication::processEvents();
    view.repaint();
    int x = 0;
    for (auto _ : state) {
        const QPointF at(100 + (x++ % 1600), 500);
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QApplication::processEvents();  // the repaint the move asked for
    }
    const QString readout =
        state.range(0) == 0 ? time.interaction().readoutText() : freq.interaction().readoutText();
    if (readout.isEmpty()) state.SkipWithError("no readout");
}
BENCHMARK(BM_PointerMoveToReadout)->ArgName("chart")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Pressing Design on a noisy two-tone design, then both charts repainted, in a window of a
// realistic size.
void BM_DesignToRepaintedCharts(benchmark::State& state) {
    tavrin::bench::offscreenApplication();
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
