/*
 * Rasterises a curve into an antialiased image by working out how much of each device pixel its
 * strokes cover. Each segment becomes a rectangle, which widens a vertical span at every sample
 * position it crosses; the spans across a pixel column are then averaged into ink per row. Since
 * overlapping strokes merge into one span before any colour is applied, the joins between segments
 * do not blend twice. The image holds only the band of rows the curve reaches, and painting places
 * that band at its stored top.
 */
#include "gui/charts/curve_coverage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tavrin {

namespace {

// An empty span has low = +infinity and high = -infinity: min and max widen it with no special
// case, and low > high tells that nothing covers the position.
constexpr double kNone = std::numeric_limits<double>::infinity();

struct Point {
    double x;
    double y;
};

// The covered span at each sample position, in device rows (y down).
struct Spans {
    // Entry k belongs to x = k / kCoverageSamples in device columns. A position keeps a single
    // span, so anything between two strokes that cross it counts as covered too.
    std::vector<double> low;
    std::vector<double> high;
};

// Widens the spans of the positions the convex quadrilateral q crosses to its extent there.
void addQuad(const Point (&q)[4], Spans& spans) {
    const double left = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
    const double right = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    const int positions = static_cast<int>(spans.low.size());
    // Rounds inwards to the positions inside the quadrilateral, then limits them to the chart.
    // Were kCoverageSamples 4, one from x = 1.1 to 1.9 would take positions 5 to 7; one narrower
    // than the spacing may take none.
    const int first = std::max(0, static_cast<int>(std::ceil(left * kCoverageSamples)));
    const int last =
        std::min(positions - 1, static_cast<int>(std::floor(right * kCoverageSamples)));
    if (first > last) return;
    struct Edge {
        double x0, x1, y0, slope;
    } edges[4];
    for (int e = 0; e < 4; ++e) {
        const Point& p = q[e];
        const Point& r = q[(e + 1) % 4];
        const bool ascending = p.x <= r.x;
        const Point& a = ascending ? p : r;
        const Point& b = ascending ? r : p;
        // Edges run left to right so that one range test serves them all. A vertical edge gets
        // slope 0 and yields just its first corner; the edge that shares its other corner yields
        // that one.
        edges[e] = {a.x, b.x, a.y, b.x > a.x ? (b.y - a.y) / (b.x - a.x) : 0.0};
    }
    for (int k = first; k <= last; ++k) {
        const double x = static_cast<double>(k) / kCoverageSamples;
        double lo = kNone;
        double hi = -kNone;
        // A vertical line meets a convex shape in one stretch, so the lowest and highest edge
        // crossings are its two ends.
        for (const Edge& e : edges) {
            if (x < e.x0 || x > e.x1) continue;
            const double y = e.y0 + (x - e.x0) * e.slope;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        auto& l = spans.low[static_cast<std::size_t>(k)];
        auto& h = spans.high[static_cast<std::size_t>(k)];
        l = std::min(l, lo);
        h = std::max(h, hi);
    }
}

// The rectangle of the flat-capped stroke of a to b, half wide, reaching `reach` past both ends;
// false for a segment of no length, which a stroke does not draw.
bool strokeRectangle(Point a, Point b, double half, double reach, Point (&q)[4]) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0)) return false;
    const double ux = dx / length;
    const double uy = dy / length;
    const Point from{a.x - reach * ux, a.y - reach * uy};
    const Point to{b.x + reach * ux, b.y + reach * uy};
    // The normal to the segment, scaled to half the pen width. From (0, 0) to (4, 0) with half = 1
    // and reach = 0.5, the corners are (-0.5, 1), (4.5, 1), (4.5, -1) and (-0.5, -1).
    const double nx = -uy * half;
    const double ny = ux * half;
    q[0] = {from.x + nx, from.y + ny};
    q[1] = {to.x + nx, to.y + ny};
    q[2] = {to.x - nx, to.y - ny};
    q[3] = {from.x - nx, from.y - ny};
    return true;
}

}  // namespace

CurveCoverage curveCoverage(std::span<const ChartPoint> points, double width, double height,
                            double pixelRatio, const QColor& color, double penWidth, double reach) {
    CurveCoverage out;
    const int columns = static_cast<int>(std::ceil(width * pixelRatio));
    const int rows = static_cast<int>(std::ceil(height * pixelRatio));
    // The result then keeps a null image, which paintCurveCoverage skips.
    if (points.size() < 2 || columns <= 0 || rows <= 0) return out;
    // Neighbouring columns share the position on their common edge, so one more is needed to close
    // the last column.
    const std::size_t positions = static_cast<std::size_t>(columns) * kCoverageSamples + 1;
    Spans spans{std::vector<double>(positions, kNone), std::vector<double>(positions, -kNone)};
    const double half = 0.5 * penWidth * pixelRatio;
    for (std::size_t i = 1; i < points.size(); ++i) {
        Point q[4];
        // Scales to device pixels and turns y downwards. `reach` is already in device pixels and
        // is not scaled.
        const Point a{points[i - 1].x * pixelRatio, (height - points[i - 1].y) * pixelRatio};
        const Point b{points[i].x * pixelRatio, (height - points[i].y) * pixelRatio};
        if (strokeRectangle(a, b, half, reach, q)) addQuad(q, spans);
    }

    // Only the rows the spans reach, inside the chart, get an image.
    double top = kNone;
    double bottom = -kNone;
    for (std::size_t k = 0; k < positions; ++k) {
        if (spans.low[k] > spans.high[k]) continue;
        top = std::min(top, spans.low[k]);
        bottom = std::max(bottom, spans.high[k]);
    }
    // With no span at all, top is still +infinity and bottom -infinity, so the first test catches
    // that case as well.
    if (!(top <= bottom) || bottom <= 0.0 || top >= rows) return out;
    // Spans from 2.3 to 7.1 give firstRow 2 and rows 2 to 7, a band of 6. The clamps keep at least
    // one row and stay inside the chart.
    const int firstRow = std::clamp(static_cast<int>(std::floor(top)), 0, rows - 1);
    const int bandRows =
        std::clamp(static_cast<int>(std::ceil(bottom)), firstRow + 1, rows) - firstRow;

    QImage image(columns, bandRows, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Per row of one column: the ink of the rows a span covers in part, and the running weight of
    // the spans that cover rows whole (added where their whole rows begin, taken off after).
    std::vector<double> part(static_cast<std::size_t>(bandRows) + 1, 0.0);
    std::vector<double> whole(static_cast<std::size_t>(bandRows) + 1, 0.0);
    // Trapezoid weights of the positions across one column: its two edges count half.
    double weights[kCoverageSamples + 1];
    for (int s = 0; s <= kCoverageSamples; ++s)
        weights[s] = (s == 0 || s == kCoverageSamples ? 0.5 : 1.0) / kCoverageSamples;
    // The colour at each of the 256 inks, premultiplied.
    const QRgb rgb = color.rgb();
    // Only the red, green and blue of `color` are used; the alpha comes from the ink alone.
    QRgb shades[256];
    for (int alpha = 0; alpha < 256; ++alpha)
        shades[alpha] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha));
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const double bandEnd = static_cast<double>(bandRows);
    for (int c = 0; c < columns; ++c) {
        // Starts as an empty range, so a column without spans skips the row loop below.
        int used = bandRows;
        int reached = -1;
        for (int s = 0; s <= kCoverageSamples; ++s) {
            const std::size_t k = static_cast<std::size_t>(c) * kCoverageSamples + s;
            if (spans.low[k] > spans.high[k]) continue;
            const double w = weights[s];
            const double l = std::clamp(spans.low[k] - firstRow, 0.0, bandEnd);
            const double h = std::clamp(spans.high[k] - firstRow, 0.0, bandEnd);
            // A span ending at the band's lower edge would index one row too far; held to the last
            // row, it covers that row by h - hr = 1.
            const int lr = std::min(static_cast<int>(l), bandRows - 1);
            const int hr = std::min(static_cast<int>(h), bandRows - 1);
            used = std::min(used, lr);
            reached = std::max(reached, hr);
            if (lr == hr) {
                part[static_cast<std::size_t>(lr)] += w * (h - l);
                continue;
            }
            // A span from 1.25 to 4.5 adds 0.75 w to row 1 and 0.5 w to row 4, while `whole` gains
            // w at row 2 and loses it at row 4, so rows 2 and 3 get the full w.
            part[static_cast<std::size_t>(lr)] += w * ((lr + 1) - l);
            part[static_cast<std::size_t>(hr)] += w * (h - hr);
            whole[static_cast<std::size_t>(lr + 1)] += w;
            whole[static_cast<std::size_t>(hr)] -= w;
        }
        double running = 0.0;
        for (int r = used; r <= reached; ++r) {
            const std::size_t ri = static_cast<std::size_t>(r);
            running += whole[ri];
            // The weights of a column add up to 1, so the limit only takes off rounding excess
            // that could index past the last shade.
            const double ink = std::min(1.0, part[ri] + running);
            // Cleared as it is read, so the next column starts from zeros without refilling both
            // arrays.
            part[ri] = 0.0;
            whole[ri] = 0.0;
            if (!(ink > 0.0)) continue;
            // Each pixel is stored once, so nothing needs blending here; an ink of 0.5 picks shade
            // 128.
            reinterpret_cast<QRgb*>(bits + r * bytesPerLine)[c] =
                shades[static_cast<int>(ink * 255.0 + 0.5)];
        }
        whole[static_cast<std::size_t>(bandRows)] = 0.0;
    }
    // Makes the image draw at its logical size, and `top` is in logical pixels to match: row 6 at
    // a ratio of 2 is placed at 3.
    image.setDevicePixelRatio(pixelRatio);
    out.image = std::move(image);
    out.top = firstRow / pixelRatio;
    return out;
}

void paintCurveCoverage(QPainter& painter, const CurveCoverage& coverage) {
    if (coverage.image.isNull()) return;
    painter.drawImage(QPointF(0.0, coverage.top), coverage.image);
}

}  // namespace tavrin
