/*
 * Turns a filter's plot array and coefficients into drawings of five views, in two stages.
 * filtViewData derives the samples, the optional overlay and the whole-view range in the view's
 * own units; filtViewGeometry then maps them to pixels through filtViewMapping and adds curves,
 * stems, markers, guides and labels. Empty samples are the shared signal for nothing to draw: a
 * missing or short input leaves them empty, the mapping is then none, and only a frame of the
 * given size comes back. Nothing is kept between calls, so a resize or zoom needs the second stage
 * alone.
 */
#include "gui/plot/filt_views_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "filter/zeros.h"
#include "gui/plot/chart_format.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/filt_design_geometry.h"
#include "gui/plot/label_geometry.h"
#include "gui/plot/zoomed_chart.h"

namespace tavrin {

namespace {

// Divisions across and up a view, as the other charts allow.
constexpr int kAxisLimit = 10;
// Room above and below the extremes of a time response, in fractions of its span.
constexpr double kValuePad = 0.1;
// The z-plane's whole view reaches this far beyond the farthest zero it shows, and at least
// this far out, so that the unit circle never touches the frame.
constexpr double kZerosPad = 1.1;
constexpr double kZerosLeast = 1.25;
// Segments of the drawn unit circle.
constexpr int kCircleSegments = 256;
// Markers and stems beyond the view by more than this are not drawn, logical pixels.
constexpr double kMarkerReach = 10.0;
// Where a point far outside the view is drawn, in view heights beyond its edge.
constexpr double kReach = 1.0;

// Reads element 3 unchecked, so hasFrequencyAxis must have passed on the same array first.
double fsOver2Of(std::span<const double> plotArray) {
    return static_cast<float>(plotArray[3]);
}

bool hasFrequencyAxis(std::span<const double> plotArray) {
    // The length test has to come before the read of element 3. A NaN fails f > 0 and so counts as
    // no axis.
    if (plotArray.size() < kMagPhaseArrayLength) return false;
    const double f = fsOver2Of(plotArray);
    return f > 0.0 && std::isfinite(f);
}

// Bin i of 2048 at i / 2048 of fs/2, as the magnitude chart places it.
std::vector<ChartSample> overFrequency(double fsOver2, std::span<const double> values) {
    // The divisor is the fixed bin count, not values.size(), so the last bin stops one step short
    // of fs/2: with fs/2 = 1024, bin 2047 lies at 1023.5.
    std::vector<ChartSample> samples(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        samples[i] = {fsOver2 * static_cast<double>(i) / kMagPhasePoints, values[i]};
    return samples;
}

std::vector<ChartSample> overTaps(std::span<const double> values) {
    std::vector<ChartSample> samples(values.size());
    for (std::size_t n = 0; n < values.size(); ++n)
        samples[n] = {static_cast<double>(n), values[n]};
    return samples;
}

// The smallest and largest finite y of both sample lists, with `with` included; none if none.
std::pair<double, double> valueSpan(const std::vector<ChartSample>& a,
                                    const std::vector<ChartSample>& b, double with) {
    // Starting from `with` keeps the result finite even for empty lists, where both ends equal
    // `with`. Skipping non-finite values stops a single infinity from flattening the rest of the
    // chart.
    double lo = with, hi = with;
    for (const auto* list : {&a, &b}) {
        for (const ChartSample& s : *list) {
            if (!std::isfinite(s.y)) continue;
            lo = std::min(lo, s.y);
            hi = std::max(hi, s.y);
        }
    }
    return {lo, hi};
}

// [lo, hi] widened by kValuePad of its span each way; a point becomes +-1 about it.
std::pair<double, double> padded(double lo, double hi) {
    const double span = hi - lo;
    // The negated test also catches a NaN span. So [0, 2] becomes [-0.2, 2.2], while an all-zero
    // response, [0, 0], becomes [-1, 1] and keeps a height that can be divided by.
    if (!(span > 0.0) || !std::isfinite(span)) return {lo - 1.0, hi + 1.0};
    return {lo - kValuePad * span, hi + kValuePad * span};
}

std::vector<ChartSample> zeroSamples(std::span<const double> h) {
    std::vector<ChartSample> samples;
    for (const std::complex<double>& z : coefficientZeros(h)) {
        // Non-finite zeros are dropped before the sort, because a NaN would break the strict
        // ordering std::sort requires of its comparison.
        if (std::isfinite(z.real()) && std::isfinite(z.imag()))
            samples.push_back({z.real(), z.imag()});
    }
    std::sort(samples.begin(), samples.end(), [](const ChartSample& a, const ChartSample& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    return samples;
}

// The larger coordinate rather than the modulus, since the view is a square: a zero at 3 + 3j has
// extent 3 and fits a view of half-side 3.
double extent(const ChartSample& z) {
    return std::max(std::fabs(z.x), std::fabs(z.y));
}

void zerosData(const FiltViewInputs& in, FiltViewData& d) {
    d.samples = zeroSamples(in.coefficients);
    // The overlay is taken only from a set of the same length, so that both sets of zeros belong
    // to filters with the same number of taps.
    if (in.doubleCoefficients.size() == in.coefficients.size())
        d.overlay = zeroSamples(in.doubleCoefficients);
    double farthest = 0.0;
    for (const auto* list : {&d.samples, &d.overlay}) {
        for (const ChartSample& z : *list) {
            // A zero beyond the limit is left out of the sizing altogether instead of pushing the
            // view to the limit: zeros at 0.9 and 50 give the same view as 0.9 alone.
            if (extent(z) <= kZerosViewLimit) farthest = std::max(farthest, extent(z));
        }
    }
    // A farthest zero at 1.5 gives 1.65; 0.9 gives 0.99, raised to 1.25; 3.9 gives 4.29, cut to 4.
    // The result is never less than `farthest`, so exactly the zeros beyond kZerosViewLimit count
    // as off the chart below. Overlay zeros can widen the view but are not counted.
    const double r = std::clamp(kZerosPad * farthest, kZerosLeast, kZerosViewLimit);
    d.home = {-r, r, -r, r};
    d.offChart = static_cast<std::size_t>(std::count_if(
        d.samples.begin(), d.samples.end(), [r](const ChartSample& z) { return extent(z) > r; }));
}

// The step response as a stair line: s[n] held from n to n + 1, from 0 before n = 0.
std::vector<ChartSample> stair(const std::vector<ChartSample>& steps) {
    // Each sample adds two points at the same x, the old level and the new one, which draw the
    // riser. For s = {0.5, 1} the line is (-1, 0), (0, 0), (0, 0.5), (1, 0.5), (1, 1), (2, 1): 2N
    // + 2 points, running from -1 to N like the whole view's x range.
    std::vector<ChartSample> line;
    if (steps.empty()) return line;
    line.reserve(2 * steps.size() + 2);
    line.push_back({-1.0, 0.0});
    double previous = 0.0;
    for (const ChartSample& s : steps) {
        line.push_back({s.x, previous});
        line.push_back({s.x, s.y});
        previous = s.y;
    }
    line.push_back({steps.back().x + 1.0, previous});
    return line;
}

// The curve of `samples` through m into g, as a zoomed chart draws it.
std::vector<ChartPoint> curveOf(const std::vector<ChartSample>& samples, const ChartMapping& m,
                                const ChartRange& view, double pixelRatio, const ChartGeometry& g) {
    // addZoomedChart works on a whole geometry, so it runs on a scratch one of the same size. Only
    // the curve is kept, and g's own curve, grid and labels stay as they are.
    ChartGeometry scratch;
    scratch.width = g.width;
    scratch.height = g.height;
    addZoomedChart(samples, m, view, {}, pixelRatio, scratch);
    return scratch.curve;
}

// The margin keeps a marker whose centre is just outside but whose edge still shows. A NaN
// coordinate fails the comparisons and is rejected.
bool nearView(const ChartPoint& p, const ChartGeometry& g) {
    return p.x >= -kMarkerReach && p.x <= g.width + kMarkerReach && p.y >= -kMarkerReach &&
           p.y <= g.height + kMarkerReach;
}

double clampY(double y, const ChartGeometry& g) {
    // Keeps coordinates bounded under a deep zoom: in a view 200 high, y stays within -200 to 400.
    // NaN needs its own branch because std::clamp would hand it back unchanged.
    return std::isnan(y) ? -kReach * g.height
                         : std::clamp(y, -kReach * g.height, (1.0 + kReach) * g.height);
}

// A stem from 0 to each value and a marker at its end, for the samples inside the view.
ChartMarkers stems(const std::vector<ChartSample>& samples, const ChartMapping& m,
                   const ChartGeometry& g, QColor color, MarkerShape shape, double size) {
    ChartMarkers markers;
    markers.color = color;
    markers.shape = shape;
    markers.size = size;
    // The zero line may itself lie outside a zoomed view. Its clamped position still lets the
    // stems cross the view from the correct side.
    const double base = clampY(m.y.toPixel(0.0), g);
    for (const ChartSample& s : samples) {
        const ChartPoint top{m.x.toPixel(s.x), clampY(m.y.toPixel(s.y), g)};
        // Only x decides whether a sample is skipped. A value far above the view must still show
        // its stem passing through, though nearView then leaves out the marker at its end.
        if (top.x < -kMarkerReach || top.x > g.width + kMarkerReach) continue;
        markers.stems.push_back({{top.x, base}, top});
        if (nearView(top, g)) markers.points.push_back(top);
    }
    return markers;
}

ChartMarkers scatter(const std::vector<ChartSample>& samples, const ChartMapping& m,
                     const ChartGeometry& g, QColor color, MarkerShape shape, double size) {
    ChartMarkers markers;
    markers.color = color;
    markers.shape = shape;
    markers.size = size;
    for (const ChartSample& s : samples) {
        const ChartPoint p{m.x.toPixel(s.x), m.y.toPixel(s.y)};
        // Unlike stems, nothing leads to these points, so one outside the view in either direction
        // is simply dropped.
        if (nearView(p, g)) markers.points.push_back(p);
    }
    return markers;
}

// The unit circle and the two axes through 0, as far as the view shows them.
void addZPlaneGuides(const ChartMapping& m, FiltViewGeometry& v) {
    const ChartGeometry& g = v.chart;
    v.guideColor = chart_style::guideColor();
    std::vector<ChartPoint> circle(kCircleSegments + 1);
    // The loop includes k = kCircleSegments, which returns to the starting angle and closes the
    // polyline; hence the one extra point. The circle looks round only because filtViewMapping
    // gives this view equal scales.
    for (int k = 0; k <= kCircleSegments; ++k) {
        const double a = 2.0 * std::numbers::pi * k / kCircleSegments;
        circle[k] = {m.x.toPixel(std::cos(a)), m.y.toPixel(std::sin(a))};
    }
    v.guides.push_back(std::move(circle));
    const double y0 = m.y.toPixel(0.0);
    // Here y0 is the height of the real axis, and x0 below is the position of the imaginary one.
    // Each is drawn only while 0 lies within the view.
    if (y0 >= 0.0 && y0 <= g.height) v.guides.push_back({{0.0, y0}, {g.width, y0}});
    const double x0 = m.x.toPixel(0.0);
    if (x0 >= 0.0 && x0 <= g.width) v.guides.push_back({{x0, 0.0}, {x0, g.height}});
}

// The text of the line at value 0 and the unit after the origin label's value.
ZoomedAxes axesOf(int chartType, const std::string& freqUnits) {
    switch (chartType) {
        case kLinearMagnitudeChart:
            return {kAxisLimit, kAxisLimit, " 0", freqUnits};
        case kImpulseChart:
        case kStepChart:
            return {kAxisLimit, kAxisLimit, " 0", "n"};
        case kGroupDelayChart:
            return {kAxisLimit, kAxisLimit, " 0 samples", freqUnits};
        // Serves the zeros view. A type outside the five gets no samples from filtViewData, so
        // filtViewGeometry returns before asking for its axes.
        default:
            return {kAxisLimit, kAxisLimit, " 0 Im", "Re"};
    }
}

}  // namespace

std::vector<double> linearMagnitudes(std::span<const double> magnitudeDb) {
    std::vector<double> out(magnitudeDb.size());
    // Divides by 20 because the dB are of amplitude: 0 dB gives 1, -20 dB gives 0.1, and minus
    // infinity gives 0.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::pow(10.0, magnitudeDb[i] / 20.0);
    return out;
}

std::vector<double> stepResponse(std::span<const double> h) {
    std::vector<double> s(h.size());
    double sum = 0.0;
    // The running sum makes h = {0.25, 0.5, 0.25} into {0.25, 0.75, 1}; the last value is the
    // filter's gain at zero frequency.
    for (std::size_t n = 0; n < h.size(); ++n) s[n] = sum += h[n];
    return s;
}

bool isSymmetric(std::span<const double> h) {
    // Compares pairs from the ends inwards, so the middle tap of an odd length needs no partner
    // and lengths 0 and 1 count as symmetric. The test is exact, and an antisymmetric h fails it
    // unless it is all zeros.
    for (std::size_t n = 0; n < h.size() / 2; ++n)
        if (h[n] != h[h.size() - 1 - n]) return false;
    return true;
}

std::vector<double> groupDelay(std::span<const double> h, std::size_t bins) {
    // This return also protects n - 1 below, which would wrap round for an unsigned zero.
    if (h.empty() || bins == 0) return {};
    const std::size_t n = h.size();
    const double linearPhase = 0.5 * static_cast<double>(n - 1);
    // H = sum h[k] z^k and D = sum k h[k] z^k with z = e^-jw, by Horner's rule from the last tap.
    std::vector<double> hRe(bins), hIm(bins), dRe(bins), dIm(bins);
    // Two passes are needed: the floor depends on the largest |H| over all bins, so no ratio can
    // be judged until the first pass has ended.
    double peak = 0.0;
    for (std::size_t i = 0; i < bins; ++i) {
        const double w = std::numbers::pi * static_cast<double>(i) / static_cast<double>(bins);
        const double c = std::cos(w), s = -std::sin(w);
        double ar = 0.0, ai = 0.0, br = 0.0, bi = 0.0;
        for (std::size_t k = n; k-- > 0;) {
            // One Horner step multiplies the complex sum by c + js and adds the next tap. The new
            // real part waits in r1 because the imaginary part still needs the old one; r2 does
            // the same for D. At w = 0, h = {1, 2} gives H = 3 and D = 2, a delay of 2/3 sample.
            const double r1 = ar * c - ai * s + h[k];
            ai = ar * s + ai * c;
            ar = r1;
            const double r2 = br * c - bi * s + static_cast<double>(k) * h[k];
            bi = br * s + bi * c;
            br = r2;
        }
        hRe[i] = ar;
        hIm[i] = ai;
        dRe[i] = br;
        dIm[i] = bi;
        peak = std::max(peak, std::hypot(ar, ai));
    }
    const bool symmetric = isSymmetric(h);
    const double floor = kGroupDelayFloor * peak;
    std::vector<double> tau(bins);
    double held = linearPhase;
    for (std::size_t i = 0; i < bins; ++i) {
        const double m2 = hRe[i] * hRe[i] + hIm[i] * hIm[i];
        // Written as a negation so that a NaN magnitude takes the fallback too. The zero test is
        // needed for an all-zero h, where the peak and the floor are both 0 and the division would
        // be 0 / 0.
        if (!(std::sqrt(m2) >= floor) || m2 == 0.0) {
            tau[i] = symmetric ? linearPhase : held;
            continue;
        }
        // Re{D / H} = Re{D conj(H)} / |H|^2.
        tau[i] = (dRe[i] * hRe[i] + dIm[i] * hIm[i]) / m2;
        // Updated only by bins that passed the floor, so a run of nulls repeats the last real
        // delay and not an earlier fallback.
        held = tau[i];
    }
    return tau;
}

FiltViewData filtViewData(int chartType, const FiltViewInputs& in) {
    FiltViewData d;
    d.chartType = chartType;
    d.taps = in.coefficients.size();
    // Used by the impulse and step views. Overlays of different lengths would not line up tap for
    // tap, so they are left out.
    const bool doubles =
        !in.doubleCoefficients.empty() && in.doubleCoefficients.size() == in.coefficients.size();
    switch (chartType) {
        case kLinearMagnitudeChart: {
            // Leaving early keeps the type and tap count but no samples, which is what the drawing
            // stage tests for.
            if (!hasFrequencyAxis(in.plotArray)) break;
            const double f = fsOver2Of(in.plotArray);
            d.samples = overFrequency(
                f, linearMagnitudes(in.plotArray.subspan(kMagnitudeStart, kMagPhasePoints)));
            if (in.doubleMagnitudes.size() == kMagPhasePoints)
                d.overlay = overFrequency(f, linearMagnitudes(in.doubleMagnitudes));
            // Magnitudes cannot be negative, so the range starts from 0 and only the upper end of
            // the span is used: a peak of 1 opens the view on [-0.1, 1.1].
            const auto [low, high] = padded(0.0, valueSpan(d.samples, d.overlay, 0.0).second);
            d.home = {0.0, f, low, high};
            break;
        }
        case kImpulseChart:
        case kStepChart: {
            if (in.coefficients.empty()) break;
            const bool step = chartType == kStepChart;
            d.samples = overTaps(
                step ? stepResponse(in.coefficients)
                     : std::vector<double>(in.coefficients.begin(), in.coefficients.end()));
            if (doubles) {
                d.overlay = overTaps(step ? stepResponse(in.doubleCoefficients)
                                          : std::vector<double>(in.doubleCoefficients.begin(),
                                                                in.doubleCoefficients.end()));
            }
            // Including 0 keeps the foot of the stems and the start of the stair in the whole
            // view, even when every value has the same sign.
            const auto [lo, hi] = valueSpan(d.samples, d.overlay, 0.0);
            const auto [low, high] = padded(lo, hi);
            // One tap of room on each side keeps the stems at 0 and N - 1 off the frame.
            d.home = {-1.0, static_cast<double>(d.taps), low, high};
            break;
        }
        case kGroupDelayChart: {
            if (in.coefficients.empty() || !hasFrequencyAxis(in.plotArray)) break;
            const double f = fsOver2Of(in.plotArray);
            d.samples = overFrequency(f, groupDelay(in.coefficients, kMagPhasePoints));
            // From no delay up to twice the linear-phase one, the flat curve in the middle.
            const auto [lo, hi] =
                valueSpan(d.samples, {}, static_cast<double>(d.taps > 0 ? d.taps - 1 : 0));
            // Seeding the span with N - 1 puts the flat curve halfway up: 101 symmetric taps have
            // a delay of 50, so the range is [0, 100], padded to [-10, 110]. A delay below 0 or
            // above N - 1 widens it.
            const auto [low, high] = padded(std::min(lo, 0.0), hi);
            d.home = {0.0, f, low, high};
            break;
        }
        case kZerosChart:
            if (in.coefficients.empty()) break;
            zerosData(in, d);
            break;
        default:
            break;
    }
    return d;
}

std::optional<ChartMapping> filtViewMapping(const FiltViewData& data, double width, double height,
                                            const std::optional<ChartRange>& zoom) {
    if (data.samples.empty() || !(width > 0.0) || !(height > 0.0)) return std::nullopt;
    const ChartRange r = zoom ? *zoom : data.home;
    // Must precede the scale computations, which divide by the range's spans.
    if (!showableRange(r)) return std::nullopt;
    if (data.chartType != kZerosChart)
        return ChartMapping{axisOnto(r.xLow, r.xHigh, width), axisOnto(r.yLow, r.yHigh, height)};
    // One scale on both axes: the range fits inside the view, centred.
    const double scale = std::min(width / (r.xHigh - r.xLow), height / (r.yHigh - r.yLow));
    const double cx = 0.5 * (r.xLow + r.xHigh);
    const double cy = 0.5 * (r.yLow + r.yHigh);
    // The offsets put the range's centre at the middle of the view. For a range of ±1.25 in a 400
    // x 200 view the scales would be 160 and 80; 80 is used for both, so x shows ±2.5 while y
    // keeps ±1.25.
    return ChartMapping{{0.5 * width - cx * scale, scale}, {0.5 * height - cy * scale, scale}};
}

FiltViewGeometry filtViewGeometry(const FiltViewData& data, const std::string& freqUnits,
                                  double width, double height, double pixelRatio,
                                  const std::optional<ChartRange>& zoom) {
    FiltViewGeometry v;
    ChartGeometry& g = v.chart;
    g.width = width;
    g.height = height;
    const auto m = filtViewMapping(data, width, height, zoom);
    if (!m) return v;
    // Taken back from the mapping instead of from the zoom, because the zeros view may show more
    // on one axis than was asked for, and the grid has to cover it.
    const ChartRange view = visibleRange(*m, width, height);
    const ZoomedAxes axes = axesOf(data.chartType, freqUnits);
    const QColor blue = chart_style::curveBlue();
    const QColor light = chart_style::lighter(blue, chart_style::kOverlayLightening);
    switch (data.chartType) {
        case kLinearMagnitudeChart:
        case kGroupDelayChart:
            g.curveColor = data.chartType == kGroupDelayChart ? chart_style::curveGreen() : blue;
            addZoomedChart(data.samples, *m, view, axes, pixelRatio, g);
            if (!data.overlay.empty()) {
                // The overlay goes through the same mapping and view as the main curve, so the two
                // can be compared point for point.
                g.underCurve = curveOf(data.overlay, *m, view, pixelRatio, g);
                g.underCurveColor =
                    chart_style::lighter(g.curveColor, chart_style::kOverlayLightening);
            }
            break;
        case kStepChart:
            g.curveColor = blue;
            addZoomedChart(stair(data.samples), *m, view, axes, pixelRatio, g);
            if (!data.overlay.empty()) {
                g.underCurve = curveOf(stair(data.overlay), *m, view, pixelRatio, g);
                g.underCurveColor = light;
            }
            break;
        case kImpulseChart:
            // Passing no samples leaves the curve to the markers; the call is still needed for the
            // grid and labels.
            addZoomedChart({}, *m, view, axes, pixelRatio, g);
            // Marker sets are drawn in the order they are added, so the overlay's rings go in
            // first and the dots lie on top. The zeros view adds its overlay last, which puts the
            // crosses over the rings.
            if (!data.overlay.empty())
                v.markers.push_back(stems(data.overlay, *m, g, light, MarkerShape::Ring, 4.0));
            v.markers.push_back(stems(data.samples, *m, g, blue, MarkerShape::Dot, 2.5));
            break;
        case kZerosChart:
            addZoomedChart({}, *m, view, axes, pixelRatio, g);
            addZPlaneGuides(*m, v);
            v.markers.push_back(scatter(data.samples, *m, g, blue, MarkerShape::Ring, 4.0));
            if (!data.overlay.empty()) {
                v.markers.push_back(scatter(data.overlay, *m, g, chart_style::doubleZeroColor(),
                                            MarkerShape::Cross, 3.0));
            }
            // offChart was counted against the whole view, so the note would be wrong under a
            // zoom.
            if (!zoom && data.offChart > 0) {
                g.labels.push_back(
                    {{chart_style::kLabelInset, height - 2.0 * chart_style::kLabelPixelSize},
                     data.offChart == 1 ? std::string("1 zero off the chart")
                                        : formatText("%zu zeros off the chart", data.offChart),
                     LabelRank::Origin});
            }
            break;
        default:
            break;
    }
    // Has to come last, since it weighs all the labels against one another, the note on zeros
    // included.
    dropCrowdedLabels(g);
    return v;
}

}  // namespace tavrin
