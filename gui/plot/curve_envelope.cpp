#include "gui/plot/curve_envelope.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrin {

namespace {

// Points kept per column: the two ends, and the lowest and the highest point each with its two
// neighbours, so that the strokes that reach an extreme keep their slope and their ends.
constexpr std::size_t kKeptPerColumn = 8;

// Appends the kept points of the column points[start, end) in their original order.
void appendColumn(std::span<const ChartPoint> points, std::size_t start, std::size_t end,
                  std::vector<ChartPoint>& out) {
    if (end - start <= kKeptPerColumn) {
        out.insert(out.end(), points.begin() + start, points.begin() + end);
        return;
    }
    const auto byY = [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; };
    const auto [low, high] = std::minmax_element(points.begin() + start, points.begin() + end, byY);
    const std::size_t lo = low - points.begin();
    const std::size_t hi = high - points.begin();
    const auto before = [start](std::size_t i) { return i > start ? i - 1 : start; };
    const auto after = [end](std::size_t i) { return i + 1 < end ? i + 1 : end - 1; };
    std::array<std::size_t, kKeptPerColumn> kept = {start,      before(lo), lo,        after(lo),
                                                    before(hi), hi,         after(hi), end - 1};
    std::sort(kept.begin(), kept.end());
    const auto last = std::unique(kept.begin(), kept.end());
    for (auto k = kept.begin(); k != last; ++k) out.push_back(points[*k]);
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
        appendColumn(points, start, end, out);
        start = end;
    }
    return out;
}

}  // namespace tavrin
