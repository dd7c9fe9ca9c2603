// The out-of-date state of every data chart: a stale chart with a curve mutes it under the note,
// clearing the flag gives back the picture of a chart never marked, and an empty chart has no
// note to show.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/designer_test_main.h"
#include "tests/gui/low_pass_plot_array.h"
#include "tests/gui/signal_plot_arrays.h"

namespace tavrin {
namespace {

constexpr int kW = 900;
constexpr int kH = 300;

// The arrays every chart pulls; empty ones leave the charts bare.
class Arrays : public BKLSignalArraySource, public BKLMagPhaseSource {
public:
    std::vector<double> time, freq, magPhase;
    std::vector<double> theTimeArray() const override { return time; }
    std::vector<double> theFreqArray() const override { return freq; }
    std::vector<double> theMagPhaseArray() const override { return magPhase; }
    std::vector<double> theDoubleMagnitudeArray() const override { return {}; }
};

// One chart under test with the arrays it pulls, reached through what every chart offers.
struct Chart {
    std::unique_ptr<Arrays> arrays = std::make_unique<Arrays>();
    std::unique_ptr<QWidget> view;
    std::function<void(bool)> setStale;
    std::function<bool()> isStale;
};

// The view on the chart's arrays, sized; `source` hands it the arrays.
template <class View>
Chart chartOf(std::function<void(View&, Arrays&)> source) {
    Chart chart;
    auto view = std::make_unique<View>();
    View* v = view.get();
    v->resize(kW, kH);
    source(*v, *chart.arrays);
    chart.view = std::move(view);
    chart.setStale = [v](bool stale) { v->setStale(stale); };
    chart.isStale = [v] { return v->isStale(); };
    return chart;
}

// A project array of the records as input and at half their size as output: both headers, then
// the input record and the output record.
std::vector<double> projectArray(std::vector<double> record, double fMax) {
    const auto in = test::signalPlotArray(100.0, fMax, 0, 0, record);
    for (double& x : record) x *= 0.5;
    const auto out = test::signalPlotArray(100.0, fMax, 0, 0, record);
    std::vector<double> a(in.begin(), in.begin() + 8);
    a.insert(a.end(), out.begin(), out.begin() + 8);
    a.insert(a.end(), in.begin() + 8, in.end());
    a.insert(a.end(), out.begin() + 8, out.end());
    return a;
}

struct Case {
    const char* name;
    // The chart with a curve or, without, on empty arrays.
    std::function<Chart(bool withCurve)> make;
};

const Case kCases[] = {
    {"signal time",
     [](bool curve) {
         return chartOf<BKLViewTimeSignalDesign>([curve](auto& v, Arrays& a) {
             if (curve) a.time = test::signalPlotArray(100.0, 10.0, 0, 0, test::twoToneSamples());
             v.setSignalArraySource(&a);
         });
     }},
    {"signal spectrum",
     [](bool curve) {
         return chartOf<BKLViewFreqSignalDesign>([curve](auto& v, Arrays& a) {
             if (curve)
                 a.freq = test::signalPlotArray(100.0, 40.0, 0, 0, test::peakSpectrum(800, 0.5));
             v.setSignalArraySource(&a);
         });
     }},
    {"project time, output",
     [](bool curve) {
         return chartOf<BKLViewProjTime>([curve](auto& v, Arrays& a) {
             if (curve) a.time = projectArray(test::twoToneSamples(), 10.0);
             v.setSignalArraySource(&a);
             v.selectChartOne(false);
         });
     }},
    {"project spectrum, output",
     [](bool curve) {
         return chartOf<BKLViewProjFreq>([curve](auto& v, Arrays& a) {
             if (curve) a.freq = projectArray(test::peakSpectrum(800, 0.5), 40.0);
             v.setSignalArraySource(&a);
             v.selectChartOne(false);
         });
     }},
    {"filter response",
     [](bool curve) {
         return chartOf<BKLViewFiltDesign>([curve](auto& v, Arrays& a) {
             if (curve) a.magPhase = test::lowPassArray(25, 1.0);
             v.setMagPhaseSource(&a);
             v.newChartOfType(0, "Norm");
         });
     }},
};

QImage render(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    view.render(&image);
    return image;
}

// The note's corner: the top right, below the frame.
const QRect kNoteCorner(kW / 2, 3, kW / 2 - 3, 24);
// Where only the curve and the grid lie: below the note, above the bottom labels, right of the
// left ones.
const QRect kCurveField(60, 32, kW - 70, kH - 60);

// Pixels in `area` neither white nor nearly so.
int markedPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 230;
    return n;
}

// The grey level of the darkest coloured pixel in `area`: the curve's core, since the frame,
// labels and grid are neutral; 256 with no coloured pixel.
int darkestCurveGrey(const QImage& image, const QRect& area) {
    int darkest = 256;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int chroma =
                std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            if (chroma > 16) darkest = std::min(darkest, qGray(p));
        }
    }
    return darkest;
}

TEST(ChartStale, MutesTheCurveUnderTheNoteAndClearingGivesBackTheFreshPicture) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Chart chart = c.make(true);
        EXPECT_FALSE(chart.isStale());
        const QImage fresh = render(*chart.view);
        chart.setStale(true);
        EXPECT_TRUE(chart.isStale());
        const QImage stale = render(*chart.view);
        chart.setStale(false);
        EXPECT_FALSE(chart.isStale());
        const QImage cleared = render(*chart.view);

        // The note's text inks hundreds of pixels where only a few grid dashes cross the corner.
        EXPECT_GT(markedPixels(stale, kNoteCorner), markedPixels(fresh, kNoteCorner) + 400);
        // The curve is still there, its core well lighter.
        const int freshCore = darkestCurveGrey(fresh, kCurveField);
        const int staleCore = darkestCurveGrey(stale, kCurveField);
        ASSERT_LT(freshCore, 200);
        EXPECT_LT(staleCore, 256);
        EXPECT_GT(staleCore, freshCore + 40);
        EXPECT_TRUE(cleared == fresh);
    }
}

TEST(ChartStale, AnEmptyChartShowsNoNote) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Chart chart = c.make(false);
        const QImage fresh = render(*chart.view);
        chart.setStale(true);
        EXPECT_TRUE(render(*chart.view) == fresh);
    }
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(ChartStale, AShownChartRepaintsWhenTheFlagChangesAndOnlyThen) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Chart chart = c.make(true);
        PaintCounter counter;
        chart.view->installEventFilter(&counter);
        chart.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.view.get()));
        QCoreApplication::processEvents();
        const auto paintsAfter = [&](bool stale) {
            const int before = counter.paints;
            chart.setStale(stale);
            QCoreApplication::processEvents();
            return counter.paints - before;
        };
        EXPECT_EQ(paintsAfter(true), 1);
        EXPECT_EQ(paintsAfter(true), 0);
        EXPECT_EQ(paintsAfter(false), 1);
        EXPECT_EQ(paintsAfter(false), 0);
    }
}

}  // namespace
}  // namespace tavrin
