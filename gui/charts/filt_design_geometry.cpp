/*
 * Turns the plot array of a filter design into a chart: curve, grid lines and labels placed in
 * pixels. The array's leading numbers give the extremes and fs/2; from them a vertical axis is
 * chosen, and that axis fixes one scale and one offset shared by curve and grid. With a zoom, the
 * mapping comes from the zoomed range and addZoomedChart does the drawing. The mapping and the
 * samples are also offered on their own, so they must agree with the drawn chart on scale, offset
 * and fs/2.
 */
#include "gui/charts/filt_design_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "gui/charts/chart_format.h"
#include "gui/charts/chart_style.h"
#include "gui/charts/curve_envelope.h"
#include "gui/charts/grid_step.h"
#include "gui/charts/label_geometry.h"
#include "gui/charts/zoomed_chart.h"

namespace tavrin {

namespace {

// Divisions in the plot band; each axis allows up to 10, the phase chart adds those above 0.
constexpr int kAxisLimit = 10;
// The phase divisions above 0 have no limit of their own; this bound only keeps their count an
// int and the line list finite for absurd data.
constexpr int kUnlimitedDivisions = 1'000'000;

// The vertical axis of one chart type: its grid (when a step qualifies), the value range the
// plot band spans, and how the curve is drawn.
struct VerticalAxis {
    std::optional<GridStep> grid;  // step and total divisions nDiv
    int above = 0;                 // divisions above 0 (nAbove)
    float low = 0.0f;              // value at the bottom of the band (0.1 H)
    float high = 0.0f;             // value at the top of the band (0.9 H)
    const char* zeroLabel = "";
    QColor color;
    std::size_t start = 0;
};

VerticalAxis magnitudeAxis(float minimum) {
    VerticalAxis axis;
    axis.grid = gridStep(minimum, kDbStepList, kAxisLimit);
    // Rounds the bottom out to a whole division: a minimum of -87 with a step of 10 gives 9
    // divisions and a bottom of -90. The top stays at 0, so 0 dB lies at 0.9 H and gain above it
    // draws over the band.
    axis.low = axis.grid ? -axis.grid->step * static_cast<float>(axis.grid->divisions) : minimum;
    axis.zeroLabel = " 0 dB";
    axis.color = chart_style::curveBlue();
    axis.start = kMagnitudeStart;
    return axis;
}

VerticalAxis phaseAxis(float minimum, float maximum) {
    VerticalAxis axis;
    axis.zeroLabel = " 0 Rad";
    axis.color = chart_style::curveGreen();
    axis.start = kPhaseStart;
    const auto below = gridStep(minimum, kPhaseStepTable, kAxisLimit);
    // The positive side reuses the step chosen for the negative side, or the lines would not be
    // evenly spaced through 0. A minimum of -6.1 and a maximum of 0.7 with a step of 1 give 7
    // divisions below and 1 above, a band from -7 to 1.
    const auto above =
        below ? divisionsToCover(maximum, below->step, kUnlimitedDivisions) : std::nullopt;
    if (below && above) {
        axis.grid = GridStep{below->step, below->divisions + *above};
        axis.above = *above;
        axis.high = below->step * static_cast<float>(*above);
        axis.low = -below->step * static_cast<float>(below->divisions);
    } else {
        // Without a grid the band is the data's own range, widened where needed to contain 0.
        axis.high = std::max(maximum, 0.0f);
        axis.low = std::min(minimum, 0.0f);
    }
    return axis;
}

// Pixels per unit of value; 0 when the band spans no range (a flat curve on the zero line).
double verticalScale(const VerticalAxis& axis, double height) {
    const double span = static_cast<double>(axis.high) - axis.low;
    // The negated comparison also catches NaN. With 300 pixels and a span of 90 the scale is 240 /
    // 90, about 2.67 pixels per unit.
    if (!(span > 0.0) || !std::isfinite(span)) return 0.0;
    return (0.9 * height - 0.1 * height) / span;
}

void addCurve(std::span<const double> values, double xSpacing, double yScale, double yOffset,
              double pixelRatio, ChartGeometry& g) {
    std::vector<ChartPoint> points(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Values pass through single precision, as the axis limits do.
        points[i] = {static_cast<double>(i) * xSpacing,
                     static_cast<float>(values[i]) * yScale + yOffset};
    }
    g.curve = curveEnvelope(points, pixelRatio);
}

void addVerticalGrid(const VerticalAxis& axis, double yScale, ChartGeometry& g) {
    if (!axis.grid) return;
    const double top = 0.9 * g.height;
    // Lines run down from the top of the band, and k = above is the zero line with the unit title.
    // With one division above and a step of 1, the labels read 1, the zero label, -1, -2 and so
    // on.
    for (int k = 0; k <= axis.grid->divisions; ++k) {
        const double y = top - k * axis.grid->step * yScale;
        g.grid.push_back({{0.0, y}, {g.width, y}});
        const std::string text =
            k == axis.above
                ? axis.zeroLabel
                : formatText("%1.0f", static_cast<double>(static_cast<float>(axis.above - k) *
                                                          axis.grid->step));
        g.labels.push_back({{chart_style::kLabelInset, y},
                            text,
                            k == axis.above ? LabelRank::Unit : LabelRank::Tick});
    }
}

void addFrequencyGrid(float fsOver2, ChartGeometry& g) {
    const auto grid = gridStep(fsOver2, kFilterStepTable, kAxisLimit);
    if (!grid) return;
    // Starts at 1 because 0 belongs to the origin label. The last line may fall past the right
    // edge: fs/2 = 24 with a step of 5 gives 5 divisions, the last at 25. An fs/2 of 0 gives no
    // divisions, so the division by it is not reached.
    for (int k = 1; k <= grid->divisions; ++k) {
        const float f = static_cast<float>(k) * grid->step;
        const double x = g.width * f / fsOver2;
        g.grid.push_back({{x, 0.0}, {x, g.height}});
        g.labels.push_back({{x + chart_style::kLabelInset, chart_style::kLabelInset},
                            formatText("%1.2f", static_cast<double>(f))});
    }
}

// Reads up to index 5, so callers check the array length first.
VerticalAxis verticalAxis(std::span<const double> plotArray, int chartType) {
    return chartType == kPhaseChart
               ? phaseAxis(static_cast<float>(plotArray[5]), static_cast<float>(plotArray[4]))
               : magnitudeAxis(static_cast<float>(plotArray[2]));
}

ChartGeometry zoomedGeometry(std::span<const double> plotArray, int chartType,
                             const std::string& freqUnits, double width, double height,
                             double pixelRatio, const ChartRange& zoom) {
    ChartGeometry g;
    g.width = width;
    g.height = height;
    // Comes before any other use of the array: a short array or an unusable range ends here with
    // an empty chart of the right size.
    const auto mapping = filtDesignMapping(plotArray, chartType, width, height, zoom);
    if (!mapping) return g;
    const VerticalAxis axis = verticalAxis(plotArray, chartType);
    g.curveColor = axis.color;
    const std::vector<ChartSample> samples = filtDesignSamples(plotArray, chartType);
    addZoomedChart(samples, *mapping, zoom, {kAxisLimit, kAxisLimit, axis.zeroLabel, freqUnits},
                   pixelRatio, g);
    return g;
}

}  // namespace

std::vector<ChartSample> filtDesignSamples(std::span<const double> plotArray, int chartType) {
    if (plotArray.size() < kMagPhaseArrayLength) return {};
    const std::size_t start = chartType == kPhaseChart ? kPhaseStart : kMagnitudeStart;
    // Read through single precision, as in filtDesignMapping, so that samples and mapping share
    // the same fs/2.
    const double fsOver2 = static_cast<float>(plotArray[3]);
    std::vector<ChartSample> samples(kMagPhasePoints);
    for (std::size_t i = 0; i < kMagPhasePoints; ++i)
        samples[i] = {fsOver2 * static_cast<double>(i) / kMagPhasePoints, plotArray[start + i]};
    return samples;
}

std::optional<ChartMapping> filtDesignMapping(std::span<const double> plotArray, int chartType,
                                              double width, double height,
                                              const std::optional<ChartRange>& zoom) {
    if (plotArray.size() < kMagPhaseArrayLength) return std::nullopt;
    if (zoom) {
        // The zoomed mapping depends on the range and the view alone; the array only had to be
        // long enough.
        if (!showableRange(*zoom) || !(width > 0.0) || !(height > 0.0)) return std::nullopt;
        return ChartMapping{axisOnto(zoom->xLow, zoom->xHigh, width),
                            axisOnto(zoom->yLow, zoom->yHigh, height)};
    }
    const double fsOver2 = static_cast<float>(plotArray[3]);
    if (!(fsOver2 > 0.0) || !std::isfinite(fsOver2) || !(width > 0.0)) return std::nullopt;
    const VerticalAxis axis = verticalAxis(plotArray, chartType);
    double yScale = verticalScale(axis, height);
    // A flat curve has no span of its own: one unit per band keeps the mapping invertible.
    if (yScale == 0.0) yScale = 0.8 * height;
    // Rejects a view without height, whose scale could not be inverted.
    if (!(yScale > 0.0)) return std::nullopt;
    // The offset puts the axis top at 0.9 H: offset + high * yScale = 0.9 H.
    return ChartMapping{{0.0, width / fsOver2}, {0.9 * height - axis.high * yScale, yScale}};
}

ChartGeometry filtDesignGeometry(std::span<const double> plotArray, int chartType,
                                 const std::string& freqUnits, double width, double height,
                                 double pixelRatio, const std::optional<ChartRange>& zoom) {
    // A zoom on a short array falls through to the empty chart below.
    if (zoom && plotArray.size() >= kMagPhaseArrayLength) {
        ChartGeometry g =
            zoomedGeometry(plotArray, chartType, freqUnits, width, height, pixelRatio, *zoom);
        dropCrowdedLabels(g);
        return g;
    }
    ChartGeometry g;
    g.width = width;
    g.height = height;
    if (plotArray.size() < kMagPhaseArrayLength) return g;

    const float fsOver2 = static_cast<float>(plotArray[3]);
    const VerticalAxis axis = verticalAxis(plotArray, chartType);
    // The factor is 1 / 2048, one bin's share of the width: 1024 pixels give 0.5 pixel per bin.
    // Bin i therefore lands where filtDesignMapping puts its frequency.
    const float xSpacing = static_cast<float>(width) * 0.00048828125f;
    const double yScale = verticalScale(axis, height);
    const double yOffset = 0.9 * height - axis.high * yScale;

    g.curveColor = axis.color;
    addCurve(plotArray.subspan(axis.start, kMagPhasePoints), xSpacing, yScale, yOffset, pixelRatio,
             g);
    addVerticalGrid(axis, yScale, g);
    addFrequencyGrid(fsOver2, g);
    g.labels.push_back({{chart_style::kLabelInset, chart_style::kLabelInset},
                        formatText("0 %s", freqUnits.c_str()),
                        LabelRank::Origin});
    // Runs after the last label is added, since it has to weigh the labels against one another.
    dropCrowdedLabels(g);
    return g;
}

}  // namespace tavrin
