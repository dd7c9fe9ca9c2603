// Painting the filter response chart offscreen at 1200 x 500 from a 4104-number plot array.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "charts/BKLViewFiltDesign.h"
#include "charts/chart_paint.h"
#include "charts/filt_design_geometry.h"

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

// The plot array of a Hamming low pass of n taps, cutoff 0.3: dB magnitude by a direct DFT and the
// linear phase of its symmetric taps; more taps give more stopband lobes, hence more curve to
// paint.
std::vector<double> lowPassArray(int n) {
    const double pi = std::numbers::pi;
    const int m = (n - 1) / 2;
    std::vector<double> taps(n);
    for (int i = 0; i < n; ++i) {
        const int k = i - m;
        const double ideal = k == 0 ? 0.3 : std::sin(pi * 0.3 * k) / (pi * k);
        taps[i] = ideal * (0.54 - 0.46 * std::cos(2 * pi * i / (n - 1)));
    }
    std::vector<double> magnitude(2048), phase(2048);
    for (int bin = 0; bin < 2048; ++bin) {
        std::complex<double> sum = 0.0;
        for (int i = 0; i < n; ++i) sum += taps[i] * std::polar(1.0, -2 * pi * bin * i / 4096.0);
        magnitude[bin] = 20 * std::log10(std::max(std::abs(sum), 1e-10));
        phase[bin] = -m * pi * bin / 2048.0;
    }
    std::vector<double> a{2048.0,
                          *std::max_element(magnitude.begin(), magnitude.end()),
                          *std::min_element(magnitude.begin(), magnitude.end()),
                          24.0,
                          *std::max_element(phase.begin(), phase.end()),
                          *std::min_element(phase.begin(), phase.end()),
                          0.0,
                          0.0};
    a.insert(a.end(), magnitude.begin(), magnitude.end());
    a.insert(a.end(), phase.begin(), phase.end());
    return a;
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
    source.array = lowPassArray(static_cast<int>(state.range(0)));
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

// The geometry alone (grid rule, scales, labels, curve envelope), without pixels.
void BM_FilterChartGeometry(benchmark::State& state) {
    const auto array = lowPassArray(255);
    for (auto _ : state) {
        benchmark::DoNotOptimize(filtDesignGeometry(array, 0, "KHz", 1200, 500, 1.0));
    }
}
BENCHMARK(BM_FilterChartGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
