// The labels of every value chart never overprint: at the narrowest sizes the windows allow, at
// twice the resolution and under zooms, no two kept labels touch and none leaves the chart; the
// unit labels outrank the ticks, and a roomy chart keeps every label it has room for.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/charts/chart_paint.h"
#include "gui/plot/filt_design_geometry.h"
#include "gui/plot/freq_signal_geometry.h"
#include "gui/plot/label_geometry.h"
#include "gui/plot/time_signal_geometry.h"
#include "gui/designer_test_main.h"
#include "gui/low_pass_plot_array.h"
#include "gui/signal_plot_arrays.h"
#include "signal/signal_keys.h"

using namespace tavrin;

namespace {

struct Size {
    double width, height;
};

// One chart as its view asks for it: geometry and mapping for a size and an optional zoom.
struct ChartKind {
    std::string name;
    std::vector<Size> sizes;  // the window's narrowest first
    std::function<ChartGeometry(double, double, double, const std::optional<ChartRange>&)> draw;
    std::function<std::optional<ChartMapping>(double, double)> mapping;
};

// Two halves of a project array: both headers, then both records.
std::vector<double> twoHalves(const std::vector<double>& one, const std::vector<double>& two) {
    std::vector<double> a(one.begin(), one.begin() + 8);
    a.insert(a.end(), two.begin(), two.begin() + 8);
    a.insert(a.end(), one.begin() + 8, one.end());
    a.insert(a.end(), two.begin() + 8, two.end());
    return a;
}

std::vector<ChartKind> chartKinds() {
    std::vector<ChartKind> kinds;
    const std::vector<Size> filterSizes{{360, 150}, {420, 170}, {640, 240}, {1200, 400}};
    // fs / 2 in each unit, the KHz one with the widest tick texts.
    const std::vector<std::pair<double, const char*>> filters{
        {1.0, "Norm"}, {24.0, "KHz"}, {22050.0, "KHz"}, {1.25, "MHz"}};
    for (const auto& [fsOver2, unit] : filters) {
        for (const int type : {kMagnitudeChart, kPhaseChart}) {
            const auto array =
                std::make_shared<std::vector<double>>(test::lowPassArray(63, fsOver2));
            const std::string u = unit;
            kinds.push_back(
                {"filter " + u + (type == kPhaseChart ? " phase " : " magnitude ") +
                     std::to_string(fsOver2),
                 filterSizes,
                 [=](double w, double h, double r, const std::optional<ChartRange>& z) {
                     return filtDesignGeometry(*array, type, u, w, h, r, z);
                 },
                 [=](double w, double h) { return filtDesignMapping(*array, type, w, h); }});
        }
    }
    const auto time = std::make_shared<std::vector<double>>(
        test::signalPlotArray(48000.0, 4800.0, 1, kSignalKHz, test::twoToneSamples()));
    const auto spectrum = std::make_shared<std::vector<double>>(
        test::signalPlotArray(100.0, 10.0, 0, kSignalMHz, test::peakSpectrum(600, 0.8)));
    for (const float zoom : {1.0f, 16.0f}) {
        kinds.push_back({"signal time x" + std::to_string(int(zoom)),
                         {{240, 150}, {320, 180}, {600, 300}, {1200, 400}},
                         [=](double w, double h, double r, const std::optional<ChartRange>& z) {
                             return timeSignalGeometry(*time, kSignalDesignHalf, zoom, w, h, r, z);
                         },
                         [=](double w, double h) {
                             return timeSignalMapping(*time, kSignalDesignHalf, zoom, w, h);
                         }});
    }
    kinds.push_back({"signal spectrum",
                     {{240, 100}, {320, 140}, {600, 300}, {1200, 400}},
                     [=](double w, double h, double r, const std::optional<ChartRange>& z) {
                         return freqSignalGeometry(*spectrum, kSignalDesignHalf, w, h, r, z);
                     },
                     [=](double w, double h) {
                         return freqSignalMapping(*spectrum, kSignalDesignHalf, w, h);
                     }});
    // The project window at 1366 x 768 leaves its two charts little height.
    const std::vector<Size> projectSizes{{560, 80}, {700, 100}, {1366, 130}, {1366, 300}};
    const auto projTime = std::make_shared<std::vector<double>>(twoHalves(
        *time, test::signalPlotArray(150.0, 10.0, 0, kSignalMHz, test::twoToneSamples())));
    const auto projFreq = std::make_shared<std::vector<double>>(twoHalves(
        *spectrum, test::signalPlotArray(200.0, 10.0, 1, kSignalMHz, test::peakSpectrum(90, 3))));
    for (const PlotArrayHalf half : {BKLViewProjTime::kInputHalf, BKLViewProjTime::kOutputHalf}) {
        kinds.push_back(
            {"project time, header " + std::to_string(half.headerBase), projectSizes,
             [=](double w, double h, double r, const std::optional<ChartRange>& z) {
                 return timeSignalGeometry(*projTime, half, 4.0f, w, h, r, z);
             },
             [=](double w, double h) { return timeSignalMapping(*projTime, half, 4.0f, w, h); }});
    }
    for (const PlotArrayHalf half : {BKLViewProjFreq::kInputHalf, BKLViewProjFreq::kOutputHalf}) {
        kinds.push_back(
            {"project spectrum, header " + std::to_string(half.headerBase), projectSizes,
             [=](double w, double h, double r, const std::optional<ChartRange>& z) {
                 return freqSignalGeometry(*projFreq, half, w, h, r, z);
             },
             [=](double w, double h) { return freqSignalMapping(*projFreq, half, w, h); }});
    }
    return kinds;
}

// A zoom as shares of the whole view's ranges.
struct ZoomShare {
    double xLow, xHigh, yLow, yHigh;
};

std::optional<ChartRange> zoomOf(const ChartKind& kind, Size s, const std::optional<ZoomShare>& z) {
    if (!z) return std::nullopt;
    const auto m = kind.mapping(s.width, s.height);
    if (!m) return std::nullopt;
    const ChartRange all = visibleRange(*m, s.width, s.height);
    const auto x = [&](double t) { return all.xLow + t * (all.xHigh - all.xLow); };
    const auto y = [&](double t) { return all.yLow + t * (all.yHigh - all.yLow); };
    return ChartRange{x(z->xLow), x(z->xHigh), y(z->yLow), y(z->yHigh)};
}

bool apart(const LabelBox& a, const LabelBox& b) {
    const double tolerance = 1e-9;
    return a.right + kLabelGap <= b.left + tolerance || b.right + kLabelGap <= a.left + tolerance ||
           a.top + kLabelGap <= b.bottom + tolerance || b.top + kLabelGap <= a.bottom + tolerance;
}

void expectLegible(const ChartGeometry& g) {
    for (std::size_t i = 0; i < g.labels.size(); ++i) {
        const LabelBox a = labelBox(g.labels[i]);
        EXPECT_TRUE(a.left >= 0 && a.bottom >= 0 && a.right <= g.width && a.top <= g.height)
            << "\"" << g.labels[i].text << "\" leaves the chart";
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_TRUE(apart(a, labelBox(g.labels[j])))
                << "\"" << g.labels[i].text << "\" crowds \"" << g.labels[j].text << "\"";
        }
    }
}

const ChartLabel* findLabel(const ChartGeometry& g, const std::string& text) {
    const auto it = std::find_if(g.labels.begin(), g.labels.end(),
                                 [&](const ChartLabel& l) { return l.text == text; });
    return it == g.labels.end() ? nullptr : &*it;
}

bool hasOrigin(const ChartGeometry& g) {
    return std::any_of(g.labels.begin(), g.labels.end(),
                       [](const ChartLabel& l) { return l.rank == LabelRank::Origin; });
}

TEST(ChartLabels, NoKeptLabelTouchesAnotherOrLeavesTheChart) {
    const std::optional<ZoomShare> zooms[] = {
        std::nullopt,
        ZoomShare{0.0, 1.0, 0.0, 1.0},       // the whole view as a zoom
        ZoomShare{0.01, 0.1, 0.0, 1.0},      // near the origin, values small beside it
        ZoomShare{0.3, 0.3004, 0.45, 0.46},  // deep: long tick texts
        ZoomShare{0.55, 0.97, 0.05, 0.35},   // a range ending just short of the right edge
    };
    for (const ChartKind& kind : chartKinds()) {
        for (const Size s : kind.sizes) {
            for (const auto& share : zooms) {
                const auto zoom = zoomOf(kind, s, share);
                if (share && !zoom) continue;
                for (const double ratio : {1.0, 2.0}) {
                    SCOPED_TRACE(::testing::Message()
                                 << kind.name << " at " << s.width << " x " << s.height << " x"
                                 << ratio << (share ? " zoomed" : ""));
                    const ChartGeometry g = kind.draw(s.width, s.height, ratio, zoom);
                    ASSERT_FALSE(g.labels.empty());
                    expectLegible(g);
                    // The origin label names the x unit: the ticks give way to it.
                    EXPECT_TRUE(hasOrigin(g));
                }
            }
        }
    }
}

// Labels the charts drew across the right edge or over the origin label are dropped; their
// neighbours stay.
TEST(ChartLabels, CutAndOverprintedLabelsAreDropped) {
    const auto norm = test::lowPassArray(63, 1.0);
    const auto time = test::signalPlotArray(100.0, 10.0, 0, kSignalMHz, test::twoToneSamples());
    struct Case {
        const char* what;
        ChartGeometry g;
        const char* dropped;
        const char* kept;
    };
    const Case cases[] = {
        {"the tenth frequency line on the right edge",
         filtDesignGeometry(norm, kMagnitudeChart, "Norm", 1200, 400, 1.0), "1.00", "0.90"},
        {"10 μs would be cut by the right edge",
         timeSignalGeometry(time, kSignalDesignHalf, 16.0f, 1200, 400, 1.0), "10.00", "9.00"},
        {"a zoom from 0.01: its first tick under the origin label",
         filtDesignGeometry(norm, kMagnitudeChart, "Norm", 360, 150, 1.0,
                            ChartRange{0.01, 0.1, -60.0, 5.0}),
         "0.02", "0.01 Norm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findLabel(c.g, c.dropped), nullptr);
        EXPECT_NE(findLabel(c.g, c.kept), nullptr);
    }
    // The zoom's ticks further right are not lost with the crowded one.
    EXPECT_NE(findLabel(cases[2].g, "0.03"), nullptr);
}

// A roomy chart loses nothing: each grid line keeps its label, but for the vertical lines whose
// label has no room before the right edge.
TEST(ChartLabels, ARoomyChartKeepsEveryLabelThatFits) {
    for (const ChartKind& kind : chartKinds()) {
        const Size s = kind.sizes.back();
        SCOPED_TRACE(kind.name);
        const ChartGeometry g = kind.draw(s.width, s.height, 1.0, std::nullopt);
        EXPECT_TRUE(hasOrigin(g));
        for (const ChartLine& line : g.grid) {
            const bool horizontal = line.from.y == line.to.y;
            const auto at = [&](const ChartLabel& l) {
                return horizontal ? l.at.y == line.from.y && l.at.x == 5.0
                                  : l.at.x == line.from.x + 5.0 && l.at.y == 5.0;
            };
            const bool labelled = std::any_of(g.labels.begin(), g.labels.end(), at);
            // The widest tick text of these charts is under 60 pixels.
            const bool room =
                horizontal ? line.from.y <= s.height - 20.0 : line.from.x + 5.0 + 60.0 <= s.width;
            if (room) {
                EXPECT_TRUE(labelled)
                    << (horizontal ? "y " : "x ") << line.from.x << ", " << line.from.y;
            }
        }
    }
}

TEST(ChartLabels, UnitLabelsOutrankTicksAndTheGapIsKept) {
    ChartGeometry g;
    g.width = 400;
    g.height = 100;
    const auto box = [](const ChartLabel& l) { return labelBox(l); };
    const ChartLabel tick{{5, 5}, "0.02"};
    const ChartLabel origin{{5, 5}, "0.01 Norm", LabelRank::Origin};
    const double right = box(origin).right;
    g.labels = {tick,
                origin,
                {{right + kLabelGap - 1.0, 5}, "0.03"},  // too close to the origin label
                {{right + kLabelGap + 1.0, 5}, "0.04"},
                {{5, 60}, "0 dB", LabelRank::Unit},
                {{5, 50}, "-10"},   // under the unit label
                {{395, 80}, "9"}};  // across the right edge
    dropCrowdedLabels(g);
    std::vector<std::string> kept;
    for (const ChartLabel& l : g.labels) kept.push_back(l.text);
    // The kept ones keep their order.
    EXPECT_EQ(kept, (std::vector<std::string>{"0.01 Norm", "0.04", "0 dB"}));
}

// Renders the geometry's labels alone at a pixel ratio, and counts dark pixels outside every
// kept label's box and the frame: the measured boxes hold all of the text drawn.
int inkOutsideLabels(const ChartGeometry& chart, double ratio, const QString& png) {
    ChartGeometry g = chart;
    g.curve.clear();
    g.grid.clear();
    QImage image(int(g.width * ratio), int(g.height * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        paintChart(painter, chart);
    }
    if (!png.isEmpty()) image.save(png);
    QImage labelsOnly(image.size(), QImage::Format_ARGB32_Premultiplied);
    labelsOnly.setDevicePixelRatio(ratio);
    {
        QPainter painter(&labelsOnly);
        paintChart(painter, g);
    }
    int outside = 0;
    for (int py = 0; py < labelsOnly.height(); ++py) {
        for (int px = 0; px < labelsOnly.width(); ++px) {
            if (qGray(labelsOnly.pixel(px, py)) > 128) continue;
            const double x = (px + 0.5) / ratio, y = g.height - (py + 0.5) / ratio;
            if (x < 3 || y < 3 || x > g.width - 3 || y > g.height - 3) continue;  // the frame
            const bool inBox = std::any_of(g.labels.begin(), g.labels.end(), [&](const auto& l) {
                const LabelBox b = labelBox(l);
                return x >= b.left - 1 && x <= b.right + 1 && y >= b.bottom - 1 && y <= b.top + 1;
            });
            if (!inBox) ++outside;
        }
    }
    return outside;
}

TEST(ChartLabels, NarrowChartsDrawTheirTextInsideTheMeasuredBoxes) {
    const QString folder = QString(TAVRIN_BINARY_ROOT) + "/chart_labels";
    QDir().mkpath(folder);
    const auto filter = test::lowPassArray(63, 22050.0);
    const auto time =
        twoHalves(test::signalPlotArray(48000.0, 4800.0, 1, kSignalKHz, test::twoToneSamples()),
                  test::signalPlotArray(150.0, 10.0, 0, kSignalMHz, test::twoToneSamples()));
    struct Case {
        const char* name;
        ChartGeometry g;
    };
    for (const double ratio : {1.0, 2.0}) {
        const Case cases[] = {
            {"filter", filtDesignGeometry(filter, kMagnitudeChart, "KHz", 360, 150, ratio)},
            {"filter-zoom", filtDesignGeometry(filter, kMagnitudeChart, "KHz", 360, 150, ratio,
                                               ChartRange{220.5, 2205.0, -60.0, 5.0})},
            {"project-time",
             timeSignalGeometry(time, BKLViewProjTime::kOutputHalf, 1.0f, 560, 80, ratio)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " x" << ratio);
            const QString png = folder + QString("/%1@%2x.png").arg(c.name).arg(int(ratio));
            EXPECT_EQ(inkOutsideLabels(c.g, ratio, png), 0);
        }
    }
}

}  // namespace
