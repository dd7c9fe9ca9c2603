// The chart interaction on every chart beside the filter chart: the signal and project time and
// spectrum charts read out, zoom, reset and export in their own units; the block diagram keeps
// its picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "gui/charts/BKLViewBlockDiagram.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/charts/chart_export.h"
#include "gui/designer_test_main.h"
#include "gui/plot/filt_design_geometry.h"
#include "signal/signal_keys.h"
#include "tests/gui/low_pass_plot_array.h"
#include "tests/gui/signal_plot_arrays.h"

using namespace tavrin;

namespace {

// Feeds hand-made sample arrays to the chart widgets, drives them with synthetic mouse and key
// events, and compares the readout text, zoom state and exported files with values worked out from
// the arrays. A view holds a pointer to its source and reads it when it paints, so a source is
// declared before its views and outlives them. The usual order is to fill the source, attach it,
// show, repaint, then send events. Pixel numbers in the tests depend on the 800 pixel width set
// here: at 1024 visible samples a column covers 1.28 of them.
constexpr int kWidth = 800;
constexpr int kHeight = 300;

// The vectors are public and changed in place while a view is attached. Nothing tells the view of
// such a change; it meets the new contents at its next paint or new-chart call.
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
    // The first 8 is the length of the input's header, so these are entries 4 and 5 of the
    // output's header. They are halved along with the output's values, while the input's header
    // stays as it was.
    a[8 + 4] *= 0.5;
    a[8 + 5] *= 0.5;
    a.insert(a.end(), record.begin(), record.end());
    a.insert(a.end(), output.begin(), output.end());
    return a;
}

// One row of the table-driven test. The functions hide the concrete view class behind QWidget, so
// a single loop can run view classes that share no common accessor here.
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
                // The view gets the address, not a copy, so the caller's Source has to live as
                // long as the widget.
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

class MagPhase : public BKLMagPhaseSource {
public:
    std::vector<double> array;
    std::vector<double> theMagPhaseArray() const override { return array; }
};

// Returns void because a fatal gtest assertion needs it. A failure here ends this function only,
// not the test that called it.
void showAndPaint(QWidget& view) {
    view.resize(kWidth, kHeight);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Paints at once instead of waiting for the event loop, so the chart has been drawn from its
    // source before the caller asks for samples or a mapping.
    view.repaint();
}

// The pointer moving over the view without a button held.
void hover(QWidget* view, const QPoint& at) {
    // Sent straight to the widget with no button set, so it cannot count as a drag. sendEvent
    // returns after the handler has run, so the readout can be checked on the next line.
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

TEST(ChartViews, ReadOutZoomResetAndExportInTheirUnits) {
    // 20 MHz sampling, 51.2 μS across 800 pixels: sample 31 is at 1.55 μS, alone in column 24;
    // the spectrum spans 10 MHz over 8192 bins, so bin 4096, the peak, is at 5.00 MHz.
    Source source;
    const auto signalTime =
        test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::twoToneSamples());
    const auto signalFreq =
        test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::peakSpectrum(4096, 0.5));
    // The sample numbers are chosen for their columns. Sample 31 lies at 31 / 1.28 = 24.2 pixels,
    // while its neighbours 30 and 32 fall at 23.4 and 25.0, so column 24 can only mean sample 31.
    // Bin 4096 is half of 8192 and lies at pixel 400.
    const ViewCase cases[] = {
        viewCase<BKLViewTimeSignalDesign>("signal time", 31, "t = 1.55 μS, x[n] = ", " V",
                                          "t (μS),x[n] (V)"),
        viewCase<BKLViewFreqSignalDesign>("signal spectrum", 4096, "f = 5.00 MHz, |X| = ", " V",
                                          "f (MHz),|X| (V)"),
        viewCase<BKLViewProjTime>("project time", 31, "t = 1.55 μS, x[n] = ", " V",
                                  "t (μS),x[n] (V)"),
        viewCase<BKLViewProjFreq>("project spectrum", 4096, "f = 5.00 MHz, |X| = ", " V",
                                  "f (MHz),|X| (V)"),
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The case name also selects the data: its first word decides the array layout and its
        // last word which record is read. Renaming a case therefore changes what it tests.
        const bool project = std::string(c.what).starts_with("project");
        source.time = project ? projectArray(signalTime) : signalTime;
        source.freq = project ? projectArray(signalFreq) : signalFreq;
        // Skips one header of 8 entries, or the two of a project array. For a project chart this
        // leads into the input record, the one shown at first, so sample 31 is entry 47.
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
        // Guards the samples[c.sample] access below.
        ASSERT_GT(samples.size(), c.sample);
        auto mapping = chart.chartMapping();
        ASSERT_TRUE(mapping.has_value());

        // Chart heights count from the bottom and widget rows from the top, hence the flip: chart
        // height 200 becomes row 100. Rounding picks the nearest pixel, so 24.2 gives column 24.
        const auto at = [&](double x, double y) {
            return QPoint(static_cast<int>(std::lround(x)),
                          static_cast<int>(std::lround(kHeight - y)));
        };
        // The column comes from the chart's own mapping, so the pointer lands on the sample
        // whatever scale the view chose.
        hover(view.get(), at(mapping->x.toPixel(samples[c.sample].x), 150));
        // The expected number is formatted from the source array entry rather than from the
        // plotted sample, so a curve read at a wrong offset would fail here.
        EXPECT_EQ(interaction.readoutText().toStdString(),
                  c.readoutStart + axisReadout({"", "", "", 3}, value, 3) + c.unit);

        // A dragged rectangle zooms into its values; the readout then gives more digits.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, at(100, 200));
        QTest::mouseMove(view.get(), at(140, 120));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at(140, 120));
        ASSERT_TRUE(chart.isZoomed());
        // Fetched anew because the mapping taken before the drag still describes the whole view.
        // The round trip from pixel 0 to a value and back then checks that the new mapping's two
        // directions are inverse.
        mapping = chart.chartMapping();
        EXPECT_NEAR(mapping->x.toPixel(chart.chartMapping()->x.toValue(0)), 0.0, 1e-9);
        hover(view.get(), at(120, 150));
        const std::string zoomed = interaction.readoutText().toStdString();
        // Keeps the text up to the first comma, the part for the x axis, so digits of the y value
        // cannot satisfy the check.
        const std::string xPart = zoomed.substr(0, zoomed.find(','));
        ASSERT_NE(xPart.find('.'), std::string::npos) << zoomed;
        // The distance from the point to the following space is the number of decimals plus one.
        // "1.55 " gives 3 and fails, "1.550 " gives 4 and passes, so at least three decimals are
        // asked for. The assertion before it makes sure there is a point to measure from.
        EXPECT_GE(xPart.find(' ', xPart.find('.')) - xPart.find('.'), 4u) << zoomed;

        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, at(120, 150));
        EXPECT_FALSE(chart.isZoomed());

        const std::string csv = curveCsv(chart.xAxisText(), chart.yAxisText(), samples);
        EXPECT_EQ(csv.substr(0, csv.find('\n')), c.csvHeader);
        // One line per sample plus the header, each ended by a newline, the last one too: 16384
        // samples need 16385 newlines.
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
    // The first zoom is cleared by the level change, so the test has to zoom again before it can
    // show that switching to the output clears it as well.
    view.setZoomLevel(32);
    EXPECT_FALSE(view.interactive().isZoomed());
    view.interaction().zoomAbout(200, 150, 0.5);
    view.selectChartOne(false);
    EXPECT_FALSE(view.interactive().isZoomed());
    view.repaint();
    EXPECT_EQ(view.interactive().yAxisText().readoutName, "y[n]");
    // The output record follows two headers of 8 and an input record of 16384, so its sample 3 is
    // at 16 + 16384 + 3. The input's sample 3 has twice that value.
    EXPECT_EQ(view.interactive().curveSamples()[3].y, source.time[16 + 16384 + 3]);
}

TEST(ChartViews, BlockDiagramKeepsItsPicture) {
    BKLViewBlockDiagram view;
    view.newBlockDiagramWithIndex(1);
    view.resize(900, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A context menu event delivered by hand. The menu is still there after sendEvent returns, so
    // it opens without blocking the test, which reads its actions and closes it itself.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50),
                            view.mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(&view, &event);
    ASSERT_NE(view.interaction().contextMenu(), nullptr);
    QStringList titles;
    for (QAction* a : view.interaction().contextMenu()->actions()) titles << a->text();
    // Compares the whole list in order, so an extra entry, such as a data export or a zoom reset,
    // would fail too.
    EXPECT_EQ(titles, QStringList({"Copy Image", "Save Image As…"}));
    view.interaction().contextMenu()->close();

    QTemporaryDir dir;
    const QString svg = dir.filePath("diagram.svg");
    // The same call writes either format; the file name's ending is all that differs between the
    // two saves.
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
    // Steps of 4 both ways sample a sixteenth of the pixels, and a fiftieth of those may differ,
    // which is 2 percent. For 1800 x 400 pixels that is 45000 samples and fewer than 900
    // differences.
    EXPECT_LT(differing, image.width() * image.height() / 16 / 50);
}

TEST(ChartViews, ReadoutFindsTheNarrowPeakThatSamplesDenserThanPixelsHide) {
    // One sample stands out of a low floor, at an index that no pixel is the nearest to: 10.24
    // bins, 20.48 samples and 2.56 filter bins share each column. The filter chart's floor is
    // further from zero than its peak, so its column shows the highest value, not the largest.
    Source source;
    std::vector<double> spectrum(8192, 0.01), waveform(16384, 0.02);
    spectrum[3003] = 0.47;
    waveform[5003] = -0.47;
    // Only even indices are written, so the peak at odd index 5003 survives. The floor alternates
    // between 0.02 and −0.02, which puts both signs in each column.
    for (std::size_t n = 0; n < waveform.size(); n += 2) waveform[n] = -0.02;
    source.freq = test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, spectrum);
    source.time = test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, waveform);
    MagPhase magPhase;
    std::vector<double> magnitude(2048, -80.0), phase(2048, 0.0);
    magnitude[1003] = -3.0;
    magPhase.array = test::plotArray(1.0, magnitude, phase);

    auto spectrumView = std::make_unique<BKLViewFreqSignalDesign>();
    spectrumView->setSignalArraySource(&source);
    auto timeView = std::make_unique<BKLViewTimeSignalDesign>();
    timeView->setSignalArraySource(&source);
    // Level 1 shows all 16384 samples, which gives the 20.48 per column; at level 16 the chart
    // would show only 1024 and leave out sample 5003.
    timeView->setZoomLevel(1);
    auto filterView = std::make_unique<BKLViewFiltDesign>();
    filterView->setMagPhaseSource(&magPhase);
    filterView->newChartOfType(kMagnitudeChart, "Norm");
    // The rows hold plain pointers and references into the views owned above, so those owners must
    // stay alive through the loop. The filter view is itself a ChartInteractive, while the signal
    // views hand theirs out through interactive().
    const struct {
        const char* what;
        QWidget* view;
        ChartInteractive& chart;
        BKLChartInteraction& interaction;
        std::size_t peak;
        const char* valueText;
    } cases[] = {
        {"signal spectrum", spectrumView.get(), spectrumView->interactive(),
         spectrumView->interaction(), 3003, "|X| = 0.470 V"},
        {"signal time at x1", timeView.get(), timeView->interactive(), timeView->interaction(),
         5003, "x[n] = −0.470 V"},
        {"filter magnitude", filterView.get(), *filterView, filterView->interaction(), 1003,
         "−3.00 dB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showAndPaint(*c.view);
        const std::vector<ChartSample> samples = c.chart.curveSamples();
        ASSERT_GT(samples.size(), c.peak);
        int columnsWithPeak = 0;
        // Visits every column, as a peak could be missed or shown in the wrong one. The expected
        // columns are 3003 / 10.24 = 293, 5003 / 20.48 = 244 and 1003 / 2.56 = 391, all rounded
        // down.
        for (int x = 0; x < kWidth; ++x) {
            hover(c.view, QPoint(x, kHeight / 2));
            const auto shown = c.interaction.readoutSample();
            ASSERT_TRUE(shown.has_value()) << x;
            // Both coordinates must match, since many samples share the floor's value. Columns
            // that show another sample are passed over.
            if (shown->x != samples[c.peak].x || shown->y != samples[c.peak].y) continue;
            ++columnsWithPeak;
            // The column is the mapped position rounded down, not to the nearest: the filter peak
            // at 391.8 belongs to column 391.
            EXPECT_EQ(std::floor(c.chart.chartMapping()->x.toPixel(shown->x)), x);
            EXPECT_NE(c.interaction.readoutText().toStdString().find(c.valueText),
                      std::string::npos)
                << c.interaction.readoutText().toStdString();
        }
        // Zero would mean that the peak is hidden, two that a neighbouring column claims a sample
        // it does not hold.
        EXPECT_EQ(columnsWithPeak, 1);
    }
}

TEST(ChartViews, ChartsTakeFocusByTabAndClickAndWearAFrameWhileFocused) {
    Source source;
    source.time = test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::twoToneSamples());
    source.freq =
        test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::peakSpectrum(4096, 0.5));
    MagPhase magPhase;
    magPhase.array = test::lowPassArray(51, 1.0);
    // The child widgets belong to this window and go with it. The two sources are declared earlier
    // and so outlive the views that point at them.
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* timeView = new BKLViewTimeSignalDesign(&window);
    auto* filterView = new BKLViewFiltDesign(&window);
    timeView->setSignalArraySource(&source);
    filterView->setMagPhaseSource(&magPhase);
    filterView->newChartOfType(kMagnitudeChart, "Norm");
    // The last three views get no source; only their focus policy is looked at.
    const std::vector<QWidget*> charts = {
        timeView, filterView, new BKLViewFreqSignalDesign(&window), new BKLViewProjTime(&window),
        new BKLViewProjFreq(&window)};
    for (QWidget* chart : charts) {
        EXPECT_TRUE(chart->focusPolicy() & Qt::TabFocus) << chart->metaObject()->className();
        EXPECT_TRUE(chart->focusPolicy() & Qt::ClickFocus) << chart->metaObject()->className();
    }
    field->setGeometry(0, 0, 100, 20);
    timeView->setGeometry(0, 30, kWidth, kHeight);
    filterView->setGeometry(0, 40 + kHeight, kWidth, kHeight);
    window.resize(kWidth, 2 * kHeight + 50);
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so the focus checks below
    // would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Fixes where Tab goes from the field, independent of the order in which the children were
    // created.
    QWidget::setTabOrder(field, timeView);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(timeView->hasFocus());
    QTest::mouseClick(filterView, Qt::LeftButton, {}, QPoint(300, 150));
    ASSERT_TRUE(filterView->hasFocus());

    // The frame: two pixels wide, two inside the border, on all four sides of the focused chart
    // and of no other.
    const QColor highlight = filterView->palette().color(QPalette::Highlight);
    // Counts highlight-coloured pixels at insets 2 and 3 on the four sides, so a full frame gives
    // 2 * 4 = 8. In an image 800 wide the columns are 2, 3, 796 and 797. The chart is drawn anew
    // by grab(), so the count follows the focus at the time of the call.
    const auto frameSides = [&](QWidget* chart) {
        const QImage image = chart->grab().toImage();
        const int w = image.width(), h = image.height();
        int matching = 0;
        for (const int inset : {2, 3}) {
            for (const QPoint p : {QPoint(inset, h / 3), QPoint(w - 1 - inset, h / 3),
                                   QPoint(w / 3, inset), QPoint(w / 3, h - 1 - inset)})
                matching += image.pixelColor(p) == highlight;
        }
        return matching;
    };
    EXPECT_EQ(frameSides(filterView), 8);
    EXPECT_EQ(frameSides(timeView), 0);
    timeView->setFocus();
    EXPECT_EQ(frameSides(filterView), 0);
    EXPECT_EQ(frameSides(timeView), 8);
}

TEST(ChartViews, KeysMoveTheReadoutSampleBySampleWithinTheView) {
    Source source;
    source.time = test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::twoToneSamples());
    BKLViewTimeSignalDesign view;
    view.setSignalArraySource(&source);
    showAndPaint(view);
    view.setFocus();
    const std::vector<ChartSample> samples = view.interactive().curveSamples();
    BKLChartInteraction& interaction = view.interaction();
    // Turns the readout back into a sample index by matching both coordinates. It gives −1 when no
    // readout is shown and −2 when the shown point is not one of the curve's samples, so the two
    // failures can be told apart.
    const auto shownIndex = [&]() -> long {
        const auto s = interaction.readoutSample();
        if (!s || interaction.readoutText().isEmpty()) return -1;
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (samples[i].x == s->x && samples[i].y == s->y) return static_cast<long>(i);
        return -2;
    };
    // At zoom 16 the view shows samples 0 .. 1024 of 16384.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        long index;
    } steps[] = {
        {Qt::Key_Right, {}, 0},
        {Qt::Key_Right, {}, 1},
        {Qt::Key_Right, Qt::ShiftModifier, 11},
        {Qt::Key_Left, {}, 10},
        {Qt::Key_End, {}, 1024},
        {Qt::Key_Right, {}, 1024},
        {Qt::Key_Left, Qt::ShiftModifier, 1014},
        {Qt::Key_Home, {}, 0},
        {Qt::Key_Left, {}, 0},
    };
    for (const auto& step : steps) {
        QTest::keyClick(&view, step.key, step.modifiers);
        EXPECT_EQ(shownIndex(), step.index) << "after key " << step.key;
    }
    // In the whole view the keys stop at the edges and leave the visible range alone.
    EXPECT_FALSE(view.interactive().isZoomed());

    // A zoomed view follows a readout stepped past its edge.
    view.interaction().zoomAbout(400, 150, 0.25);
    // A copy, because the key presses below change the chart's own range.
    const ChartRange zoomed = *view.interactive().zoom();
    QTest::keyClick(&view, Qt::Key_Home);
    const long first = shownIndex();
    // Also guards samples[first - 1] below. Home now goes to the first sample inside the zoomed
    // range: that one is at or above xLow and the one before it is below.
    ASSERT_GT(first, 0);
    EXPECT_GE(samples[first].x, zoomed.xLow);
    EXPECT_LT(samples[first - 1].x, zoomed.xLow);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(shownIndex(), first - 1);
    const ChartRange moved = *view.interactive().zoom();
    // The view has moved far enough for the sample to lie inside its edge, and the next check
    // shows that it kept its width: it was shifted, not zoomed out.
    EXPECT_LT(moved.xLow, samples[first - 1].x);
    EXPECT_NEAR(moved.xHigh - moved.xLow, zoomed.xHigh - zoomed.xLow, 1e-9);

    // The keys' readout leaves with the focus.
    view.clearFocus();
    EXPECT_TRUE(interaction.readoutText().isEmpty());
}

TEST(ChartViews, ProjectOutputTakesTheNameItIsGiven) {
    Source source;
    source.time =
        projectArray(test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::twoToneSamples()));
    BKLViewProjTime view;
    view.setSignalArraySource(&source);
    view.selectChartOne(false);
    view.setOutputName("y[k]");
    showAndPaint(view);
    // Column 24 holds sample 31 alone, at 31 / 20 = 1.55 μS.
    hover(&view, QPoint(24, 150));
    EXPECT_TRUE(
        view.interaction().readoutText().startsWith(QString::fromUtf8("t = 1.55 μS, y[k] = ")))
        << view.interaction().readoutText().toStdString();
    const auto& chart = view.interactive();
    const std::string csv = curveCsv(chart.xAxisText(), chart.yAxisText(), chart.curveSamples());
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "t (μS),y[k] (V)");
    // The given name belongs to the output only; going back to the input brings back x[n].
    view.selectChartOne(true);
    EXPECT_EQ(view.interactive().yAxisText().readoutName, "x[n]");
}

TEST(ChartViews, NewUnitsReturnToTheWholeViewAndNewValuesKeepTheZoom) {
    Source source;
    auto spectrum = std::make_unique<BKLViewFreqSignalDesign>();
    auto waveform = std::make_unique<BKLViewTimeSignalDesign>();
    spectrum->setSignalArraySource(&source);
    waveform->setSignalArraySource(&source);
    // Each row overwrites one header entry. Entry 2 holds the amplitude unit and entry 3 the
    // frequency unit, while entry 4 is a number whose change leaves the units alone.
    const struct {
        const char* what;
        std::size_t entry;  // of the header
        double value;
    } changes[] = {{"same units, new values", 4, 3.0},
                   {"millivolts", 2, kMilliVolts},
                   {"kilohertz", 3, kSignalKHz}};
    for (const auto& change : changes) {
        for (auto [view, chart] :
             {std::pair<QWidget*, ChartInteractive*>{spectrum.get(), &spectrum->interactive()},
              {waveform.get(), &waveform->interactive()}}) {
            SCOPED_TRACE(testing::Message()
                         << change.what << " " << view->metaObject()->className());
            // Both arrays are rebuilt for each pass, as the previous pass left a changed header in
            // them and the same two views are used throughout.
            source.time =
                test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::twoToneSamples());
            source.freq =
                test::signalPlotArray(20.0, 5.0, kVolts, kSignalMHz, test::peakSpectrum(400, 0.5));
            showAndPaint(*view);
            // Set after the first paint and painted once more, so the chart has been drawn in the
            // old units while zoomed before the header changes.
            chart->setVisibleRange(ChartRange{1.0, 2.0, 0.0, 0.2});
            view->repaint();
            ASSERT_TRUE(chart->isZoomed());
            source.time[change.entry] = change.value;
            source.freq[change.entry] = change.value;
            // The view is told nothing of the change, so this paint is where it has to notice the
            // new unit and drop the zoom.
            view->repaint();
            // Only the change of entry 4 keeps the zoom; a range in volts or megahertz would mean
            // something else in the new units.
            EXPECT_EQ(chart->isZoomed(), change.entry == 4);
        }
    }
}

// A change of what a chart reads, made to a view (or to its source) showing the readout.
struct ReadoutChange {
    const char* what;
    std::function<std::unique_ptr<QWidget>(Source&)> make;
    std::function<BKLChartInteraction&(QWidget&)> interaction;
    std::function<void(QWidget&, Source&)> change;
};

template <class View>
ReadoutChange readoutChange(const char* what, std::function<void(View&, Source&)> change) {
    return {what,
            [](Source& s) {
                auto view = std::make_unique<View>();
                view->setSignalArraySource(&s);
                return std::unique_ptr<QWidget>(std::move(view));
            },
            [](QWidget& w) -> BKLChartInteraction& { return static_cast<View&>(w).interaction(); },
            [change](QWidget& w, Source& s) { change(static_cast<View&>(w), s); }};
}

TEST(ChartViews, ReadoutAfterAChangeReadsTheChangedChartNotTheCurveKeptBefore) {
    // 5 MHz sampling: the time chart spans 204.8 μS at zoom 16 and 3.28 mS at zoom 1; the
    // spectrum's 2 MHz put bins 2048 .. 2056 under the pointer's column.
    const auto time = [](double scale) {
        auto record = test::twoToneSamples();
        for (double& v : record) v *= scale;
        return test::signalPlotArray(5.0, 1.0, kVolts, kSignalMHz, record);
    };
    const auto freq = [](std::size_t peakAt) {
        return test::signalPlotArray(5.0, 1.0, kVolts, kSignalMHz, test::peakSpectrum(peakAt, 0.5));
    };
    // Takes any view with a newTimeDomainChart(), which lets the signal and project views share
    // it. The source is replaced first, because the new chart is built from what the source holds.
    const auto newTime = [&](auto& view, Source& s, bool project) {
        s.time = project ? projectArray(time(0.5)) : time(0.5);
        view.newTimeDomainChart();
        view.repaint();
    };
    const auto newFreq = [&](auto& view, Source& s, bool project) {
        // The peak moves from bin 2050, inside the pointer's column, to 2300, which lies near
        // pixel 281. The readout at column 250 must then fall to the floor.
        s.freq = project ? projectArray(freq(2300)) : freq(2300);
        view.newFreqDomainChart();
        view.repaint();
    };
    using Time = BKLViewTimeSignalDesign;
    using Freq = BKLViewFreqSignalDesign;
    using ProjTime = BKLViewProjTime;
    using ProjFreq = BKLViewProjFreq;
    // The rows that set new data repaint within the change. The stepper, resize, zoom and output
    // rows do not, so there the next hover meets a chart changed since its last paint.
    const ReadoutChange changes[] = {
        readoutChange<Time>("waveform, new design",
                            [&](Time& v, Source& s) { newTime(v, s, false); }),
        readoutChange<Time>("waveform, stepper", [](Time& v, Source&) { v.setZoomLevel(1); }),
        readoutChange<Time>("waveform, resize", [](Time& v, Source&) { v.resize(600, 300); }),
        readoutChange<Freq>("spectrum, new design",
                            [&](Freq& v, Source& s) { newFreq(v, s, false); }),
        readoutChange<Freq>("spectrum, zoom",
                            [](Freq& v, Source&) { v.interaction().zoomAbout(0, 150, 0.5); }),
        readoutChange<ProjTime>("project waveform, new run",
                                [&](ProjTime& v, Source& s) { newTime(v, s, true); }),
        readoutChange<ProjTime>("project waveform, output",
                                [](ProjTime& v, Source&) { v.selectChartOne(false); }),
        readoutChange<ProjTime>("project waveform, stepper",
                                [](ProjTime& v, Source&) { v.setZoomLevel(1); }),
        readoutChange<ProjFreq>("project spectrum, new run",
                                [&](ProjFreq& v, Source& s) { newFreq(v, s, true); }),
        readoutChange<ProjFreq>("project spectrum, output",
                                [](ProjFreq& v, Source&) { v.selectChartOne(false); }),
    };
    const QPoint at(250, 150);
    for (const ReadoutChange& c : changes) {
        SCOPED_TRACE(c.what);
        Source source;
        const bool project = std::string(c.what).starts_with("project");
        source.time = project ? projectArray(time(1.0)) : time(1.0);
        source.freq = project ? projectArray(freq(2050)) : freq(2050);
        // Changed with the readout showing, then read again without a repaint between.
        std::unique_ptr<QWidget> view = c.make(source);
        showAndPaint(*view);
        hover(view.get(), at);
        // Reading here makes the chart work out its curve before the change, which gives it
        // something outdated to hold on to.
        const std::string before = c.interaction(*view).readoutText().toStdString();
        ASSERT_FALSE(before.empty());
        c.change(*view, source);
        hover(view.get(), at);
        const std::string after = c.interaction(*view).readoutText().toStdString();
        // Without this, a change that does not affect column 250 would let the comparison below
        // pass without proving anything.
        EXPECT_NE(after, before) << "the change shows nothing in the readout";
        // A view made in the changed state reads the same.
        std::unique_ptr<QWidget> fresh = c.make(source);
        showAndPaint(*fresh);
        // Repeats the change on a view that has never shown a readout, so no earlier curve can be
        // left in it. The source already holds the new data, and applying the change again sets
        // the same values.
        c.change(*fresh, source);
        hover(fresh.get(), at);
        EXPECT_EQ(after, c.interaction(*fresh).readoutText().toStdString());
    }
}

TEST(ChartViews, TimeDataFileHoldsThePlottedTimesInShortestForm) {
    // 100 kHz sampling over 10.24 mS: sample i is at i / 100 mS, so sample 1 at 0.01 mS.
    Source source;
    source.time = test::signalPlotArray(100.0, 5.0, kVolts, kSignalKHz, test::twoToneSamples());
    BKLViewTimeSignalDesign view;
    view.setSignalArraySource(&source);
    showAndPaint(view);
    QTemporaryDir dir;
    const QString path = dir.filePath("waveform.csv");
    ASSERT_TRUE(view.interaction().saveData(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    // The newline and the comma enclose the whole field, so longer spellings such as 0.010 or
    // 0.01000000001 do not match.
    EXPECT_NE(text.find("\n0.01,"), std::string::npos);
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "t (mS),x[n] (V)");
    const std::vector<ChartSample> samples = view.interactive().curveSamples();
    std::size_t i = 0;
    for (; std::getline(in, line); ++i) {
        ASSERT_LT(i, samples.size());
        const auto comma = line.find(',');
        // Exact equality is intended: the written text must give back the same double when parsed,
        // so the short form may lose nothing.
        ASSERT_EQ(std::stod(line.substr(0, comma)), samples[i].x) << line;
        ASSERT_EQ(std::stod(line.substr(comma + 1)), samples[i].y) << line;
        // Ties the time to the index by a single division. A time summed up step by step would
        // drift in its last digits and fail the exact comparison.
        ASSERT_EQ(samples[i].x, static_cast<double>(i) / 100.0) << i;
        // The record starts after the 8 header entries.
        ASSERT_EQ(samples[i].y, source.time[8 + i]) << i;
    }
    // The loop ends with the file, so this catches a file that stops early; the check at the top
    // of the loop catches one with too many lines.
    EXPECT_EQ(i, samples.size());
}

}  // namespace
