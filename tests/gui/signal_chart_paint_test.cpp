// The signal charts in pixels: the per-column curve looks like the plain per-segment drawing,
// the curve, zero-line label and grid land where the geometry puts them, empty arrays leave the
// bare frame, and the formula view draws the sums' limits.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewFuncSignalDesign.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/charts/chart_paint.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/freq_signal_geometry.h"
#include "gui/plot/time_signal_geometry.h"
#include "gui/designer_test_main.h"
#include "gui/signal_plot_arrays.h"
#include "signal/signal_keys.h"

using namespace tavrin;

namespace {

constexpr int kW = 1200;
constexpr int kH = 400;

class Source : public BKLSignalArraySource {
public:
    std::vector<double> time;
    std::vector<double> freq;
    std::vector<double> theTimeArray() const override { return time; }
    std::vector<double> theFreqArray() const override { return freq; }
};

// The curve as the plain drawing makes it: every joined sample, one antialiased flat-capped
// stroke per segment, each laid over the last; as on the charts, each reaches half a pixel past
// its ends so that no seam opens between neighbours.
QImage plainSegments(std::span<const double> values, double xSpacing, double yScale, double yBase,
                     const QColor& color, int ratio = 1) {
    QImage image(kW * ratio, kH * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    const double reach = 0.5 / ratio;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(chart_style::solidPen(color, chart_style::kLineWidth));
    for (std::size_t i = 1; i < values.size(); ++i) {
        const QPointF from((i - 1) * xSpacing, kH - (values[i - 1] * yScale + yBase));
        const QPointF to(i * xSpacing, kH - (values[i] * yScale + yBase));
        const QPointF d = to - from;
        const double length = std::hypot(d.x(), d.y());
        if (length == 0.0) continue;
        painter.drawLine(from - d * (reach / length), to + d * (reach / length));
    }
    return image;
}

QImage chartCurve(ChartGeometry g, int ratio = 1) {
    g.labels.clear();
    g.grid.clear();
    QImage image(kW * ratio, kH * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    paintChart(painter, g);
    return image;
}

// The two renders ink the same pixels: no pixel the plain strokes ink (a tenth of the curve's
// colour) is left white; the chart inks beyond them at most a few pinholes, narrower than the
// pen, between the arms of a zigzag; and the shades agree on average, faint edge pixels
// differing where the plain strokes laid over each other compound their antialiased edges.
void expectSameLook(const QImage& plain, const QImage& drawn) {
    int inked = 0;
    int lost = 0;
    int added = 0;
    long difference = 0;
    for (int y = 4; y < plain.height() - 4; ++y) {
        for (int x = 4; x < plain.width() - 4; ++x) {
            const int a = qGray(plain.pixel(x, y));
            const int b = qGray(drawn.pixel(x, y));
            if (a == 255 && b == 255) continue;
            ++inked;
            difference += std::abs(a - b);
            lost += a < 240 && b == 255;
            added += b < 240 && a == 255;
        }
    }
    ASSERT_GT(inked, 5000);
    EXPECT_EQ(lost, 0);
    EXPECT_LE(added, inked / 200) << "of " << inked;
    EXPECT_LT(static_cast<double>(difference) / inked, 8.0) << "mean grey difference";
}

TEST(SignalChartPaint, DenseCurvesLookLikeThePlainSegments) {
    {
        const auto array = test::signalPlotArray(100.0, 10.0, 0, 0, test::twoToneSamples());
        for (const float zoom : {1.0f, 4.0f, 16.0f}) {
            SCOPED_TRACE(zoom);
            const auto axes = timeSignalAxes(array, kSignalDesignHalf, zoom, kW, kH);
            const ChartGeometry g = timeSignalGeometry(array, kSignalDesignHalf, zoom, kW, kH, 1);
            EXPECT_EQ(g.curveDrawing == ChartGeometry::CurveDrawing::Coverage, zoom < 16.0f);
            expectSameLook(plainSegments(std::span(array).subspan(8, axes->points), axes->xSpacing,
                                         axes->yScale, axes->yMid, chart_style::curveBlue()),
                           chartCurve(g));
        }
    }
    {
        std::vector<double> bins = test::peakSpectrum(800, 0.5);
        for (std::size_t k = 0; k < bins.size(); ++k)
            bins[k] += 0.02 * std::fabs(std::sin(k * 0.7));
        const auto array = test::signalPlotArray(100.0, 40.0, 0, 0, bins);
        const auto axes = freqSignalAxes(array, kSignalDesignHalf, kW, kH);
        const ChartGeometry g = freqSignalGeometry(array, kSignalDesignHalf, kW, kH, 1);
        ASSERT_EQ(axes->points, 8192u);
        EXPECT_EQ(g.curveDrawing, ChartGeometry::CurveDrawing::Coverage);
        expectSameLook(plainSegments(std::span(array).subspan(8, axes->points), axes->xSpacing,
                                     axes->yScale, axes->yBase, chart_style::curveGreen()),
                       chartCurve(g));
    }
}

TEST(SignalChartPaint, DenseCurvesLookLikeThePlainSegmentsAtTwiceTheResolution) {
    const auto time = test::signalPlotArray(100.0, 10.0, 0, 0, test::twoToneSamples());
    const auto t = timeSignalAxes(time, kSignalDesignHalf, 1.0f, kW, kH);
    const ChartGeometry tg = timeSignalGeometry(time, kSignalDesignHalf, 1.0f, kW, kH, 2.0);
    EXPECT_EQ(tg.curveDrawing, ChartGeometry::CurveDrawing::Coverage);
    expectSameLook(plainSegments(std::span(time).subspan(8, t->points), t->xSpacing, t->yScale,
                                 t->yMid, chart_style::curveBlue(), 2),
                   chartCurve(tg, 2));
    const auto freq = test::signalPlotArray(100.0, 40.0, 0, 0, test::peakSpectrum(800, 0.5));
    const auto f = freqSignalAxes(freq, kSignalDesignHalf, kW, kH);
    const ChartGeometry fg = freqSignalGeometry(freq, kSignalDesignHalf, kW, kH, 2.0);
    EXPECT_EQ(fg.curveDrawing, ChartGeometry::CurveDrawing::Coverage);
    expectSameLook(plainSegments(std::span(freq).subspan(8, f->points), f->xSpacing, f->yScale,
                                 f->yBase, chart_style::curveGreen(), 2),
                   chartCurve(fg, 2));
}

QImage renderView(QWidget& view) {
    view.resize(kW, kH);
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    return image;
}

void expectColour(QRgb pixel, const QColor& colour) {
    EXPECT_NEAR(qRed(pixel), colour.red(), 3);
    EXPECT_NEAR(qGreen(pixel), colour.green(), 3);
    EXPECT_NEAR(qBlue(pixel), colour.blue(), 3);
}

// Pixels darker than mid-grey in the device rectangle.
int darkPixels(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST(SignalChartPaint, CurveZeroLabelAndGridWhereTheGeometrySaysInTheChartsColours) {
    // A flat curve at -0.7 under a grid for extremes 1.2 and -1.3 (three divisions of 0.5).
    std::vector<double> samples(16384, -0.7);
    auto time = test::signalPlotArray(100.0, 10.0, 0, 0, samples);
    time[4] = 1.2;
    time[5] = -1.3;
    Source source;
    source.time = time;
    BKLViewTimeSignalDesign view;
    view.setSignalArraySource(&source);
    const QImage image = renderView(view);
    EXPECT_EQ(view.timeArray(), time);

    const double yScale = 0.4 * kH / 1.5;
    const int curveRow = static_cast<int>(kH - (0.5 * kH - 0.7 * yScale));
    expectColour(image.pixel(600, curveRow), chart_style::curveBlue());
    // "0 V" stands just above the zero line at the left.
    EXPECT_GT(darkPixels(image, QRect(5, kH / 2 - 14, 25, 13)), 10);
    // The top grid line, dashed 4 on 6 off from x = 0, in grid grey over white.
    const int gridRow = static_cast<int>(0.1 * kH);
    const QRgb on = qGray(image.pixel(201, gridRow)) < qGray(image.pixel(201, gridRow - 1))
                        ? image.pixel(201, gridRow)
                        : image.pixel(201, gridRow - 1);
    EXPECT_TRUE(qRed(on) == qGreen(on) && qGreen(on) == qBlue(on));
    EXPECT_LT(qRed(on), 240);
    EXPECT_EQ(image.pixel(206, gridRow), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(206, gridRow - 1), qRgb(255, 255, 255));

    // The spectrum in green, its zero on the bottom grid line.
    std::vector<double> bins(8192, 0.25);
    source.freq = test::signalPlotArray(100.0, 40.0, 0, 0, bins);
    source.freq[4] = 0.5;
    BKLViewFreqSignalDesign spectrum;
    spectrum.setSignalArraySource(&source);
    const QImage green = renderView(spectrum);
    const int greenRow = static_cast<int>(kH - (0.1 * kH + 0.25 * 0.8 * kH / 0.5));
    expectColour(green.pixel(600, greenRow), chart_style::curveGreen());
    EXPECT_GT(darkPixels(green, QRect(5, static_cast<int>(0.9 * kH) - 14, 25, 13)), 10);
}

TEST(SignalChartPaint, EmptyArraysLeaveTheWhiteFieldAndItsFrame) {
    Source source;
    BKLViewTimeSignalDesign time;
    BKLViewFreqSignalDesign freq;
    time.setSignalArraySource(&source);
    freq.setSignalArraySource(&source);
    for (QWidget* view : {static_cast<QWidget*>(&time), static_cast<QWidget*>(&freq)}) {
        const QImage image = renderView(*view);
        int marked = 0;
        for (int y = 3; y < kH - 3; ++y)
            for (int x = 3; x < kW - 3; ++x) marked += image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(marked, 0);
        EXPECT_EQ(image.pixel(0, kH / 2), qRgb(0, 0, 0));
    }
}

TEST(SignalChartPaint, TheFormulaViewDrawsTheSumLimitsAboveAndBelow) {
    BKLViewFuncSignalDesign view;
    EXPECT_EQ(view.functionIndex(), 0);
    const auto rendered = [&view](int index) {
        view.newFunctionWithIndex(index);
        view.resize(560, 82);
        QImage image(560, 82, QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        return image;
    };
    // The top line (heights 55 to 75) holds only blanks for a cosine and "M" for a cosine sum;
    // the middle line holds the formula for both.
    const QRect top(10, 82 - 75, 540, 18);
    const QRect middle(10, 82 - 50, 540, 18);
    const QImage cosine = rendered(kCosineFunction);
    const QImage sum = rendered(kCosineSumFunction);
    EXPECT_EQ(darkPixels(cosine, top), 0);
    EXPECT_GT(darkPixels(sum, top), 5);
    EXPECT_GT(darkPixels(cosine, middle), 100);
    EXPECT_GT(darkPixels(sum, middle), 100);
}

}  // namespace
