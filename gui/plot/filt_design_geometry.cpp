#include "gui/plot/filt_design_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "gui/plot/chart_format.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/curve_envelope.h"
#include "gui/plot/grid_step.h"
#include "gui/plot/label_geometry.h"
#include "gui/plot/zoomed_chart.h"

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
    const auto above =
        below ? divisionsToCover(maximum, below->step, kUnlimitedDivisions) : std::nullopt;
    if (below && above) {
        axis.grid = GridStep{below->step, below->divisions + *above};
        axis.above = *above;
        axis.high = below->step * static_cast<float>(*above);
        axis.low = -below->step * static_cast<float>(below->divisions);
    } else {
        axis.high = std::max(maximum, 0.0f);
        axis.low = std::min(minimum, 0.0f);
    }
    return axis;
}

// Pixels per unit of value; 0 when the band spans no range (a flat curve on the zero line).
double verticalScale(const VerticalAxis& axis, double height) {
    const double span = static_cast<double>(axis.high) - axis.low;
    if (!(span > 0.0) || !std::isfinite(span)) return 0.0;
    return (0.9 * height - 0.1 * height) / span;
}

void addCurve(std::span<const double> values, double xSpacing, double yScale, double yOffset,
              double pixelRatio, ChartGeometry& g) {
    std::vector<ChartPoint> points(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        points[i] = {static_cast<double>(i) * xSpacing,
                     static_cast<float>(values[i]) * yScale + yOffset};
    }
    g.curve = curveEnvelope(points, pixelRatio);
    // Computed ink costs a third of stroking the curve's segments, which matters to a chart
    // redrawn at every step of a drag; the curve is a function of x, so its spans are exact.
    g.curveDrawing = ChartGeometry::CurveDrawing::Coverage;
}

void addVerticalGrid(const VerticalAxis& axis, double yScale, ChartGeometry& g) {
    if (!axis.grid) return;
    const double top = 0.9 * g.height;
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
    for (int k = 1; k <= grid->divisions; ++k) {
        const float f = static_cast<float>(k) * grid->step;
        const double x = g.width * f / fsOver2;
        g.grid.push_back({{x, 0.0}, {x, g.height}});
        g.labels.push_back({{x + chart_style::kLabelInset, chart_style::kLabelInset},
                            formatText("%1.2f", static_cast<double>(f))});
    }
}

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
    const auto mapping = filtDesignMapping(plotArray, chartType, width, height, zoom);
    if (!mapping) return g;
    const VerticalAxis axis = verticalAxis(plotArray, chartType);
    g.curveColor = axis.color;
    const std::vector<ChartSample> samples = filtDesignSamples(plotArray, chartType);
    addZoomedChart(samples, *mapping, zoom, {kAxisLimit, kAxisLimit, axis.zeroLabel, freqUnits},
                   pixelRatio, g);
    return g;
}

// A stop edge's vertical, in chart heights.
constexpr double kEdgeMarkLength = 0.1;

// A horizontal line at y from x0 to x1, clipped to the chart; none when nothing is left.
void addHorizontal(double x0, double x1, double y, double width, double height,
                   std::vector<ChartLine>& lines) {
    if (!(y >= 0.0 && y <= height)) return;
    const double from = std::clamp(std::min(x0, x1), 0.0, width);
    const double to = std::clamp(std::max(x0, x1), 0.0, width);
    if (to > from) lines.push_back({{from, y}, {to, y}});
}

// A vertical line at x from y0 to y1 (an infinite end reaches the chart's edge), clipped.
void addVertical(double x, double y0, double y1, double width, double height,
                 std::vector<ChartLine>& lines) {
    if (!(x >= 0.0 && x <= width)) return;
    const double from = std::clamp(std::min(y0, y1), 0.0, height);
    const double to = std::clamp(std::max(y0, y1), 0.0, height);
    if (to > from) lines.push_back({{x, from}, {x, to}});
}

// The parameters t in [0, 1] where a + t (b - a) > limit, as [first, last]; none if empty.
std::optional<std::pair<double, double>> above(double a, double b, double limit) {
    if (a > limit && b > limit) return std::pair{0.0, 1.0};
    if (a > limit) return std::pair{0.0, (a - limit) / (a - b)};
    if (b > limit) return std::pair{(limit - a) / (b - a), 1.0};
    return std::nullopt;
}

ChartSample along(const ChartSample& p, const ChartSample& q, double t) {
    if (t <= 0.0) return p;
    if (t >= 1.0) return q;
    return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
}

// The violating runs of one band, appended to runs.
void addBandViolations(std::span<const ChartSample> curve, const ToleranceBand& band,
                       std::vector<std::vector<ChartSample>>& runs) {
    const double lo = std::min(band.xFrom, band.xTo);
    const double hi = std::max(band.xFrom, band.xTo);
    bool open = false;  // the last run reaches the end of the previous segment
    for (std::size_t i = 1; i < curve.size(); ++i) {
        ChartSample p = curve[i - 1];
        ChartSample q = curve[i];
        if (q.x <= lo || p.x >= hi) {
            open = false;
            continue;
        }
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) ||
            !std::isfinite(q.y)) {
            open = false;
            continue;
        }
        // The piece of the segment inside the band.
        if (q.x > p.x) {
            const ChartSample from = p.x < lo ? along(p, q, (lo - p.x) / (q.x - p.x)) : p;
            const ChartSample to = q.x > hi ? along(p, q, (hi - p.x) / (q.x - p.x)) : q;
            p = from;
            q = to;
        }
        // Above the ceiling and below the floor: disjoint, in the order the piece meets them.
        std::optional<std::pair<double, double>> parts[2];
        if (std::isfinite(band.yHigh)) parts[0] = above(p.y, q.y, band.yHigh);
        if (std::isfinite(band.yLow)) {
            if (auto below = above(-p.y, -q.y, -band.yLow)) parts[1] = below;
        }
        if (parts[0] && parts[1] && parts[1]->first < parts[0]->first)
            std::swap(parts[0], parts[1]);
        bool reachesEnd = false;
        for (const auto& part : parts) {
            if (!part) continue;
            const ChartSample b = along(p, q, part->second);
            if (open && part->first == 0.0) {
                runs.back().push_back(b);
            } else {
                runs.push_back({along(p, q, part->first), b});
            }
            open = false;
            reachesEnd = part->second == 1.0;
        }
        open = reachesEnd;
    }
}

}  // namespace

std::vector<ChartLine> toleranceSchemeLines(const ToleranceScheme& scheme, const ChartMapping& m,
                                            double xMin, double xMax, double width, double height) {
    std::vector<ChartLine> lines;
    // An edge within rounding of the chart's ends lies on the frame and is not drawn.
    const double slack = 1e-9 * std::max(std::fabs(xMax - xMin), 1e-300);
    const auto inner = [&](double x) { return x > xMin + slack && x < xMax - slack; };
    const double rise = kEdgeMarkLength * height;
    for (const ToleranceBand& band : scheme.bands) {
        if (!std::isfinite(band.xFrom) || !std::isfinite(band.xTo)) continue;
        const double edges[2] = {std::min(band.xFrom, band.xTo), std::max(band.xFrom, band.xTo)};
        const double x0 = m.x.toPixel(edges[0]);
        const double x1 = m.x.toPixel(edges[1]);
        const bool hasHigh = std::isfinite(band.yHigh);
        const bool hasLow = std::isfinite(band.yLow);
        const double yHigh = hasHigh ? m.y.toPixel(band.yHigh) : 0.0;
        const double yLow = hasLow ? m.y.toPixel(band.yLow) : 0.0;
        if (hasHigh) addHorizontal(x0, x1, yHigh, width, height, lines);
        if (hasLow) addHorizontal(x0, x1, yLow, width, height, lines);
        if (!hasHigh && !hasLow) continue;
        for (const double edge : edges) {
            if (!inner(edge)) continue;
            const double x = m.x.toPixel(edge);
            if (hasHigh && hasLow) {
                addVertical(x, yLow, yHigh, width, height, lines);
            } else if (hasHigh) {
                addVertical(x, yHigh, yHigh + rise, width, height, lines);
            } else {
                addVertical(x, yLow - rise, yLow, width, height, lines);
            }
        }
    }
    return lines;
}

std::vector<std::vector<ChartSample>> toleranceViolations(std::span<const ChartSample> curve,
                                                          const ToleranceScheme& scheme) {
    std::vector<std::vector<ChartSample>> runs;
    for (const ToleranceBand& band : scheme.bands) {
        if (!std::isfinite(band.xFrom) || !std::isfinite(band.xTo)) continue;
        addBandViolations(curve, band, runs);
    }
    return runs;
}

std::vector<ChartSample> filtDesignSamples(std::span<const double> plotArray, int chartType) {
    if (plotArray.size() < kMagPhaseArrayLength) return {};
    const std::size_t start = chartType == kPhaseChart ? kPhaseStart : kMagnitudeStart;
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
    if (!(yScale > 0.0)) return std::nullopt;
    return ChartMapping{{0.0, width / fsOver2}, {0.9 * height - axis.high * yScale, yScale}};
}

namespace {

// Adds the scheme's lines and the curve's violations of it to the magnitude chart g.
void addToleranceScheme(std::span<const double> plotArray, const ToleranceScheme& scheme,
                        double pixelRatio, const std::optional<ChartRange>& zoom,
                        ChartGeometry& g) {
    const auto m = filtDesignMapping(plotArray, kMagnitudeChart, g.width, g.height, zoom);
    if (!m) return;
    const double fsOver2 = static_cast<float>(plotArray[3]);
    g.markColor = chart_style::toleranceColor();
    g.marks = toleranceSchemeLines(scheme, *m, 0.0, fsOver2, g.width, g.height);

    // Only the violations inside the view's frequencies, mapped as the curve is.
    const ChartRange view = visibleRange(*m, g.width, g.height);
    ToleranceScheme shown = scheme;
    for (ToleranceBand& band : shown.bands) {
        const double from = std::max(std::min(band.xFrom, band.xTo), view.xLow);
        const double to = std::min(std::max(band.xFrom, band.xTo), view.xHigh);
        band.xFrom = from;
        band.xTo = to;
    }
    std::erase_if(shown.bands, [](const ToleranceBand& b) { return !(b.xTo >= b.xFrom); });
    const double low = -g.height;
    const double high = 2.0 * g.height;
    g.highlightColor = chart_style::warningRed();
    for (const auto& run :
         toleranceViolations(filtDesignSamples(plotArray, kMagnitudeChart), shown)) {
        std::vector<ChartPoint> points;
        points.reserve(run.size());
        for (const ChartSample& s : run)
            points.push_back({m->x.toPixel(s.x), std::clamp(m->y.toPixel(s.y), low, high)});
        g.highlights.push_back(curveEnvelope(points, pixelRatio));
    }
}

ChartGeometry responseGeometry(std::span<const double> plotArray, int chartType,
                               const std::string& freqUnits, double width, double height,
                               double pixelRatio, const std::optional<ChartRange>& zoom) {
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
    dropCrowdedLabels(g);
    return g;
}

}  // namespace

ChartGeometry filtDesignGeometry(std::span<const double> plotArray, int chartType,
                                 const std::string& freqUnits, double width, double height,
                                 double pixelRatio, const std::optional<ChartRange>& zoom,
                                 const std::optional<ToleranceScheme>& scheme) {
    ChartGeometry g =
        responseGeometry(plotArray, chartType, freqUnits, width, height, pixelRatio, zoom);
    if (scheme && chartType != kPhaseChart && plotArray.size() >= kMagPhaseArrayLength)
        addToleranceScheme(plotArray, *scheme, pixelRatio, zoom, g);
    return g;
}

}  // namespace tavrin
