// The filter chart's views beyond magnitude and phase: their arrays against the formulas, their
// geometry through the mapping, and the view that pulls, caches and paints them.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "filter/design_run.h"
#include "filter/filter_keys.h"
#include "filter/response.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/designer_test_main.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/filt_design_geometry.h"
#include "gui/plot/filt_views_geometry.h"
#include "tests/gui/low_pass_plot_array.h"

using namespace tavrin;

namespace {

constexpr double kPi = std::numbers::pi;

// A design as the window holds it: its coefficients, its plot array from the precision ones and
// the dB magnitudes of the double ones.
struct Design {
    std::vector<double> precision;
    std::vector<double> doubles;
    std::vector<double> plotArray;
    std::vector<double> doubleMagnitudes;
};

Design design(int type, std::size_t taps, int widthIndex, double fsOver2 = 1.0) {
    DesignedCoefficients d;
    designCoefficients(type, widthIndex, kHammingWindow, 0.0, 0.3, 0.5, taps, d);
    Design out{d.precision, d.c, {}, std::vector<double>(kResponseBins)};
    std::vector<double> magnitude(kResponseBins), phase(kResponseBins);
    fftFilter(d.precision, magnitude, phase);
    fftFilter(d.c, out.doubleMagnitudes, {});
    out.plotArray = test::plotArray(fsOver2, magnitude, phase);
    return out;
}

FiltViewInputs inputs(const Design& d, bool overlay) {
    return {d.plotArray,
            overlay ? std::span<const double>(d.doubleMagnitudes) : std::span<const double>(),
            d.precision, overlay ? std::span<const double>(d.doubles) : std::span<const double>()};
}

// H(w) = sum h[n] e^-jwn, as plainly as it is written.
std::complex<double> response(const std::vector<double>& h, double w) {
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n) sum += h[n] * std::polar(1.0, -w * n);
    return sum;
}

struct DesignCase {
    const char* what;
    int type;
    std::size_t taps;
    int width;
};

const DesignCase kDesigns[] = {
    {"low pass, 25 taps, double", kLowPass, 25, kWidthDouble},
    {"band pass, 51 taps, 8 bits", kBandPass, 51, widthIndexOfBits(8)},
    {"high pass, 255 taps, 16 bits", kHighPass, 255, widthIndexOfBits(16)},
};

TEST(FiltViewData, ArraysFollowTheirFormulas) {
    for (const DesignCase& c : kDesigns) {
        SCOPED_TRACE(c.what);
        const Design d = design(c.type, c.taps, c.width, 24.0);
        const double m = 0.5 * (c.taps - 1);

        // |H| of the bins the dB curve comes from, at the magnitude chart's frequencies.
        const FiltViewData linear = filtViewData(kLinearMagnitudeChart, inputs(d, true));
        const auto dB = filtDesignSamples(d.plotArray, kMagnitudeChart);
        ASSERT_EQ(linear.samples.size(), 2048u);
        ASSERT_EQ(linear.overlay.size(), 2048u);
        // (A bin of no modulus at all takes its neighbour's value in the dB curve, and here.)
        for (std::size_t i = 0; i < 2048; i += 7) {
            const double w = kPi * i / 2048.0;
            ASSERT_EQ(linear.samples[i].x, dB[i].x);
            const double precision = std::abs(response(d.precision, w));
            const double doubles = std::abs(response(d.doubles, w));
            if (precision > 1e-9) {
                ASSERT_NEAR(linear.samples[i].y, precision, 1e-9) << i;
            }
            if (doubles > 1e-9) {
                ASSERT_NEAR(linear.overlay[i].y, doubles, 1e-9) << i;
            }
        }

        // h[n] at n; s[n] the running sum, ending at H(0).
        const FiltViewData impulse = filtViewData(kImpulseChart, inputs(d, false));
        const FiltViewData step = filtViewData(kStepChart, inputs(d, true));
        ASSERT_EQ(impulse.samples.size(), c.taps);
        EXPECT_TRUE(impulse.overlay.empty());
        ASSERT_EQ(step.overlay.size(), c.taps);
        double sum = 0.0, doubleSum = 0.0;
        for (std::size_t n = 0; n < c.taps; ++n) {
            sum += d.precision[n];
            doubleSum += d.doubles[n];
            EXPECT_EQ(impulse.samples[n].x, static_cast<double>(n));
            EXPECT_EQ(impulse.samples[n].y, d.precision[n]);
            EXPECT_NEAR(step.samples[n].y, sum, 1e-12) << n;
            EXPECT_NEAR(step.overlay[n].y, doubleSum, 1e-12) << n;
        }
        EXPECT_NEAR(step.samples.back().y, response(d.precision, 0.0).real(), 1e-12);

        // Symmetric taps: flat at (N - 1) / 2 at every bin, the stopband's nulls included.
        const FiltViewData delay = filtViewData(kGroupDelayChart, inputs(d, true));
        ASSERT_EQ(delay.samples.size(), 2048u);
        for (std::size_t i = 0; i < 2048; ++i) {
            ASSERT_EQ(delay.samples[i].x, dB[i].x);
            ASSERT_NEAR(delay.samples[i].y, m, 1e-6) << i;
        }
        // The whole view puts it half way up.
        EXPECT_NEAR(0.5 * (delay.home.yLow + delay.home.yHigh), m, 1e-12);
    }
}

TEST(FiltViewData, GroupDelayOfTapsThatAreNotSymmetric) {
    // -d arg H / dw by central differences, the definition the formula stands for.
    const auto numeric = [](const std::vector<double>& h, double w) {
        const double dw = 1e-6;
        return -std::arg(response(h, w + dw) / response(h, w - dw)) / (2 * dw);
    };
    const std::vector<std::vector<double>> cases{
        {0.0, 0.0, 0.0, 1.0},        // a pure delay of 3
        {1.0, 0.6},                  // minimum phase, under half a sample
        {0.3, 1.0, -0.4, 0.2, 0.1},  // no symmetry at all
    };
    for (const auto& h : cases) {
        SCOPED_TRACE(h.size());
        const auto tau = groupDelay(h, 2048);
        ASSERT_EQ(tau.size(), 2048u);
        for (std::size_t i = 1; i < 2048; i += 31)
            ASSERT_NEAR(tau[i], numeric(h, kPi * i / 2048.0), 1e-5) << i;
    }
    // A null on the grid (w = pi / 2): the delay stays finite and flat there, whether the taps
    // are symmetric or only their nonzero part is.
    for (const std::vector<double>& h : {std::vector<double>{1, 0, 1}, {1, 0, 1, 0}}) {
        const auto tau = groupDelay(h, 2048);
        for (std::size_t i = 0; i < 2048; ++i) ASSERT_NEAR(tau[i], 1.0, 1e-9) << i;
    }
}

// ---- Geometry ----

const ChartMarkers* markersOf(const FiltViewGeometry& v, MarkerShape shape) {
    for (const ChartMarkers& m : v.markers)
        if (m.shape == shape) return &m;
    return nullptr;
}

TEST(FiltViewGeometry, StemsStandAtEachTapFromZeroToItsValue) {
    const Design d = design(kLowPass, 51, widthIndexOfBits(8));
    const double w = 1000, h = 400;
    for (const bool overlay : {false, true}) {
        SCOPED_TRACE(overlay);
        const FiltViewData data = filtViewData(kImpulseChart, inputs(d, overlay));
        const FiltViewGeometry v = filtViewGeometry(data, "Norm", w, h, 1.0);
        const auto m = filtViewMapping(data, w, h);
        ASSERT_TRUE(m);
        const ChartMarkers* dots = markersOf(v, MarkerShape::Dot);
        ASSERT_TRUE(dots);
        ASSERT_EQ(dots->points.size(), 51u);
        ASSERT_EQ(dots->stems.size(), 51u);
        for (std::size_t n = 0; n < 51; ++n) {
            const ChartPoint top{m->x.toPixel(n), m->y.toPixel(d.precision[n])};
            EXPECT_NEAR(dots->points[n].x, top.x, 1e-9);
            EXPECT_NEAR(dots->points[n].y, top.y, 1e-9);
            EXPECT_NEAR(dots->stems[n].from.y, m->y.toPixel(0.0), 1e-9);
            EXPECT_EQ(dots->stems[n].from.x, top.x);
            EXPECT_NEAR(dots->stems[n].to.y, top.y, 1e-9);
            // The whole view shows every stem inside the frame.
            EXPECT_TRUE(top.x > 0 && top.x < w && top.y > 0 && top.y < h) << n;
        }
        const ChartMarkers* rings = markersOf(v, MarkerShape::Ring);
        ASSERT_EQ(rings != nullptr, overlay);
        if (overlay) {
            for (std::size_t n = 0; n < 51; ++n)
                EXPECT_NEAR(rings->points[n].y, m->y.toPixel(d.doubles[n]), 1e-9);
            // Drawn first, so the quantised dots stay on top.
            EXPECT_EQ(&v.markers.front(), rings);
        }
    }
}

TEST(FiltViewGeometry, LineViewsDrawTheirSamplesThroughTheMapping) {
    const Design d = design(kLowPass, 51, widthIndexOfBits(12), 24.0);
    const double w = 1200, h = 500;
    for (const int type : {kLinearMagnitudeChart, kStepChart, kGroupDelayChart}) {
        SCOPED_TRACE(type);
        const FiltViewData data = filtViewData(type, inputs(d, true));
        const FiltViewGeometry v = filtViewGeometry(data, "KHz", w, h, 1.0);
        const auto m = filtViewMapping(data, w, h);
        ASSERT_TRUE(m);
        // Every sample is a point of the curve (a stair holds each step from n to n + 1).
        const auto onCurve = [&](double x, double y) {
            return std::any_of(v.chart.curve.begin(), v.chart.curve.end(), [&](ChartPoint p) {
                return std::fabs(p.x - m->x.toPixel(x)) < 1e-6 &&
                       std::fabs(p.y - m->y.toPixel(y)) < 1e-6;
            });
        };
        for (std::size_t i = 0; i < data.samples.size(); i += type == kStepChart ? 1 : 37) {
            const ChartSample s = data.samples[i];
            EXPECT_TRUE(onCurve(s.x, s.y)) << i;
            if (type == kStepChart) {
                EXPECT_TRUE(onCurve(s.x + 1, s.y)) << i;
            }
        }
        // The double-precision curve under the quantised one; the delay has none: symmetric taps
        // stay symmetric when quantised, so both delays are the same flat line.
        EXPECT_EQ(v.chart.underCurve.empty(), type == kGroupDelayChart);
        EXPECT_FALSE(v.chart.grid.empty());
        for (const ChartPoint& p : v.chart.curve) ASSERT_TRUE(p.y >= 0 && p.y <= h);
    }
    // The delay is one flat line half way up the whole view.
    const FiltViewData delay = filtViewData(kGroupDelayChart, inputs(d, false));
    for (const ChartPoint& p : filtViewGeometry(delay, "KHz", w, h, 1.0).chart.curve)
        ASSERT_NEAR(p.y, h / 2, 1e-4);
}

struct ZerosCase {
    const char* what;
    std::vector<double> h;
    std::vector<std::complex<double>> zeros;
    std::size_t offChart;
};

TEST(FiltViewGeometry, ZerosStandOnTheZPlaneWithOneScaleOnBothAxes) {
    using C = std::complex<double>;
    const ZerosCase cases[] = {
        {"on the unit circle", {1, 0, 1}, {C(0, 1), C(0, -1)}, 0},
        {"a reciprocal pair on the real axis", {1, -2.5, 1}, {C(0.5, 0), C(2, 0)}, 0},
        {"trailing zero taps at the origin", {1, 0, 0}, {C(0, 0), C(0, 0)}, 0},
        {"a tiny first tap puts one far out", {1e-6, 1}, {C(-1e6, 0)}, 1},
    };
    const double w = 800, h = 300;
    for (const ZerosCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FiltViewData data = filtViewData(kZerosChart, {{}, {}, c.h, c.h});
        ASSERT_EQ(data.samples.size(), c.zeros.size());
        EXPECT_EQ(data.offChart, c.offChart);
        const auto m = filtViewMapping(data, w, h);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->x.scale, m->y.scale);
        // The whole view: centred on 0, showing the unit circle and every zero within reach.
        EXPECT_NEAR(m->x.toPixel(0), w / 2, 1e-9);
        EXPECT_NEAR(m->y.toPixel(0), h / 2, 1e-9);
        const FiltViewGeometry v = filtViewGeometry(data, "Norm", w, h, 1.0);
        ASSERT_FALSE(v.guides.empty());
        for (const ChartPoint& p : v.guides.front())
            ASSERT_NEAR(std::hypot(p.x - w / 2, p.y - h / 2), m->x.scale, 1e-6);
        EXPECT_LT(m->x.scale, h / 2);  // the circle inside the frame
        const ChartMarkers* rings = markersOf(v, MarkerShape::Ring);
        const ChartMarkers* crosses = markersOf(v, MarkerShape::Cross);
        ASSERT_TRUE(rings && crosses);
        EXPECT_EQ(rings->points.size(), c.zeros.size() - c.offChart);
        EXPECT_EQ(crosses->points.size(), c.zeros.size() - c.offChart);
        for (const C& z : c.zeros) {
            if (std::abs(z) > kZerosViewLimit) continue;
            const ChartPoint at{m->x.toPixel(z.real()), m->y.toPixel(z.imag())};
            EXPECT_TRUE(std::any_of(rings->points.begin(), rings->points.end(), [&](ChartPoint p) {
                return std::hypot(p.x - at.x, p.y - at.y) < 1e-3;
            })) << z;
        }
        const bool noted = std::any_of(
            v.chart.labels.begin(), v.chart.labels.end(),
            [](const ChartLabel& l) { return l.text.find("off the chart") != std::string::npos; });
        EXPECT_EQ(noted, c.offChart > 0);
    }
    // A zoom of any shape keeps the scales equal, the zoom's centre in the middle.
    const FiltViewData data = filtViewData(kZerosChart, {{}, {}, cases[1].h, {}});
    const auto m = filtViewMapping(data, w, h, ChartRange{0.0, 3.0, -0.1, 0.1});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->x.scale, m->y.scale);
    EXPECT_NEAR(m->x.toPixel(1.5), w / 2, 1e-9);
    EXPECT_NEAR(m->x.toPixel(0.0), 0.0, 1e-9);  // the wider span fills the width
}

TEST(FiltViewGeometry, ALowPassHasItsStopbandZerosOnTheUnitCircle) {
    const Design d = design(kLowPass, 51, kWidthDouble);
    const FiltViewData data = filtViewData(kZerosChart, inputs(d, false));
    ASSERT_EQ(data.samples.size(), 50u);
    int onCircle = 0;
    for (const ChartSample& z : data.samples) {
        const double r = std::hypot(z.x, z.y);
        // On the circle, or one of a reciprocal pair off it.
        onCircle += std::fabs(r - 1.0) < 1e-6;
        ASSERT_TRUE(std::any_of(data.samples.begin(), data.samples.end(), [&](ChartSample o) {
            return std::hypot(o.x - z.x / (r * r), o.y - z.y / (r * r)) <
                   1e-6 * std::max(1.0, 1 / r);
        }));
        // No stopband zero inside the passband (below 0.3 of fs/2, where a zero off the circle
        // may).
        if (std::fabs(r - 1.0) < 1e-6) {
            EXPECT_GT(std::fabs(std::atan2(z.y, z.x)), 0.3 * kPi);
        }
    }
    EXPECT_GT(onCircle, 25);
}

TEST(FiltViewGeometry, NoDataDrawsTheEmptyFrame) {
    for (int type = kLinearMagnitudeChart; type < kChartTypeCount; ++type) {
        SCOPED_TRACE(type);
        const FiltViewData data = filtViewData(type, {});
        EXPECT_TRUE(data.samples.empty());
        EXPECT_FALSE(filtViewMapping(data, 400, 300));
        const FiltViewGeometry v = filtViewGeometry(data, "Norm", 400, 300, 1.0);
        EXPECT_TRUE(v.chart.curve.empty() && v.chart.labels.empty() && v.markers.empty());
    }
}

// ---- The view ----

class Source : public BKLMagPhaseSource {
public:
    Design d;
    std::vector<double> theMagPhaseArray() const override { return d.plotArray; }
    std::vector<double> theDoubleMagnitudeArray() const override { return d.doubleMagnitudes; }
    std::vector<double> theCoefficients() const override { return d.precision; }
    std::vector<double> theDoubleCoefficients() const override { return d.doubles; }
};

QImage grab(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    view.render(&image);
    return image;
}

bool near(QRgb p, const QColor& c, int tolerance) {
    return std::abs(qRed(p) - c.red()) <= tolerance &&
           std::abs(qGreen(p) - c.green()) <= tolerance &&
           std::abs(qBlue(p) - c.blue()) <= tolerance;
}

// Whether a pixel within `reach` of chart point p (y up) has colour c.
bool colourNear(const QImage& image, ChartPoint p, const QColor& c, int reach = 2) {
    const int x0 = static_cast<int>(std::lround(p.x));
    const int y0 = static_cast<int>(std::lround(image.height() - p.y));
    for (int y = y0 - reach; y <= y0 + reach; ++y)
        for (int x = x0 - reach; x <= x0 + reach; ++x)
            if (image.rect().contains(x, y) && near(image.pixel(x, y), c, 12)) return true;
    return false;
}

struct ViewCase {
    int type;
    const char* exportName;
    std::string yUnit;
    const char* png;
};

TEST(BKLViewFiltDesign, EachViewReadsExportsAndPaintsItsData) {
    Source source;
    source.d = design(kLowPass, 51, widthIndexOfBits(8), 24.0);
    const ViewCase cases[] = {
        {kLinearMagnitudeChart, "magnitude-linear", "", "magnitude-linear.png"},
        {kImpulseChart, "impulse", "", "impulse.png"},
        {kStepChart, "step", "", "step.png"},
        {kGroupDelayChart, "group-delay", "samples", "group-delay.png"},
        {kZerosChart, "zeros", "", "zeros.png"},
    };
    const int w = 900, h = 400;
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.exportName);
        BKLViewFiltDesign view;
        view.resize(w, h);
        view.setMagPhaseSource(&source);
        view.newChartOfType(c.type, "KHz");
        view.setShowsDoublePrecision(true);
        const QImage image = grab(view);
        EXPECT_EQ(view.interaction().exportBaseName(), QString::fromUtf8(c.exportName));
        EXPECT_EQ(view.yAxisText().unit, c.yUnit);
        // What the readout and the CSV read is the view's data, through the drawn mapping.
        const FiltViewData data = filtViewData(c.type, inputs(source.d, true));
        const auto samples = view.curveSamples();
        ASSERT_EQ(samples.size(), data.samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            ASSERT_EQ(samples[i].x, data.samples[i].x);
            ASSERT_EQ(samples[i].y, data.samples[i].y);
        }
        const auto m = view.chartMapping();
        ASSERT_TRUE(m);
        const auto want = filtViewMapping(data, w, h);
        EXPECT_EQ(m->x.scale, want->x.scale);
        EXPECT_EQ(m->y.offset, want->y.offset);
        // The quantised data in its colour where the mapping puts it (the middle sample, clear of
        // the frame).
        const ChartSample s = samples[samples.size() / 2];
        const QColor colour =
            c.type == kGroupDelayChart ? chart_style::curveGreen() : chart_style::curveBlue();
        EXPECT_TRUE(colourNear(image, {m->x.toPixel(s.x), m->y.toPixel(s.y)}, colour,
                               c.type == kZerosChart ? 5 : 2));
        if (const char* dir = std::getenv("TAVRIN_CHART_PNG"))
            image.save(QString::fromUtf8(dir) + "/" + c.png);
    }
}

TEST(BKLViewFiltDesign, ANewDesignReplacesTheKeptViewData) {
    Source source;
    source.d = design(kLowPass, 25, kWidthDouble);
    BKLViewFiltDesign view;
    view.resize(600, 300);
    view.setMagPhaseSource(&source);
    for (const int type : {kImpulseChart, kZerosChart, kGroupDelayChart}) {
        SCOPED_TRACE(type);
        view.newChartOfType(type, "Norm");
        grab(view);
        const auto before = view.curveSamples();
        source.d = design(kLowPass, source.d.precision.size() == 25 ? 51 : 25, kWidthDouble);
        grab(view);
        const auto after = view.curveSamples();
        const auto want = filtViewData(type, inputs(source.d, false)).samples;
        const auto same = [](const std::vector<ChartSample>& a, const std::vector<ChartSample>& b) {
            return std::equal(
                a.begin(), a.end(), b.begin(), b.end(),
                [](ChartSample p, ChartSample q) { return p.x == q.x && p.y == q.y; });
        };
        EXPECT_TRUE(same(after, want));
        EXPECT_FALSE(same(after, before));
    }
}

TEST(BKLViewFiltDesign, TheOverlayActionNamesWhatItShows) {
    BKLViewFiltDesign view;
    const QString magnitude = view.doublePrecisionAction()->text();
    for (const int type : {kImpulseChart, kStepChart, kZerosChart}) {
        view.newChartOfType(type, "Norm");
        EXPECT_EQ(view.doublePrecisionAction()->text(),
                  QStringLiteral("Show Double-Precision Coefficients"));
    }
    view.newChartOfType(kLinearMagnitudeChart, "Norm");
    EXPECT_EQ(view.doublePrecisionAction()->text(), magnitude);
}

TEST(BKLViewFiltDesign, MagnitudeAndPhaseIgnoreTheCoefficients) {
    // A source of the plot array alone and one with every array draw the same two charts.
    class ArrayOnly : public BKLMagPhaseSource {
    public:
        std::vector<double> array;
        std::vector<double> theMagPhaseArray() const override { return array; }
    };
    Source full;
    full.d = design(kLowPass, 51, widthIndexOfBits(8), 24.0);
    ArrayOnly only;
    only.array = full.d.plotArray;
    for (const int type : {kMagnitudeChart, kPhaseChart}) {
        BKLViewFiltDesign a, b;
        for (BKLViewFiltDesign* v : {&a, &b}) {
            v->resize(700, 300);
            v->newChartOfType(type, "KHz");
        }
        a.setMagPhaseSource(&full);
        b.setMagPhaseSource(&only);
        EXPECT_TRUE(grab(a) == grab(b)) << type;
    }
}

}  // namespace
