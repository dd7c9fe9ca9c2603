// The filter response chart: its geometry for given plot arrays, its redraw scheme, its pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/chart_paint.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/curve_envelope.h"
#include "gui/plot/filt_design_geometry.h"
#include "gui/designer_test_main.h"
#include "tests/gui/low_pass_plot_array.h"

using namespace tavrin;

namespace {

using test::lowPassArray;
using test::plotArray;

// A plot array whose header says what the test needs: magnitude minimum, fs/2, phase extremes.
std::vector<double> headerArray(double magMin, double fsOver2, double phaseMax, double phaseMin) {
    std::vector<double> magnitude(2048), phase(2048);
    for (int i = 0; i < 2048; ++i) {
        magnitude[i] = magMin * i / 2047.0;
        phase[i] = phaseMax + (phaseMin - phaseMax) * i / 2047.0;
    }
    return plotArray(fsOver2, magnitude, phase);
}

std::vector<std::string> texts(const ChartGeometry& g) {
    std::vector<std::string> out;
    for (const ChartLabel& l : g.labels) out.push_back(l.text);
    return out;
}

std::vector<std::string> textsAt(const ChartGeometry& g, double x) {
    std::vector<std::string> out;
    for (const ChartLabel& l : g.labels) {
        if (l.at.x == x && l.at.y != 5.0) out.push_back(l.text);
    }
    return out;
}

using Strings = std::vector<std::string>;

struct AxisCase {
    const char* what;
    int chartType;
    double magMin, phaseMax, phaseMin;
    Strings labels;  // the horizontal lines' labels, top to bottom
    int zeroLine;    // index of the zero line among them
    double step;
};

TEST(FiltDesignGeometry, VerticalAxisStepsLabelsAndLines) {
    const AxisCase cases[] = {
        {"magnitude -87.3 dB",
         0,
         -87.3,
         0.0,
         -10.0,
         {" 0 dB", "-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80", "-90"},
         0,
         10},
        {"magnitude -250 dB",
         0,
         -250.0,
         0.0,
         -10.0,
         {" 0 dB", "-30", "-60", "-90", "-120", "-150", "-180", "-210", "-240", "-270"},
         0,
         30},
        {"phase -37.7 to 0.5 rad",
         1,
         -87.3,
         0.5,
         -37.7,
         {"5", " 0 Rad", "-5", "-10", "-15", "-20", "-25", "-30", "-35", "-40"},
         1,
         5},
        {"phase all below 0", 1, -87.3, 0.0, -3.0, {" 0 Rad", "-2", "-4"}, 0, 2},
    };
    const double w = 1000.0, h = 500.0;
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = filtDesignGeometry(headerArray(c.magMin, 1.0, c.phaseMax, c.phaseMin),
                                          c.chartType, "Norm", w, h, 1.0);
        EXPECT_EQ(textsAt(g, 5.0), c.labels);
        // The horizontal lines are the first ones, full width, evenly from 0.9 H to 0.1 H.
        const std::size_t n = c.labels.size();
        ASSERT_GE(g.grid.size(), n);
        for (std::size_t k = 0; k < n; ++k) {
            const double y = 0.9 * h - 0.8 * h * k / (n - 1);
            EXPECT_NEAR(g.grid[k].from.y, y, 1e-3) << k;
            EXPECT_NEAR(g.grid[k].to.y, y, 1e-3) << k;
            EXPECT_EQ(g.grid[k].from.x, 0.0);
            EXPECT_EQ(g.grid[k].to.x, w);
        }
        // The curve's first point (0 dB, or the phase maximum) stands that far above the zero line.
        const double yScale = 0.8 * h / ((n - 1) * c.step);
        const double first = c.chartType == 1 ? c.phaseMax : 0.0;
        EXPECT_NEAR(g.curve.front().y, g.grid[c.zeroLine].from.y + first * yScale, 1e-3);
        EXPECT_EQ(g.curveColor,
                  c.chartType == 1 ? chart_style::curveGreen() : chart_style::curveBlue());
    }
}

struct FrequencyCase {
    const char* what;
    double fsOver2;
    const char* units;
    Strings labels;     // along the bottom, left to right, then the origin label
    std::size_t lines;  // vertical lines, the last ones' labels with no room before the edge
};

TEST(FiltDesignGeometry, FrequencyGridAndOriginLabel) {
    const FrequencyCase cases[] = {
        {"Norm",
         1.0,
         "Norm",
         {"0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70", "0.80", "0.90", "0 Norm"},
         10},
        {"KHz, fs 48", 24.0, "KHz", {"5.00", "10.00", "15.00", "20.00", "0 KHz"}, 5},
        {"MHz, fs 2.5: 0.1 would need 13",
         1.25,
         "MHz",
         {"0.20", "0.40", "0.60", "0.80", "1.00", "1.20", "0 MHz"},
         7},
    };
    const double w = 1200.0, h = 400.0;
    for (const FrequencyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g =
            filtDesignGeometry(headerArray(-87.3, c.fsOver2, 0.0, -10.0), 0, c.units, w, h, 1.0);
        Strings bottom;
        std::vector<double> xs;
        for (const ChartLabel& l : g.labels) {
            if (l.at.y != 5.0) continue;
            bottom.push_back(l.text);
            xs.push_back(l.at.x);
        }
        EXPECT_EQ(bottom, c.labels);
        EXPECT_EQ(xs.back(), 5.0);  // origin label at (5, 5)
        // Vertical lines follow the ten horizontal ones, from the bottom edge to the top edge, at
        // x = W f / fsOver2; each label stands 5 pixels right of its line.
        ASSERT_EQ(g.grid.size(), 10 + c.lines);
        for (std::size_t k = 0; k < c.lines; ++k) {
            const ChartLine& line = g.grid[10 + k];
            const double x = w * static_cast<double>(k + 1) * std::stod(c.labels[0]) / c.fsOver2;
            EXPECT_NEAR(line.from.x, x, 1e-3) << k;
            EXPECT_EQ(line.to.x, line.from.x);
            EXPECT_EQ(line.from.y, 0.0);
            EXPECT_EQ(line.to.y, h);
            if (k + 1 < xs.size()) {
                EXPECT_EQ(xs[k], line.from.x + 5.0);
            }
        }
    }
    const auto norm = filtDesignGeometry(headerArray(-87.3, 1.0, 0.0, -10.0), 0, "Norm", w, h, 1.0);
    EXPECT_NEAR(norm.grid.back().from.x, w, 1e-3);  // the tenth line on the right edge
    const auto khz = filtDesignGeometry(headerArray(-87.3, 24.0, 0.0, -10.0), 0, "KHz", w, h, 1.0);
    EXPECT_GT(khz.grid.back().from.x, w);  // 25 lies beyond 24, out of sight
}

// The curve as the formula states it: point i at (i W / 2048, v yScale + yOffset).
std::vector<ChartPoint> plainCurve(const std::vector<double>& a, std::size_t start, double w,
                                   double yScale, double yOffset) {
    std::vector<ChartPoint> points;
    for (std::size_t i = 0; i < 2048; ++i) {
        points.push_back({i * w / 2048.0, a[start + i] * yScale + yOffset});
    }
    return points;
}

void expectSameCurve(const std::vector<ChartPoint>& got, const std::vector<ChartPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_NEAR(got[i].x, want[i].x, 1e-3) << i;
        ASSERT_NEAR(got[i].y, want[i].y, 1e-3) << i;
    }
}

TEST(FiltDesignGeometry, CurvesFollowTheFormula) {
    const auto a = lowPassArray(51, 24.0);
    const double h = 500.0;
    // Magnitude between -100 and -120 dB: six 20 dB divisions below 0 dB at the top of the band.
    ASSERT_LT(a[2], -100.0);
    ASSERT_GT(a[2], -120.0);
    const double magScale = 0.8 * h / 120.0;
    // Phase from 0 down to about -25 pi (-78.5): eight 10 rad divisions, none above 0.
    ASSERT_EQ(a[4], 0.0);
    ASSERT_NEAR(a[5], -78.5, 0.1);
    const double phaseScale = 0.8 * h / 80.0;
    for (const double w : {4096.0, 1200.0, 300.0, 150.0}) {
        SCOPED_TRACE(w);
        const auto magPlain = plainCurve(a, 8, w, magScale, 0.9 * h);
        const auto phasePlain = plainCurve(a, 2056, w, phaseScale, 0.9 * h);
        // Down to 256 pixels no column holds more than eight points: every point is drawn.
        const bool dense = w < 256;
        expectSameCurve(filtDesignGeometry(a, 0, "KHz", w, h, 1.0).curve,
                        dense ? curveEnvelope(magPlain, 1.0) : magPlain);
        expectSameCurve(filtDesignGeometry(a, 1, "KHz", w, h, 1.0).curve,
                        dense ? curveEnvelope(phasePlain, 1.0) : phasePlain);
    }
}

TEST(FiltDesignGeometry, EmptyOrShortArrayDrawsOnlyTheFrame) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{4103}}) {
        SCOPED_TRACE(size);
        const std::vector<double> a(size, -1.0);
        const auto g = filtDesignGeometry(a, 0, "Norm", 300, 200, 1.0);
        EXPECT_EQ(g.width, 300);
        EXPECT_EQ(g.height, 200);
        EXPECT_TRUE(g.curve.empty());
        EXPECT_TRUE(g.labels.empty());
        EXPECT_TRUE(g.grid.empty());
    }
}

TEST(FiltDesignGeometry, AxisBeyondItsTableHasNoLinesButTheCurveStillSpansTheBand) {
    const double h = 500.0;
    // Magnitude below -800 dB and fs/2 above 200000: neither axis has a step.
    const auto a = headerArray(-900.0, 300000.0, 0.0, -10.0);
    const auto mag = filtDesignGeometry(a, 0, "KHz", 800, h, 1.0);
    EXPECT_TRUE(mag.grid.empty());
    EXPECT_EQ(texts(mag), Strings{"0 KHz"});
    EXPECT_NEAR(mag.curve.front().y, 0.9 * h, 1e-3);
    EXPECT_NEAR(mag.curve.back().y, 0.1 * h, 1e-3);
    // Phase below -5000 rad, with a maximum above 0.
    const auto p = headerArray(-87.3, 1.0, 1000.0, -6000.0);
    const auto phase = filtDesignGeometry(p, 1, "Norm", 800, h, 1.0);
    EXPECT_EQ(textsAt(phase, 5.0), Strings{});
    EXPECT_NEAR(phase.curve.front().y, 0.9 * h, 1e-3);
    EXPECT_NEAR(phase.curve.back().y, 0.1 * h, 1e-3);
}

TEST(FiltDesignGeometry, FlatZeroPhaseLiesOnTheZeroLine) {
    // Both phase extremes 0: the band spans no range; the curve must stay finite.
    const auto g = filtDesignGeometry(headerArray(-87.3, 1.0, 0.0, 0.0), 1, "Norm", 800, 500, 1.0);
    EXPECT_EQ(textsAt(g, 5.0), Strings{" 0 Rad"});
    for (const ChartPoint& p : g.curve) ASSERT_EQ(p.y, 0.9 * 500);
}

TEST(FiltDesignGeometry, ResizingChangesOnlyThePixelMapping) {
    const auto a = lowPassArray(25, 1.0);
    for (const int type : {0, 1}) {
        const auto small = filtDesignGeometry(a, type, "Norm", 400, 200, 1.0);
        const auto large = filtDesignGeometry(a, type, "Norm", 1600, 900, 1.0);
        const auto middle = filtDesignGeometry(a, type, "Norm", 800, 450, 1.0);
        EXPECT_EQ(texts(middle), texts(large));
        // A small chart drops the labels that crowd, and no other changes.
        const Strings few = texts(small), all = texts(large);
        EXPECT_LT(few.size(), all.size());
        auto next = all.begin();
        for (const std::string& t : few) {
            next = std::find(next, all.end(), t);
            ASSERT_NE(next, all.end()) << t;
        }
        ASSERT_EQ(small.grid.size(), large.grid.size());
        for (std::size_t k = 0; k < small.grid.size(); ++k) {
            EXPECT_NEAR(small.grid[k].from.x / 400, large.grid[k].from.x / 1600, 1e-6);
            EXPECT_NEAR(small.grid[k].from.y / 200, large.grid[k].from.y / 900, 1e-6);
        }
    }
}

// A window controller's stand-in: hands out copies of its array and counts the requests.
class Source : public BKLMagPhaseSource {
public:
    std::vector<double> array;
    mutable int requests = 0;
    std::vector<double> theMagPhaseArray() const override {
        ++requests;
        return array;
    }
};

QImage grab(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    view.render(&image);
    return image;
}

TEST(BKLViewFiltDesign, PullsAFreshCopyAtEveryRedraw) {
    Source source;
    source.array = lowPassArray(25, 1.0);
    BKLViewFiltDesign view;
    view.resize(600, 300);
    EXPECT_EQ(view.chartType(), 0);
    view.setMagPhaseSource(&source);
    view.newChartOfType(0, "Norm");
    EXPECT_EQ(source.requests, 0);  // nothing is drawn or fetched before the redraw
    grab(view);
    EXPECT_EQ(source.requests, 1);
    EXPECT_EQ(view.dBmagAndPhaseArray(), source.array);

    // Switching to the phase redraws from the window's copy, no new design needed.
    const QImage magnitude = grab(view);
    view.newChartOfType(1, "Norm");
    const QImage phase = grab(view);
    EXPECT_EQ(source.requests, 3);
    EXPECT_EQ(view.chartType(), 1);
    EXPECT_NE(magnitude, phase);

    // The New command hands over an empty array: back to the empty frame.
    source.array.clear();
    EXPECT_TRUE(grab(view) == [] {
        BKLViewFiltDesign blank;
        blank.resize(600, 300);
        return grab(blank);
    }());
}

TEST(BKLViewFiltDesign, EmptyChartIsAWhiteFieldInABlackFrame) {
    BKLViewFiltDesign view;
    view.resize(120, 80);
    const QImage image = grab(view);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
            ASSERT_EQ(image.pixel(x, y), edge ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                << x << "," << y;
        }
    }
}

bool near(QRgb p, const QColor& c, int tolerance) {
    return std::abs(qRed(p) - c.red()) <= tolerance &&
           std::abs(qGreen(p) - c.green()) <= tolerance &&
           std::abs(qBlue(p) - c.blue()) <= tolerance;
}

TEST(BKLViewFiltDesign, PixelsShowTheCurveTheGridAndTheLabels) {
    Source source;
    source.array = lowPassArray(25, 24.0);
    BKLViewFiltDesign view;
    view.resize(1200, 500);
    view.setMagPhaseSource(&source);
    view.newChartOfType(0, "KHz");
    const QImage image = grab(view);
    const auto g = filtDesignGeometry(source.array, 0, "KHz", 1200, 500, 1.0);

    // The curve colour where the geometry puts the flat passband, on the top grid line: between
    // its dashes (x mod 10 >= 4) and away from the vertical lines.
    for (const int x : {55, 157, 309}) {
        SCOPED_TRACE(x);
        const auto at = std::min_element(g.curve.begin(), g.curve.end(), [x](auto a, auto b) {
            return std::abs(a.x - x) < std::abs(b.x - x);
        });
        const int row = static_cast<int>(std::lround(500 - at->y));
        bool found = false;
        for (int y = row - 1; y <= row + 1; ++y) {
            found |= near(image.pixel(x, y), chart_style::curveBlue(), 2);
        }
        EXPECT_TRUE(found);
    }
    // Grid grey on the third line from the top, in the passband's width where the curve is far
    // above it: grey in the dashes (x mod 10 < 4), white between them.
    const int row = static_cast<int>(500 - g.grid[2].from.y);
    ASSERT_LT(g.grid[2].from.y, 400);
    int grey = 0;
    for (int x = 100; x < 300; ++x) {
        const QRgb p = image.pixel(x, row);
        if (x % 10 < 4) {
            grey += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 240;
        } else {
            EXPECT_EQ(p, qRgb(255, 255, 255)) << x;
        }
    }
    EXPECT_EQ(grey, 80);
    // Black text in the box of the origin label "0 KHz" at (5, 5).
    int dark = 0;
    for (int y = 480; y < 495; ++y) {
        for (int x = 5; x < 40; ++x) dark += qGray(image.pixel(x, y)) < 80;
    }
    EXPECT_GT(dark, 10);
}

// ---- Tolerance scheme ----

constexpr double kInf = std::numeric_limits<double>::infinity();

// Lines compared regardless of order, to a thousandth of a pixel.
void expectSameLines(std::vector<ChartLine> got, std::vector<ChartLine> want) {
    const auto order = [](const ChartLine& a, const ChartLine& b) {
        return std::tie(a.from.x, a.from.y, a.to.x, a.to.y) <
               std::tie(b.from.x, b.from.y, b.to.x, b.to.y);
    };
    std::sort(got.begin(), got.end(), order);
    std::sort(want.begin(), want.end(), order);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].from.x, want[i].from.x, 1e-3);
        EXPECT_NEAR(got[i].from.y, want[i].from.y, 1e-3);
        EXPECT_NEAR(got[i].to.x, want[i].to.x, 1e-3);
        EXPECT_NEAR(got[i].to.y, want[i].to.y, 1e-3);
    }
}

struct SchemeCase {
    const char* what;
    ToleranceScheme scheme;
    std::optional<ChartRange> zoom;
    // The lines expected through mapping m on a chart w x h.
    std::function<std::vector<ChartLine>(const ChartMapping& m, double w, double h)> lines;
};

TEST(FiltDesignToleranceScheme, BoxesAndCeilingsFollowTheChartMappingClippedToTheView) {
    const double w = 1000.0, h = 400.0, f = 24.0;  // KHz, fs/2 = 24
    const auto a = lowPassArray(25, f);
    const ToleranceScheme lowPass{{{0.0, 4.8, -1.0, 1.0}, {9.6, 24.0, -kInf, -60.0}}};
    const ToleranceScheme bandPass{
        {{0.0, 4.8, -kInf, -50.0}, {7.2, 12.0, -0.5, 0.5}, {14.4, 24.0, -kInf, -50.0}}};
    // A horizontal line at level y from x0 to x1 and a vertical one at x, in chart units, the x
    // clamped to the view.
    const auto across = [](const ChartMapping& m, double w, double x0, double x1, double y) {
        return ChartLine{{std::clamp(m.x.toPixel(x0), 0.0, w), m.y.toPixel(y)},
                         {std::clamp(m.x.toPixel(x1), 0.0, w), m.y.toPixel(y)}};
    };
    const auto up = [](const ChartMapping& m, double x, double y0, double y1) {
        return ChartLine{{m.x.toPixel(x), y0}, {m.x.toPixel(x), y1}};
    };
    const auto lowPassLines = [=](const ChartMapping& m, double w, double h) {
        return std::vector<ChartLine>{
            across(m, w, 0.0, 4.8, 1.0), across(m, w, 0.0, 4.8, -1.0),
            up(m, 4.8, m.y.toPixel(-1.0), m.y.toPixel(1.0)),  // no side on the left edge
            across(m, w, 9.6, 24.0, -60.0),
            up(m, 9.6, m.y.toPixel(-60.0), m.y.toPixel(-60.0) + 0.1 * h)};  // none at fs/2
    };
    const SchemeCase cases[] = {
        {"low pass, whole view", lowPass, std::nullopt, lowPassLines},
        {"low pass, zoomed onto 2.4..12 KHz, -80..5 dB", lowPass, ChartRange{2.4, 12, -80, 5},
         lowPassLines},
        {"low pass, the ceiling below the zoom: only the top of its edge shows", lowPass,
         ChartRange{2.4, 12, -55, 5},
         [=](const ChartMapping& m, double w, double h) {
             EXPECT_LT(m.y.toPixel(-60.0), 0.0);
             return std::vector<ChartLine>{across(m, w, 0.0, 4.8, 1.0),
                                           across(m, w, 0.0, 4.8, -1.0),
                                           up(m, 4.8, m.y.toPixel(-1.0), m.y.toPixel(1.0)),
                                           up(m, 9.6, 0.0, m.y.toPixel(-60.0) + 0.1 * h)};
         }},
        {"band pass, whole view", bandPass, std::nullopt,
         [=](const ChartMapping& m, double w, double h) {
             const double ceiling = m.y.toPixel(-50.0);
             return std::vector<ChartLine>{across(m, w, 0.0, 4.8, -50.0),
                                           up(m, 4.8, ceiling, ceiling + 0.1 * h),
                                           across(m, w, 7.2, 12.0, 0.5),
                                           across(m, w, 7.2, 12.0, -0.5),
                                           up(m, 7.2, m.y.toPixel(-0.5), m.y.toPixel(0.5)),
                                           up(m, 12.0, m.y.toPixel(-0.5), m.y.toPixel(0.5)),
                                           across(m, w, 14.4, 24.0, -50.0),
                                           up(m, 14.4, ceiling, ceiling + 0.1 * h)};
         }},
        {"band pass, zoomed past the lower stopband", bandPass, ChartRange{5.0, 13.0, -70, 3},
         [=](const ChartMapping& m, double w, double) {
             return std::vector<ChartLine>{across(m, w, 7.2, 12.0, 0.5),
                                           across(m, w, 7.2, 12.0, -0.5),
                                           up(m, 7.2, m.y.toPixel(-0.5), m.y.toPixel(0.5)),
                                           up(m, 12.0, m.y.toPixel(-0.5), m.y.toPixel(0.5))};
         }},
    };
    for (const SchemeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = filtDesignMapping(a, kMagnitudeChart, w, h, c.zoom);
        ASSERT_TRUE(m);
        const ChartGeometry g =
            filtDesignGeometry(a, kMagnitudeChart, "KHz", w, h, 1.0, c.zoom, c.scheme);
        EXPECT_EQ(g.markColor, chart_style::toleranceColor());
        expectSameLines(g.marks, c.lines(*m, w, h));
        for (const ChartLine& l : g.marks) {
            EXPECT_TRUE(l.from.x >= 0 && l.to.x <= w && l.from.y >= 0 && l.to.y <= h);
        }
        // Everything else is the chart without a scheme.
        const ChartGeometry plain =
            filtDesignGeometry(a, kMagnitudeChart, "KHz", w, h, 1.0, c.zoom);
        expectSameCurve(g.curve, plain.curve);
        EXPECT_EQ(texts(g), texts(plain));
        EXPECT_EQ(g.grid.size(), plain.grid.size());
    }
    // The phase chart shows no scheme.
    const ChartGeometry phase =
        filtDesignGeometry(a, kPhaseChart, "KHz", w, h, 1.0, std::nullopt, lowPass);
    EXPECT_TRUE(phase.marks.empty());
    EXPECT_TRUE(phase.highlights.empty());
}

using Run = std::vector<std::pair<double, double>>;

struct ViolationCase {
    const char* what;
    std::vector<ChartSample> curve;
    ToleranceBand band;
    std::vector<Run> runs;
};

TEST(FiltDesignToleranceScheme, ViolationsRunFromCrossingToCrossingInsideTheBand) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<ChartSample> teeth{{0, 0}, {1, 10}, {2, 0}, {3, 10}};
    const ViolationCase cases[] = {
        {"two teeth over a ceiling",
         teeth,
         {0.0, 3.0, -kInf, 5.0},
         {{{0.5, 5}, {1, 10}, {1.5, 5}}, {{2.5, 5}, {3, 10}}}},
        {"cut at the band's edges",
         teeth,
         {1.2, 2.8, -kInf, 5.0},
         {{{1.2, 8}, {1.5, 5}}, {{2.5, 5}, {2.8, 8}}}},
        {"touching the ceiling is no violation", teeth, {0.0, 3.0, -kInf, 10.0}, {}},
        {"one segment leaves a box at the top then at the bottom",
         {{0, 10}, {1, -10}},
         {0.0, 1.0, -5.0, 5.0},
         {{{0, 10}, {0.25, 5}}, {{0.75, -5}, {1, -10}}}},
        {"a run stays whole across samples",
         {{0, 0}, {1, 8}, {2, 9}, {3, 7}, {4, 0}},
         {0.0, 4.0, -kInf, 5.0},
         {{{0.625, 5}, {1, 8}, {2, 9}, {3, 7}, {3 + 2.0 / 7.0, 5}}}},
        {"a sample that is not a number breaks the run",
         {{0, 8}, {1, 8}, {2, nan}, {3, 8}, {4, 8}},
         {0.0, 4.0, -kInf, 5.0},
         {{{0, 8}, {1, 8}}, {{3, 8}, {4, 8}}}},
        {"outside the band nothing counts", teeth, {3.5, 9.0, -kInf, 5.0}, {}},
    };
    for (const ViolationCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto runs = toleranceViolations(c.curve, ToleranceScheme{{c.band}});
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            ASSERT_EQ(runs[r].size(), c.runs[r].size()) << r;
            for (std::size_t i = 0; i < runs[r].size(); ++i) {
                EXPECT_NEAR(runs[r][i].x, c.runs[r][i].first, 1e-12) << r << "," << i;
                EXPECT_NEAR(runs[r][i].y, c.runs[r][i].second, 1e-12) << r << "," << i;
            }
        }
    }
}

// A magnitude through the knots (normalised frequency, dB), straight between them: flat at 0 dB
// but for a dip to -3 dB at 0.1, down to -80 dB from 0.3 to 0.5, a lobe to -40 dB at 0.8.
std::vector<double> knottedArray(double fsOver2) {
    const std::vector<std::pair<double, double>> knots{
        {0.0, 0.0},   {0.05, 0.0},  {0.1, -3.0},  {0.15, 0.0},  {0.3, 0.0},
        {0.5, -80.0}, {0.7, -80.0}, {0.8, -40.0}, {0.9, -80.0}, {1.0, -80.0}};
    std::vector<double> magnitude(2048), phase(2048, 0.0);
    for (int i = 0; i < 2048; ++i) {
        const double f = i / 2048.0;
        std::size_t k = 1;
        while (knots[k].first < f) ++k;
        const auto [f0, v0] = knots[k - 1];
        const auto [f1, v1] = knots[k];
        magnitude[i] = v0 + (v1 - v0) * (f - f0) / (f1 - f0);
        phase[i] = -0.01 * i;
    }
    return plotArray(fsOver2, magnitude, phase);
}

// Whether a pixel shows the warning colour, alone or antialiased with white: red well above
// green and blue, which stay level (not the tolerance lines' orange, the curve's blue or a
// blend of the curve and the warning).
bool warning(QRgb p) {
    return qRed(p) - std::max(qGreen(p), qBlue(p)) > 70 && std::abs(qGreen(p) - qBlue(p)) < 30;
}

TEST(BKLViewFiltDesign, OnlyTheViolatingStretchesAreDrawnInTheWarningColour) {
    Source source;
    source.array = knottedArray(1.0);
    // Passband within 1 dB, stopband 60 dB down: the dip leaves the box from 0.05 + 0.05 / 3 to
    // 0.15 - 0.05 / 3, the lobe rises above the ceiling from 0.75 to 0.85.
    const ToleranceScheme scheme{{{0.0, 0.3, -1.0, 1.0}, {0.5, 1.0, -kInf, -60.0}}};
    const std::vector<std::pair<double, double>> violating{{0.05 + 0.05 / 3, 0.15 - 0.05 / 3},
                                                           {0.75, 0.85}};
    const int w = 1000, h = 400;
    for (const std::optional<ChartRange>& zoom :
         {std::optional<ChartRange>{},
          std::optional<ChartRange>{ChartRange{0.6, 0.95, -90, -20}}}) {
        SCOPED_TRACE(zoom ? "zoomed" : "whole");
        BKLViewFiltDesign view;
        view.resize(w, h);
        view.setMagPhaseSource(&source);
        view.newChartOfType(kMagnitudeChart, "Norm");
        view.setToleranceScheme(scheme);
        grab(view);  // takes the array
        if (zoom) view.setVisibleRange(zoom);
        const QImage image = grab(view);
        const auto m = view.chartMapping();
        ASSERT_TRUE(m);
        // Columns holding the warning colour, and those that must.
        std::vector<bool> red(w, false), expected(w, false), allowed(w, false);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) red[x] = red[x] || warning(image.pixel(x, y));
        }
        int columns = 0;
        for (const auto& [from, to] : violating) {
            const double x0 = m->x.toPixel(from), x1 = m->x.toPixel(to);
            for (int x = 0; x < w; ++x) {
                allowed[x] = allowed[x] || (x >= x0 - 3 && x <= x1 + 3);
                // A run's antialiased ends blend into the curve beneath them.
                expected[x] = expected[x] || (x >= x0 + 3 && x <= x1 - 3);
            }
        }
        for (int x = 0; x < w; ++x) {
            EXPECT_TRUE(!red[x] || allowed[x]) << "warning colour at column " << x;
            EXPECT_TRUE(!expected[x] || red[x]) << "no warning colour at column " << x;
            columns += red[x];
        }
        EXPECT_GT(columns, zoom ? 250 : 150);
        // And the ceiling unbroken in its own colour (or its blend with white) across the
        // stopband at -60 dB, over the grid line there.
        const QColor mark = chart_style::toleranceColor();
        const int row = static_cast<int>(h - m->y.toPixel(-60.0));
        for (int x = static_cast<int>(m->x.toPixel(0.9)); x < w - 3; ++x) {
            bool marked = false;
            for (int y = row - 1; y <= row + 1; ++y) {
                const QRgb p = image.pixel(x, y);
                marked = marked || (qRed(p) >= mark.red() - 10 && qGreen(p) >= mark.green() - 10 &&
                                    qGreen(p) < 225 && qBlue(p) < 110);
            }
            EXPECT_TRUE(marked) << "ceiling missing at column " << x;
        }
        if (const char* dir = std::getenv("TAVRIN_CHART_PNG"))
            image.save(QString::fromUtf8(dir) + (zoom ? "/scheme-zoomed.png" : "/scheme.png"));
    }
}

TEST(BKLViewFiltDesign, WithoutASchemeOrOnThePhaseTheDrawingIsUnchanged) {
    Source source;
    source.array = knottedArray(24.0);
    const ToleranceScheme scheme{{{0.0, 7.2, -1.0, 1.0}, {12.0, 24.0, -kInf, -60.0}}};
    for (const int type : {kMagnitudeChart, kPhaseChart}) {
        SCOPED_TRACE(type);
        BKLViewFiltDesign plain, schemed;
        for (BKLViewFiltDesign* view : {&plain, &schemed}) {
            view->resize(700, 300);
            view->setMagPhaseSource(&source);
            view->newChartOfType(type, "KHz");
        }
        const QImage before = grab(plain);
        schemed.setToleranceScheme(scheme);
        const QImage with = grab(schemed);
        EXPECT_EQ(with == before, type == kPhaseChart);
        schemed.setToleranceScheme(std::nullopt);
        EXPECT_TRUE(grab(schemed) == before);
    }
}

}  // namespace
