// The chart interaction on every chart beside the filter chart: the signal and project time and
// spectrum charts read out, zoom, reset and export in their own units; the block diagram keeps
// its picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "gui/charts/BKLViewBlockDiagram.h"
#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/charts/chart_export.h"
#include "gui/designer_test_main.h"
#include "signal/signal_keys.h"
#include "tests/gui/signal_plot_arrays.h"

using namespace tavrin;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 300;

class Source : public BKLSignalArraySource {
public:
    std::vector<double> time, freq;
    std::vector<double> theTimeArray() const override { return time; }
    std::vector<double> theFreqArray() const override { return freq; }
};

// A project array: both headers, then the input record, then the output record (half the
// input's values).
std::vector<double> projectArray(const std::vector<double>& signalArray) {
    std::vector<double> header(signalArray.begin(), signalArray.begin() + 8);
    std::vector<double> record(signalArray.begin() + 8, signalArray.end());
    std::vector<double> output = record;
    for (double& v : output) v *= 0.5;
    std::vector<double> a = header;
    a.insert(a.end(), header.begin(), header.end());
    a[8 + 4] *= 0.5;
    a[8 + 5] *= 0.5;
    a.insert(a.end(), record.begin(), record.end());
    a.insert(a.end(), output.begin(), output.end());
    return a;
}

struct ViewCase {
    const char* what;
    std::function<std::unique_ptr<QWidget>(Source&)> make;
    std::function<ChartInteractive&(QWidget&)> chart;
    std::function<BKLChartInteraction&(QWidget&)> interaction;
    std::size_t sample;        // the sample the pointer is put on
    const char* readoutStart;  // the readout of that sample, up to its value
    const char* unit;          // after the value
    const char* csvHeader;
};

template <class View>
ViewCase viewCase(const char* what, std::size_t sample, const char* start, const char* unit,
                  const char* header) {
    return {what,
            [](Source& s) {
                auto view = std::make_unique<View>();
                view->setSignalArraySource(&s);
                return view;
            },
            [](QWidget& w) -> ChartInteractive& { return static_cast<View&>(w).interactive(); },
            [](QWidget& w) -> BKLChartInteraction& { return static_cast<View&>(w).interaction(); },
            sample,
            start,
            unit,
            header};
}

// The pointer moving over the view without a button held.
void hover(QWidget* view, const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

TEST(ChartViews, ReadOutZoomResetAndExportInTheirUnits) {
    // 20 MHz sampling, 51.2 μS across 800 pixels: sample 32 is at 1.60 μS, on pixel 25; the
    // spectrum spans 10 MHz over 8192 bins, so bin 4096 is at 5.00 MHz.
    Source source;
    const auto signalTime =
        test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::twoToneSamples());
    const auto signalFreq =
        test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::peakSpectrum(4096, 0.5));
    const ViewCase cases[] = {
        viewCase<BKLViewTimeSignalDesign>("signal time", 32, "t = 1.60 μS, x[n] = ", " V",
                                          "t (μS),x[n] (V)"),
        viewCase<BKLViewFreqSignalDesign>("signal spectrum", 4096, "f = 5.00 MHz, |X| = ", " V",
                                          "f (MHz),|X| (V)"),
        viewCase<BKLViewProjTime>("project time", 32, "t = 1.60 μS, x[n] = ", " V",
                                  "t (μS),x[n] (V)"),
        viewCase<BKLViewProjFreq>("project spectrum", 4096, "f = 5.00 MHz, |X| = ", " V",
                                  "f (MHz),|X| (V)"),
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool project = std::string(c.what).starts_with("project");
        source.time = project ? projectArray(signalTime) : signalTime;
        source.freq = project ? projectArray(signalFreq) : signalFreq;
        const std::size_t base = project ? 16 : 8;
        const bool time = std::string(c.what).ends_with("time");
        const double value = (time ? source.time : source.freq)[base + c.sample];

        std::unique_ptr<QWidget> view = c.make(source);
        view->resize(kWidth, kHeight);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->repaint();
        ChartInteractive& chart = c.chart(*view);
        BKLChartInteraction& interaction = c.interaction(*view);
        const auto samples = chart.curveSamples();
        ASSERT_GT(samples.size(), c.sample);
        auto mapping = chart.chartMapping();
        ASSERT_TRUE(mapping.has_value());

        const auto at = [&](double x, double y) {
            return QPoint(static_cast<int>(std::lround(x)),
                          static_cast<int>(std::lround(kHeight - y)));
        };
        hover(view.get(), at(mapping->x.toPixel(samples[c.sample].x), 150));
        EXPECT_EQ(interaction.readoutText().toStdString(),
                  c.readoutStart + axisReadout({"", "", "", 3}, value, 3) + c.unit);

        // A dragged rectangle zooms into its values; the readout then gives more digits.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, at(100, 200));
        QTest::mouseMove(view.get(), at(140, 120));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at(140, 120));
        ASSERT_TRUE(chart.isZoomed());
        mapping = chart.chartMapping();
        EXPECT_NEAR(mapping->x.toPixel(chart.chartMapping()->x.toValue(0)), 0.0, 1e-9);
        hover(view.get(), at(120, 150));
        const std::string zoomed = interaction.readoutText().toStdString();
        const std::string xPart = zoomed.substr(0, zoomed.find(','));
        ASSERT_NE(xPart.find('.'), std::string::npos) << zoomed;
        EXPECT_GE(xPart.find(' ', xPart.find('.')) - xPart.find('.'), 4u) << zoomed;

        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, at(120, 150));
        EXPECT_FALSE(chart.isZoomed());

        const std::string csv = curveCsv(chart.xAxisText(), chart.yAxisText(), samples);
        EXPECT_EQ(csv.substr(0, csv.find('\n')), c.csvHeader);
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<long>(samples.size()) + 1);
    }
}

TEST(ChartViews, StepperAndHalfSwitchReturnToTheWholeViewAndTheOutputIsNamedY) {
    Source source;
    source.time =
        projectArray(test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::twoToneSamples()));
    BKLViewProjTime view;
    view.setSignalArraySource(&source);
    view.resize(kWidth, kHeight);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    view.interaction().zoomAbout(200, 150, 0.5);
    ASSERT_TRUE(view.interactive().isZoomed());
    view.setZoomLevel(32);
    EXPECT_FALSE(view.interactive().isZoomed());
    view.interaction().zoomAbout(200, 150, 0.5);
    view.selectChartOne(false);
    EXPECT_FALSE(view.interactive().isZoomed());
    view.repaint();
    EXPECT_EQ(view.interactive().yAxisText().readoutName, "y[n]");
    EXPECT_EQ(view.interactive().curveSamples()[3].y, source.time[16 + 16384 + 3]);
}

TEST(ChartViews, BlockDiagramKeepsItsPicture) {
    BKLViewBlockDiagram view;
    view.newBlockDiagramWithIndex(1);
    view.resize(900, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50),
                            view.mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(&view, &event);
    ASSERT_NE(view.interaction().contextMenu(), nullptr);
    QStringList titles;
    for (QAction* a : view.interaction().contextMenu()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"Copy Image", "Save Image As…"}));
    view.interaction().contextMenu()->close();

    QTemporaryDir dir;
    const QString svg = dir.filePath("diagram.svg");
    ASSERT_TRUE(view.interaction().saveImage(svg));
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    const QString png = dir.filePath("diagram.png");
    ASSERT_TRUE(view.interaction().saveImage(png));
    const QImage image(png);
    // The exported picture is the view's own drawing at twice its density.
    const QImage shown = view.grab().toImage().scaled(image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            differing += std::abs(qGray(image.pixel(x, y)) - qGray(shown.pixel(x, y))) > 96;
    EXPECT_LT(differing, image.width() * image.height() / 16 / 50);
}

}  // namespace
