// Painting the filter response chart offscreen at 1200 x 500 from a 4104-number plot array.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "bench/offscreen_application.h"
#include "filter/design_run.h"
#include "filter/filter_keys.h"
#include "filter/response.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/chart_paint.h"
#include "gui/plot/filt_design_geometry.h"
#include "tests/gui/low_pass_plot_array.h"

namespace {

using namespace tavrin;

class Source : public BKLMagPhaseSource {
public:
    std::vector<double> array;
    std::vector<double> theMagPhaseArray() const override { return array; }
};

// The whole redraw of the view: fetch the array, build the geometry, paint it into a QImage.
void BM_FilterChartRedraw(benchmark::State& state) {
    tavrin::bench::offscreenApplication();
    Source source;
    source.array = test::lowPassArray(static_cast<int>(state.range(0)), 24.0);
    BKLViewFiltDesign view;
    view.resize(1200, 500);
    view.setMagPhaseSource(&source);
    view.newChartOfType(static_cast<int>(state.range(1)), "KHz");
    QImage image(1200, 500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FilterChartRedraw)
    ->ArgNames({"taps", "phase"})
    ->Args({51, 0})
    ->Args({255, 0})
    ->Args({51, 1})
    ->Unit(benchmark::kMillisecond);

// A chart shown at the given size; by default the one it takes in the designer maximised on a
// full-HD screen.
struct ShownChart {
    QApplication& app = tavrin::bench::offscreenApplication();
    Source source;
    BKLViewFiltDesign view;
    explicit ShownChart(int width = 1560, int height = 760) {
        source.array = test::lowPassArray(255, 24.0);
        view.setMagPhaseSource(&source);
        view.newChartOfType(kMagnitudeChart, "KHz");
        view.resize(width, height);
        view.show();
        while (!view.windowHandle()->isExposed()) QApplication::processEvents();
        view.repaint();
    }
};

// From a pointer move to the chart repainted with its crosshair and readout (the move repaints
// only the pixels of the old and the new crosshair and readout, over the kept picture of the
// chart).
void BM_PointerMoveToReadout(benchmark::State& state) {
    ShownChart chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int x = 0;
    for (auto _ : state) {
        const QPointF at(100 + (x++ % 1200), 300);
        QMouseEvent move(QEvent::MouseMove, at, chart.view.mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart.view, &move);
        QApplication::processEvents();  // the repaint the move asked for
    }
    if (chart.view.interaction().readoutText().isEmpty()) state.SkipWithError("no readout");
}
BENCHMARK(BM_PointerMoveToReadout)
    ->ArgNames({"width", "height"})
    ->Args({1560, 760})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// From a Ctrl+wheel notch to the zoomed chart repainted, in and out again.
void BM_ZoomToRepainted(benchmark::State& state) {
    ShownChart chart;
    int notch = 0;
    for (auto _ : state) {
        chart.view.interaction().zoomAbout(400, 600, (notch++ % 8) < 4 ? 0.8 : 1.25);
        chart.view.repaint();
    }
    if (!chart.view.zoom()) state.SkipWithError("no zoom");
}
BENCHMARK(BM_ZoomToRepainted)->Unit(benchmark::kMillisecond);

// A design's arrays as the designer window hands them to the chart.
class DesignSource : public BKLMagPhaseSource {
public:
    std::vector<double> plotArray, doubleMagnitudes, precision, doubles;
    explicit DesignSource(std::size_t taps) {
        DesignedCoefficients d;
        designCoefficients(kLowPass, widthIndexOfBits(16), kKaiserWindow, 5.0, 0.3, 0.0, taps, d);
        precision = d.precision;
        doubles = d.c;
        std::vector<double> magnitude(kResponseBins), phase(kResponseBins);
        fftFilter(precision, magnitude, phase);
        doubleMagnitudes.resize(kResponseBins);
        fftFilter(doubles, doubleMagnitudes, {});
        plotArray = test::plotArray(24.0, magnitude, phase);
    }
    std::vector<double> theMagPhaseArray() const override { return plotArray; }
    std::vector<double> theDoubleMagnitudeArray() const override { return doubleMagnitudes; }
    std::vector<double> theCoefficients() const override { return precision; }
    std::vector<double> theDoubleCoefficients() const override { return doubles; }
};

// From a new design (255 taps and 253 in turn, so the view derives its arrays every time) to
// the view repainted at 1920 x 1080, each chart type, with and without the double-precision
// overlay.
void BM_NewDesignToRepaintedView(benchmark::State& state) {
    tavrin::bench::offscreenApplication();
    DesignSource designs[2] = {DesignSource(255), DesignSource(253)};
    struct Switching : BKLMagPhaseSource {
        const DesignSource* now = nullptr;
        std::vector<double> theMagPhaseArray() const override { return now->plotArray; }
        std::vector<double> theDoubleMagnitudeArray() const override {
            return now->doubleMagnitudes;
        }
        std::vector<double> theCoefficients() const override { return now->precision; }
        std::vector<double> theDoubleCoefficients() const override { return now->doubles; }
    } source;
    source.now = &designs[0];
    BKLViewFiltDesign view;
    view.resize(1920, 1080);
    view.setMagPhaseSource(&source);
    view.newChartOfType(static_cast<int>(state.range(0)), "KHz");
    view.setShowsDoublePrecision(state.range(1) != 0);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int turn = 0;
    for (auto _ : state) {
        source.now = &designs[++turn % 2];
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (view.curveSamples().empty()) state.SkipWithError("nothing drawn");
}
BENCHMARK(BM_NewDesignToRepaintedView)
    ->ArgNames({"type", "overlay"})
    ->ArgsProduct({{kMagnitudeChart, kPhaseChart, kLinearMagnitudeChart, kImpulseChart, kStepChart,
                    kGroupDelayChart, kZerosChart},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The geometry alone (grid rule, scales, labels, curve envelope), without pixels.
void BM_FilterChartGeometry(benchmark::State& state) {
    const auto array = test::lowPassArray(255, 24.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(filtDesignGeometry(array, 0, "KHz", 1200, 500, 1.0));
    }
}
BENCHMARK(BM_FilterChartGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
