// The signal time, spectrum and formula views without pixels: spans and time units, grids and
// labels, the display divisor, the zero-data guard, the halves of a plot array and bad numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/plot/chart_format.h"
#include "gui/plot/freq_signal_geometry.h"
#include "gui/plot/func_signal_geometry.h"
#include "gui/plot/label_geometry.h"
#include "gui/plot/time_signal_geometry.h"
#include "gui/designer_test_main.h"
#include "gui/signal_plot_arrays.h"
#include "signal/signal_keys.h"

using namespace tavrin;

namespace {

// Charts in these tests are 1200 wide and 400 high with y growing upwards, so 0.1 H is y = 40, the
// middle 200 and 0.9 H 360.
constexpr double kW = 1200.0;
constexpr double kH = 400.0;

// Makes a full time record of 16384 samples in which only the first two differ from zero. They set
// the highest and lowest value, and with them the amplitude grid; the highest frequency is always
// a tenth of fs.
std::vector<double> timeArray(double fs, int freqUnits, double high = 1.0, double low = -1.0,
                              int voltUnits = 0) {
    std::vector<double> samples(16384, 0.0);
    samples[0] = high;
    samples[1] = low;
    return test::signalPlotArray(fs, fs / 10.0, voltUnits, freqUnits, samples);
}

// Makes a full spectrum of 8192 bins with a single peak at bin 10, so high alone decides the
// magnitude grid.
std::vector<double> freqArray(double fs, double fMax, double high = 0.5, int freqUnits = 0) {
    std::vector<double> bins(8192, 0.0);
    bins[10] = high;
    return test::signalPlotArray(fs, fMax, 0, freqUnits, bins);
}

// The labels that stand on vertical lines (all but those at the left inset), in order.
std::vector<std::string> verticalLabels(const ChartGeometry& g) {
    std::vector<std::string> texts;
    for (const ChartLabel& l : g.labels)
        if (l.at.x != 5.0) texts.push_back(l.text);
    return texts;
}

// Labels of horizontal lines stand at the left inset, x = 5. The one at (5, 5) belongs to the
// origin and is left out.
std::vector<std::string> horizontalLabels(const ChartGeometry& g) {
    std::vector<std::string> texts;
    for (const ChartLabel& l : g.labels)
        if (l.at.x == 5.0 && l.at.y != 5.0) texts.push_back(l.text);
    return texts;
}

// The placeholder text makes a missing origin label show up as a readable mismatch.
std::string originLabel(const ChartGeometry& g) {
    for (const ChartLabel& l : g.labels)
        if (l.at == ChartPoint{5.0, 5.0}) return l.text;
    return "(none)";
}

// The span is 16384 / zoom / fs: at 100 MHz and zoom 16 that is 1024 samples, or 10.24 μs. Lines
// is the span divided by the step, rounded up, so 10.24 / 1 gives 11.
struct SpanCase {
    double fs;
    int freqUnits;
    float zoom;
    float span;
    const char* unit;
    float step;
    int lines;
};

TEST(TimeSignalGeometry, SpanTimeUnitAndTimeGrid) {
    const SpanCase cases[] = {
        {100.0, kSignalMHz, 16.0f, 10.24f, "μS", 1.0f, 11},
        {0.01, kSignalMHz, 1.0f, 1638.4f, "mS", 200.0f, 9},
        {48000.0, kSignalKHz, 256.0f, 1.3333f, "μS", 0.1f, 14},
        {48000.0, kSignalKHz, 1.0f, 341.33f, "μS", 25.0f, 14},
        {100.0, kSignalMHz, 0.25f, 163.84f, "μS", 20.0f, 9},  // a zoom below 1 reads as 1
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fs " << c.fs << " zoom " << c.zoom);
        const auto array = timeArray(c.fs, c.freqUnits);
        const auto axes = timeSignalAxes(array, kSignalDesignHalf, c.zoom, kW, kH);
        ASSERT_TRUE(axes);
        // The tolerance is relative, because the spans in the table reach from about 1.3 to
        // 1638.4.
        EXPECT_NEAR(axes->span, c.span, 1e-3 * c.span);
        EXPECT_EQ(axes->timeUnit, c.unit);
        ASSERT_TRUE(axes->timeGrid);
        EXPECT_FLOAT_EQ(axes->timeGrid->step, c.step);
        EXPECT_EQ(axes->timeGrid->divisions, c.lines);

        const ChartGeometry g = timeSignalGeometry(array, kSignalDesignHalf, c.zoom, kW, kH, 1.0);
        EXPECT_EQ(originLabel(g), std::string("0 ") + c.unit);
        const auto texts = verticalLabels(g);
        // Every line keeps its label but those the right edge would cut.
        std::size_t fitting = 0;
        // Works out independently which labels fit, by placing each one 5 to the right of its line
        // and measuring its box.
        for (int k = 1; k <= c.lines; ++k) {
            const double x = kW * k * double(c.step) / double(axes->span);
            const ChartLabel label{{x + 5.0, 5.0}, formatText("%1.2f", k * double(c.step))};
            if (labelBox(label).right <= kW) ++fitting;
        }
        EXPECT_LT(fitting, static_cast<std::size_t>(c.lines));
        ASSERT_EQ(texts.size(), fitting);
        char first[32];
        std::snprintf(first, sizeof first, "%1.2f", double(c.step));
        EXPECT_EQ(texts.front(), first);
    }
    // Sample n and the time n / fs meet: at fs 100 MHz, x16, the line at 1 μs is sample 100.
    const auto array = timeArray(100.0, kSignalMHz);
    const auto axes = timeSignalAxes(array, kSignalDesignHalf, 16.0f, kW, kH);
    const ChartGeometry g = timeSignalGeometry(array, kSignalDesignHalf, 16.0f, kW, kH, 1.0);
    EXPECT_NEAR(g.grid.back().from.x, kW * 11.0 / 10.24, 1e-3);  // the last line lies beyond
    // The vertical lines come last in the grid and there are 11 of them, so this index is the
    // first, at 1 μs. Samples are 1200 / 1024 = 1.171875 apart, which puts sample 100 at 117.1875,
    // the same place as 1200 / 10.24.
    const ChartLine& oneMicro = g.grid[g.grid.size() - 11];
    EXPECT_NEAR(oneMicro.from.x, 100.0 * axes->xSpacing, 1e-3);
    EXPECT_EQ(verticalLabels(g).front(), "1.00");  // the labels beyond the edge are dropped
}

TEST(TimeSignalGeometry, AmplitudeGridAroundTheMiddle) {
    {
        // The larger magnitude, 1.3, sets both sides of the grid: with a step of 0.5 it needs
        // three divisions, up to 1.5. The labels come from the bottom upwards.
        const ChartGeometry g =
            timeSignalGeometry(timeArray(100.0, 0, 1.2, -1.3), kSignalDesignHalf, 16.0f, kW, kH, 1);
        EXPECT_EQ(horizontalLabels(g), (std::vector<std::string>{"-1.50", "-1.00", "-0.50", "0 V",
                                                                 "0.50", "1.00", "1.50"}));
        // Three divisions of 0.5 fill 0.4 H on each side of the middle.
        EXPECT_DOUBLE_EQ(g.grid[0].from.y, 0.1 * kH);
        EXPECT_DOUBLE_EQ(g.grid[3].from.y, 0.5 * kH);
        EXPECT_DOUBLE_EQ(g.grid[6].from.y, 0.9 * kH);
    }
    {
        // All zeros: the guard gives one division of 0.01 and a flat curve on the middle line.
        const ChartGeometry g = timeSignalGeometry(timeArray(100.0, 0, 0.0, 0.0, kMilliVolts),
                                                   kSignalDesignHalf, 16.0f, kW, kH, 1);
        EXPECT_EQ(horizontalLabels(g), (std::vector<std::string>{"-0.01", "0 mV", "0.01"}));
        ASSERT_FALSE(g.curve.empty());
        for (const ChartPoint& p : g.curve) EXPECT_DOUBLE_EQ(p.y, 0.5 * kH);
    }
}

TEST(TimeSignalGeometry, CurveReachesTheSamplesTheZoomShows) {
    const auto array = timeArray(100.0, 0);
    struct Case {
        float zoom;
        std::size_t points;
        double lastX;
    };
    // The curve takes one sample more than 16384 / zoom, so that it ends on the right edge: zoom 2
    // gives 8192 + 1 points and zoom 256 gives 64 + 1. At zoom 1 there is no sample 16384, so the
    // count stops at the record's length and the curve ends just short of the edge.
    const Case cases[] = {
        {1.0f, 16384, kW * 16383.0 / 16384.0},
        {2.0f, 8193, kW},
        {256.0f, 65, kW},
        {1.00001f, 16384, kW * 16383 * 1.00001 / 16384},  // never past the record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(timeSignalAxes(array, kSignalDesignHalf, c.zoom, kW, kH)->points, c.points);
        const ChartGeometry g = timeSignalGeometry(array, kSignalDesignHalf, c.zoom, kW, kH, 1.0);
        EXPECT_NEAR(g.curve.back().x, c.lastX, 1e-3);
        EXPECT_DOUBLE_EQ(g.curve.front().x, 0.0);
    }
}

TEST(TimeSignalGeometry, ReadsTheHalfItIsGiven) {
    // A project-like array: two headers, then two records; the second half runs at fs 150.
    const auto input = timeArray(100.0, 0, 1.0, -1.0);
    const auto output = timeArray(150.0, 0, 0.0, 0.0);
    // Each array starts with 8 header values. The joined array therefore has headers at 0 and 8
    // and records at 16 and 16400, which are the offset pairs passed below.
    std::vector<double> both(input.begin(), input.begin() + 8);
    both.insert(both.end(), output.begin(), output.begin() + 8);
    both.insert(both.end(), input.begin() + 8, input.end());
    both.insert(both.end(), output.begin() + 8, output.end());
    const auto in = timeSignalAxes(both, {0, 16}, 16.0f, kW, kH);
    const auto out = timeSignalAxes(both, {8, 16400}, 16.0f, kW, kH);
    ASSERT_TRUE(in && out);
    EXPECT_NEAR(in->span, 10.24f, 1e-4);
    // The same 1024 samples at fs 150 last 1024 / 150 = 6.8267 μs, which shows that the second
    // header was read.
    EXPECT_NEAR(out->span, 6.8267f, 1e-3);
    // The second record is all zeros and gets the smallest step, 0.01; taking the first record's
    // values of 1 and -1 would give a larger one.
    EXPECT_FLOAT_EQ(out->amplitudeGrid->step, 0.01f);
    // A half whose record would run past the end has nothing to draw.
    EXPECT_FALSE(timeSignalAxes(both, {8, 16401}, 16.0f, kW, kH));
    // A single array holds 8 + 16384 = 16392 values, but a record starting at 16 would need 16400.
    EXPECT_FALSE(timeSignalAxes(input, {0, 16}, 16.0f, kW, kH));
}

TEST(SignalChartGeometry, EmptyOrShortArraysDrawOnlyTheFrame) {
    const std::vector<double> empty;
    // 100 values are enough for a header but far too few for a record.
    const std::vector<double> shortArray(100, 1.0);
    for (const auto* a : {&empty, &shortArray}) {
        const ChartGeometry t = timeSignalGeometry(*a, kSignalDesignHalf, 16.0f, kW, kH, 1.0);
        const ChartGeometry f = freqSignalGeometry(*a, kSignalDesignHalf, kW, kH, 1.0);
        EXPECT_TRUE(t.curve.empty() && t.labels.empty() && t.grid.empty());
        EXPECT_TRUE(f.curve.empty() && f.labels.empty() && f.grid.empty());
    }
}

// Tells whether a geometry can be drawn: no "nan" or "inf" in a label, all coordinates finite, and
// the curve within ten chart heights of zero.
bool sane(const ChartGeometry& g) {
    for (const ChartLabel& l : g.labels) {
        if (l.text.find("nan") != std::string::npos || l.text.find("inf") != std::string::npos)
            return false;
        if (!std::isfinite(l.at.x) || !std::isfinite(l.at.y)) return false;
    }
    for (const ChartPoint& p : g.curve)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.y) > 10 * kH) return false;
    // One sum checks all four coordinates, since an infinity or a NaN in any of them makes the sum
    // non-finite too.
    for (const ChartLine& l : g.grid)
        if (!std::isfinite(l.from.x + l.from.y + l.to.x + l.to.y)) return false;
    return true;
}

TEST(SignalChartGeometry, AbsurdNumbersNeverReachTheLabelsOrTheCurve) {
    const double inf = INFINITY;
    const double nan = NAN;
    // The last two values of each row go into the header and are used again as data, so the
    // extremes and the record are absurd together.
    const double headers[][6] = {
        {1e-300, 0, 0, 0, 1, -1},       {1e300, 1e300, 0, 1, 1, -1}, {nan, nan, nan, nan, 1, -1},
        {100, 10, 0, 0, 1e300, -1e300}, {100, 10, 7, -3, inf, -inf}, {100, -5, 0, 0, nan, nan},
        {inf, inf, 0, 0, 1e-300, 0},    {-100, 10, 0, 0, 1, -1},
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(::testing::Message() << h[0] << " " << h[1] << " " << h[4] << " " << h[5]);
        std::vector<double> time(h, h + 6);
        // Two zeros fill the six values up to the header length of 8. The copy for the spectrum
        // must be taken before the time samples are added.
        time.insert(time.end(), {0.0, 0.0});
        std::vector<double> freq = time;
        // Even a row of ordinary values gets a NaN in every third sample, and the spectrum below
        // has infinity in every even bin.
        for (int i = 0; i < 16384; ++i) time.push_back(i % 3 == 0 ? h[4] : i % 3 == 1 ? h[5] : nan);
        for (int i = 0; i < 8192; ++i) freq.push_back(i % 2 ? h[4] : inf);
        // The zoom itself is also tried as NaN and as both infinities. The spectrum takes no zoom,
        // so it is checked once per row.
        for (const float zoom : {1.0f, 16.0f, 256.0f, NAN, -INFINITY, INFINITY})
            EXPECT_TRUE(sane(timeSignalGeometry(time, kSignalDesignHalf, zoom, kW, kH, 1.0)));
        EXPECT_TRUE(sane(freqSignalGeometry(freq, kSignalDesignHalf, kW, kH, 1.0)));
    }
}

struct DivisorCase {
    double fs;
    double fMax;
    float divisor;
    float range;
    float step;
    int lines;
    std::size_t points;
};

TEST(FreqSignalGeometry, DisplayDivisorAndFrequencyGrid) {
    // The divisor is fs / 2 over twice the highest frequency, never below 1. For 10 MHz that is 50
    // / 20 = 2.5, so the chart shows 50 / 2.5 = 20 MHz and 8192 / 2.5 = 3276.8, rounded up to 3277
    // points. For 40 MHz it would be 0.625 and becomes 1; a negative frequency also gives 1.
    const DivisorCase cases[] = {
        {100.0, 10.0, 2.5f, 20.0f, 2.0f, 10, 3277},
        {100.0, 40.0, 1.0f, 50.0f, 5.0f, 10, 8192},
        {100.0, 25.0, 1.0f, 50.0f, 5.0f, 10, 8192},  // D exactly 1
        {100.0, -3.0, 1.0f, 50.0f, 5.0f, 10, 8192},
    };
    for (const DivisorCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fs " << c.fs << " f_max " << c.fMax);
        const auto array = freqArray(c.fs, c.fMax);
        const auto axes = freqSignalAxes(array, kSignalDesignHalf, kW, kH);
        ASSERT_TRUE(axes);
        EXPECT_FLOAT_EQ(axes->divisor, c.divisor);
        EXPECT_FLOAT_EQ(axes->range, c.range);
        EXPECT_FLOAT_EQ(axes->freqGrid->step, c.step);
        EXPECT_EQ(axes->freqGrid->divisions, c.lines);
        EXPECT_EQ(axes->points, c.points);
        const ChartGeometry g = freqSignalGeometry(array, kSignalDesignHalf, kW, kH, 1.0);
        // Here the steps fill the range exactly, as in 10 * 2 = 20, so unlike the time grid the
        // last line is not beyond the edge.
        EXPECT_DOUBLE_EQ(g.grid.back().from.x, kW);  // the last line on the right edge
        EXPECT_NEAR(g.curve.back().x, (c.points - 1) * axes->xSpacing, 1e-9);
        EXPECT_EQ(originLabel(g), "0 MHz");
    }
}

TEST(FreqSignalGeometry, NoHighestFrequencyLeavesOnlyTheMagnitudeGrid) {
    // With a highest frequency of 0 there is no range to draw over, so the curve and the frequency
    // lines are left out. The peak of 0.5 still gives its six magnitude labels, and the origin
    // still names the frequency unit.
    const ChartGeometry g =
        freqSignalGeometry(freqArray(100.0, 0.0, 0.5, kSignalKHz), kSignalDesignHalf, kW, kH, 1.0);
    EXPECT_TRUE(g.curve.empty());
    EXPECT_TRUE(verticalLabels(g).empty());
    EXPECT_EQ(horizontalLabels(g).size(), 6u);
    EXPECT_EQ(originLabel(g), "0 KHz");
}

TEST(FreqSignalGeometry, MagnitudeGridFromTheBottomLine) {
    {
        const ChartGeometry g =
            freqSignalGeometry(freqArray(100.0, 10.0, 0.5), kSignalDesignHalf, kW, kH, 1.0);
        EXPECT_EQ(horizontalLabels(g),
                  (std::vector<std::string>{"0 V", "0.10", "0.20", "0.30", "0.40", "0.50"}));
        // Magnitudes have no negative side, so zero lies at y = 40 and the five divisions of 0.1
        // share the 0.8 H up to y = 360.
        EXPECT_DOUBLE_EQ(g.grid.front().from.y, 0.1 * kH);
        EXPECT_NEAR(g.grid[5].from.y, 0.9 * kH, 1e-4);
    }
    {
        const ChartGeometry g =
            freqSignalGeometry(freqArray(100.0, 10.0, 0.0), kSignalDesignHalf, kW, kH, 1.0);
        // A spectrum of zeros gets one division of 0.01 instead of a division by zero, and its
        // curve lies flat on the zero line.
        EXPECT_EQ(horizontalLabels(g), (std::vector<std::string>{"0 V", "0.01"}));
        for (const ChartPoint& p : g.curve) EXPECT_DOUBLE_EQ(p.y, 0.1 * kH);
    }
}

TEST(FuncSignalGeometry, ElevenFormulasInThreeLines) {
    struct Case {
        int index;
        const char* formula;
        // The number of spaces that follow the formula in the middle line; they are part of the
        // expected text.
        std::size_t trailing;
    };
    const Case cases[] = {
        {0, "x[n] = A cos(2π fₐ nT + Φ) + AGN", 14},
        {1, "x[n] = A₁ cos(2π fₐ₁ nT) + A₂ cos(2π fₐ₂ nT) + AGN", 0},
        {2, "x[n] = A ∑ cos(2π m fₐ nT + Φ) + AGN", 10},
        {3, "x[n] = A sin(2π fₐ nT + Φ) + AGN", 14},
        {4, "x[n] = A₁ sin(2π fₐ₁ nT) + A₂ sin(2π fₐ₂ nT) + AGN", 0},
        {5, "x[n] = A ∑ sin(2π m fₐ nT + Φ) + AGN", 10},
        {6, "x[n] = AGN = μ + Rayleigh(σ) cos()", 11},
        {7, "x[n] = A₁ sin(2π fₐ₁ nT) * A₂ sin(2π fₐ₂ nT) + AGN", 0},
        {8, "x[n] = A rect(nT/τ) + AGN", 21},
        {9, "x[n] = sinc(β π nT) + AGN", 21},
        {10, "x[n] = sinc²(β π nT) + AGN", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto lines = funcSignalLines(c.index);
        // The three lines are indexed below, so a wrong count has to stop the test here.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1].text, c.formula + std::string(c.trailing, ' '));
        // Only the two sums carry limits, M in the line above the formula and m=1 in the line
        // below. For the other formulas these lines hold six spaces instead of being empty.
        const bool sum = c.index == kCosineSumFunction || c.index == kSineSumFunction;
        EXPECT_EQ(lines[0].text,
                  sum ? std::string(15, ' ') + "M" + std::string(5, ' ') : std::string(6, ' '));
        EXPECT_EQ(lines[2].text,
                  sum ? std::string(15, ' ') + "m=1" + std::string(3, ' ') : std::string(6, ' '));
        for (int j = 0; j < 3; ++j) EXPECT_EQ(lines[j].at, (ChartPoint{20.0, 55.0 - 25.0 * j}));
    }
    // Valid indexes run from 0 to 10; the neighbours on both sides must give no lines at all.
    EXPECT_TRUE(funcSignalLines(-1).empty());
    EXPECT_TRUE(funcSignalLines(11).empty());
}

}  // namespace
