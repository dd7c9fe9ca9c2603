#include "charts/curve_envelope.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Appends the points of one pixel column in their original order, keeping only the first, the
// lowest, the highest and the last.
void appendColumn(std::span<const ChartPoint> column, std::vector<ChartPoint>& out) {
    if (column.size() <= 4) {
        out.insert(out.end(), column.begin(), column.end());
        return;
    }
    const auto byY = [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; };
    const auto inner = column.subspan(1, column.size() - 2);
    const auto [low, high] = std::minmax_element(inner.begin(), inner.end(), byY);
    out.push_back(column.front());
    out.push_back(*std::min(low, high));
    out.push_back(*std::max(low, high));
    out.push_back(column.back());
}

}  // namespace

std::vector<ChartPoint> curveEnvelope(std::span<const ChartPoint> points, double pixelRatio) {
    std::vector<ChartPoint> out;
    out.reserve(points.size());
    std::size_t start = 0;
    while (start < points.size()) {
        const double column = std::floor(points[start].x * pixelRatio);
        std::size_t end = start + 1;
        while (end < points.size() && std::floor(points[end].x * pixelRatio) == column) ++end;
        appendColumn(points.subspan(start, end - start), out);
        start = end;
    }
    return out;
}

}  // namespace tavrin
