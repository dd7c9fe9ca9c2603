// The project time and spectrum charts on arrays of real project runs: which half they read,
// the scales of the multirate output, the all-zero output, and the zoom across a switch.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "designer_test_main.h"
#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/plot/freq_signal_geometry.h"
#include "gui/plot/time_signal_geometry.h"
#include "project/BKLProjectModel.h"
#include "project/project_keys.h"

namespace tavrin {
namespace {

// The project window's part for the charts: keeps the arrays the model sends.
class ArrayKeeper : public BKLProjectWindow, public BKLSignalArraySource {
public:
    void displayNoteField(const std::string& text, std::optional<double>, bool) override {
        note = text;
    }
    void plotTimeWithArray(std::span<const double> a) override { time.assign(a.begin(), a.end()); }
    void plotFreqWithArray(std::span<const double> a) override { freq.assign(a.begin(), a.end()); }
    void restoreProjectParameters(const Dictionary&) override {}
    std::vector<double> theTimeArray() const override { return time; }
    std::vector<double> theFreqArray() const override { return freq; }

    std::string note = "(none)";
    std::vector<double> time, freq;
};

// A 16384-sample cosine of amplitude 1 at f MHz, sampled at fs MHz.
SignalInput cosine(double f, double fs, double fMax) {
    SignalInput s;
    s.samples.resize(BKLProjectModel::kRecordLength);
    for (std::size_t n = 0; n < s.samples.size(); ++n)
        s.samples[n] = std::cos(2 * std::numbers::pi * f * static_cast<double>(n) / fs);
    s.samplingFreq = fs;
    s.maxFreq = fMax;
    return s;
}

struct Run {
    int kind = kMultirate;
    int L = 1, M = 1;
    int sign1 = kSignPlus, sign2 = kSignUnused;
};

// The arrays of one run on two cosines at fs 100 MHz (10 and 5 MHz, f_max 10) with the
// automatic filter, or for the Sum & Filter Model a normalised filter that halves the signal.
ArrayKeeper runProject(const Run& r) {
    ArrayKeeper keeper;
    BKLProjectModel model(&keeper);
    const Dictionary parameters = {{keys::kModBlockDiagram, Object::integer(r.kind)},
                                   {keys::kModFilterName, Object::string("h")},
                                   {keys::kModSigOneName, Object::string("one")},
                                   {keys::kModSigTwoName, Object::string("two")},
                                   {keys::kModSigOneSign, Object::integer(r.sign1)},
                                   {keys::kModSigTwoSign, Object::integer(r.sign2)},
                                   {keys::kModMultirateL, Object::integer(r.L)},
                                   {keys::kModMultirateM, Object::integer(r.M)},
                                   {keys::kModMultirateFilt, Object::integer(kAutomaticFilter)}};
    // No library: the dictionary is taken, the run happens on the inputs given here.
    model.designProjectWithParameters(parameters);
    FilterInput half;
    half.taps = {0.5};
    model.designProjectWithInputs(cosine(10, 100, 10), cosine(5, 100, 10), half);
    EXPECT_EQ(keeper.note, "");
    EXPECT_EQ(keeper.time.size(), BKLProjectModel::kTimeArrayLength);
    return keeper;
}

TEST(ProjectTimeChart, MultirateOutputReadsTheOutputRate) {
    const ArrayKeeper arrays = runProject({kMultirate, 3, 2});
    const auto input = timeSignalAxes(arrays.time, BKLViewProjTime::kInputHalf, 16, 800, 300);
    const auto output = timeSignalAxes(arrays.time, BKLViewProjTime::kOutputHalf, 16, 800, 300);
    ASSERT_TRUE(input && output);
    EXPECT_NEAR(input->span, 10.24, 1e-4);
    // 16384 / (150 * 16) microseconds.
    EXPECT_NEAR(output->span, 6.8267, 1e-4);
    EXPECT_EQ(output->timeUnit, "μS");
    ASSERT_TRUE(output->timeGrid);
    EXPECT_FLOAT_EQ(output->timeGrid->step, 0.5f);
    EXPECT_EQ(output->timeGrid->divisions, 14);
}

TEST(ProjectSpectrumChart, RateChangeOutputSpansWhatTheInputSpans) {
    const ArrayKeeper arrays = runProject({kMultirate, 2, 1});
    const auto input = freqSignalAxes(arrays.freq, BKLViewProjFreq::kInputHalf, 800, 300);
    const auto output = freqSignalAxes(arrays.freq, BKLViewProjFreq::kOutputHalf, 800, 300);
    ASSERT_TRUE(input && output);
    EXPECT_FLOAT_EQ(input->divisor, 2.5f);
    EXPECT_FLOAT_EQ(output->divisor, 5.0f);
    EXPECT_FLOAT_EQ(input->range, 20.0f);
    EXPECT_FLOAT_EQ(output->range, 20.0f);
    // The output's bins are twice as dense in frequency, so it joins as many over the range.
    EXPECT_EQ(output->points, input->points / 2 + 1);
}

TEST(ProjectCharts, SumAndFilterHalvesShareTheFrequencyAxis) {
    const ArrayKeeper arrays = runProject({kSumAndFilter, 1, 1, kSignPlus, kSignPlus});
    const auto input = freqSignalAxes(arrays.freq, BKLViewProjFreq::kInputHalf, 800, 300);
    const auto output = freqSignalAxes(arrays.freq, BKLViewProjFreq::kOutputHalf, 800, 300);
    ASSERT_TRUE(input && output && input->freqGrid && output->freqGrid);
    EXPECT_EQ(input->range, output->range);
    EXPECT_EQ(input->freqGrid->step, output->freqGrid->step);
    EXPECT_EQ(input->freqGrid->divisions, output->freqGrid->divisions);
    // The output is half the input, so its magnitude grid is finer.
    EXPECT_NE(input->yScale, output->yScale);
}

std::vector<std::string> labelTexts(const ChartGeometry& g) {
    std::vector<std::string> texts;
    for (const ChartLabel& l : g.labels) texts.push_back(l.text);
    return texts;
}

TEST(ProjectCharts, CancellingSignalsGiveAFlatOutputOnTheZeroLine) {
    // The same signal added with +1 and -1: every output sample is 0.
    ArrayKeeper arrays;
    BKLProjectModel model(&arrays);
    model.designProjectWithParameters({{keys::kModBlockDiagram, Object::integer(kSumAndFilter)},
                                       {keys::kModFilterName, Object::string("h")},
                                       {keys::kModSigOneName, Object::string("s")},
                                       {keys::kModSigTwoName, Object::string("s")},
                                       {keys::kModSigOneSign, Object::integer(kSignPlus)},
                                       {keys::kModSigTwoSign, Object::integer(kSignMinus)},
                                       {keys::kModMultirateL, Object::integer(1)},
                                       {keys::kModMultirateM, Object::integer(1)},
                                       {keys::kModMultirateFilt, Object::integer(kUserFilter)}});
    FilterInput unit;
    unit.taps = {1.0};
    const SignalInput s = cosine(10, 100, 10);
    model.designProjectWithInputs(s, s, unit);
    ASSERT_EQ(arrays.time.size(), BKLProjectModel::kTimeArrayLength);

    const double h = 300;
    const ChartGeometry time =
        timeSignalGeometry(arrays.time, BKLViewProjTime::kOutputHalf, 16, 800, h, 1.0);
    // An output below 1 V is given in mV by the model, zeros too.
    const auto timeTexts = labelTexts(time);
    for (const char* line : {"-0.01", "0 mV", "0.01"})
        EXPECT_NE(std::find(timeTexts.begin(), timeTexts.end(), line), timeTexts.end()) << line;
    ASSERT_FALSE(time.curve.empty());
    EXPECT_TRUE(std::all_of(time.curve.begin(), time.curve.end(),
                            [&](const ChartPoint& p) { return p.y == 0.5 * h; }));

    const ChartGeometry freq =
        freqSignalGeometry(arrays.freq, BKLViewProjFreq::kOutputHalf, 800, h, 1.0);
    const auto freqTexts = labelTexts(freq);
    for (const char* line : {"0 mV", "0.01"})
        EXPECT_NE(std::find(freqTexts.begin(), freqTexts.end(), line), freqTexts.end()) << line;
    ASSERT_FALSE(freq.curve.empty());
    EXPECT_TRUE(std::all_of(freq.curve.begin(), freq.curve.end(),
                            [&](const ChartPoint& p) { return p.y == 0.1 * h; }));
}

QImage render(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32);
    view.render(&image);
    return image;
}

TEST(ProjectTimeView, SwitchingHalvesKeepsTheZoomAndRedrawsFromTheSameArray) {
    ArrayKeeper arrays = runProject({kMultirate, 3, 2});
    BKLViewProjTime view;
    view.resize(800, 300);
    EXPECT_EQ(view.half().sampleBase, BKLViewProjTime::kInputHalf.sampleBase);
    EXPECT_EQ(view.zoomFactor(), 16.0f);
    view.setSignalArraySource(&arrays);
    view.setZoomLevel(8.9);  // a fraction is cut off
    EXPECT_EQ(view.zoomFactor(), 8.0f);
    const QImage input = render(view);
    view.selectChartOne(false);
    EXPECT_EQ(view.zoomFactor(), 8.0f);
    EXPECT_EQ(view.half().headerBase, BKLViewProjTime::kOutputHalf.headerBase);
    const QImage output = render(view);
    EXPECT_EQ(view.timeArray(), arrays.time);
    EXPECT_NE(input, output);
    view.selectChartOne(true);
    EXPECT_EQ(render(view), input);

    // An empty array leaves the white field in its frame.
    arrays.time.clear();
    const QImage empty = render(view);
    EXPECT_EQ(empty.pixelColor(400, 150), QColor(Qt::white));
    EXPECT_EQ(empty.pixelColor(400, 75), QColor(Qt::white));
}

TEST(ProjectFreqView, ReadsTheChosenHalf) {
    ArrayKeeper arrays = runProject({kMultirate, 2, 1});
    BKLViewProjFreq view;
    view.resize(800, 300);
    view.setSignalArraySource(&arrays);
    const QImage input = render(view);
    view.selectChartOne(false);
    EXPECT_EQ(view.half().sampleBase, BKLViewProjFreq::kOutputHalf.sampleBase);
    EXPECT_NE(render(view), input);
    EXPECT_EQ(view.freqArray(), arrays.freq);
}

}  // namespace
}  // namespace tavrin
