// The signal charts in pixels: the per-column curve looks like the plain per-segment drawing,
// the curve, zero-line label and grid land where the geometry puts them, empty arrays leave the
// bare frame, and the formula view draws the sums' limits.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewFuncSignalDesign.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/charts/chart_style.h"
#include "gui/charts/freq_signal_geometry.h"
#include "gui/charts/time_signal_geometry.h"
#include "gui/designer_test_main.h"
#include "gui/render_compare.h"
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

// The curve alone, every joined sample kept: what one stroke per segment draws.
ChartGeometry plainCurve(const ChartGeometry& reduced, std::span<const double> values,
                         double xSpacing, double yScale, double yBase) {
    ChartGeometry plain = reduced;
    plain.labels.clear();
    plain.grid.clear();
    plain.curve.clear();
    for (std::size_t i = 0; i < values.size(); ++i)
        plain.curve.push_back({static_cast<double>(i) * xSpacing, values[i] * yScale + yBase});
    return plain;
}

ChartGeometry curveOnly(ChartGeometry g) {
    g.labels.clear();
    g.grid.clear();
    return g;
}

TEST(SignalChartPaint, EnvelopeCurvesLookLikeThePlainSegments) {
    {
        const auto array = test::signalPlotArray(100.0, 10.0, 0, 0, test::twoToneSamples());
        const auto axes = timeSignalAxes(array, kSignalDesignHalf, 1.0f, kW, kH);
        const ChartGeometry reduced = timeSignalGeometry(array, kSignalDesignHalf, 1.0f, kW, kH, 1);
        ASSERT_EQ(axes->points, 16384u);
        EXPECT_LT(reduced.curve.size(), axes->points);
        test::expectSamePixels(
            plainCurve(reduced, std::span(array).subspan(8, axes->points), axes->xSpacing,
                       axes->yScale, axes->yMid),
            curveOnly(reduced));
    }
    {
        std::vector<double> bins = test::peakSpectrum(800, 0.5);
        for (std::size_t k = 0; k < bins.size(); ++k) bins[k] += 0.02 * std::fabs(std::sin(k * 0.7));
        const auto array = test::signalPlotArray(100.0, 40.0, 0, 0, bins);
        const auto axes = freqSignalAxes(array, kSignalDesignHalf, kW, kH);
        const ChartGeometry reduced = freqSignalGeometry(array, kSignalDesignHalf, kW, kH, 1);
        ASSERT_EQ(axes->points, 8192u);
        test::expectSamePixels(
            plainCurve(reduced, std::span(array).subspan(8, axes->points), axes->xSpacing,
                       axes->yScale, axes->yBase),
            curveOnly(reduced));
    }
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
