// The filter response chart: its geometry for given plot arrays, its redraw scheme, its pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/chart_paint.h"
#include "gui/charts/chart_style.h"
#include "gui/charts/curve_envelope.h"
#include "gui/charts/filt_design_geometry.h"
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

}  // namespace
