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

#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/chart_paint.h"
#include "gui/plot/filt_design_geometry.h"
#include "tests/gui/low_pass_plot_array.h"

namespace {

using namespace tavrin;

QApplication& application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "gui_filter_chart_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

class Source : public BKLMagPhaseSource {
public:
    std::vector<double> array;
    std::vector<double> theMagPhaseArray() const override { return array; }
};

// The whole redraw of the view: fetch the array, build the geometry, paint it into a QImage.
void BM_FilterChartRedraw(benchmark::State& state) {
    application();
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

// A chart of the size it takes in the designer maximised on a full-HD screen, shown.
struct ShownChart {
    QApplication& app = application();
    Source source;
    BKLViewFiltDesign view;
    ShownChart() {
        source.array = test::lowPassArray(255, 24.0);
        view.setMagPhaseSource(&source);
        view.newChartOfType(kMagnitudeChart, "KHz");
        view.resize(1560, 760);
        view.show();
        while (!view.windowHandle()->isExposed()) QApplication::processEvents();
        view.repaint();
    }
};

// From a pointer move to the chart repainted with its crosshair and readout (the move repaints
// only the pixels of the old and the new crosshair and readout).
void BM_PointerMoveToReadout(benchmark::State& state) {
    ShownChart chart;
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
BENCHMARK(BM_PointerMoveToReadout)->Unit(benchmark::kMillisecond);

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

// The geometry alone (grid rule, scales, labels, curve envelope), without pixels.
void BM_FilterChartGeometry(benchmark::State& state) {
    const auto array = test::lowPassArray(255, 24.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(filtDesignGeometry(array, 0, "KHz", 1200, 500, 1.0));
    }
}
BENCHMARK(BM_FilterChartGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
