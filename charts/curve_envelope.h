#pragma once

#include <span>
#include <vector>

#include "charts/ChartGeometry.h"

namespace tavrin {

// The polyline reduced to at most four points per device-pixel column (the first, the lowest,
// the highest and the last point of the column, in their original order), so that a curve denser
// than the pixels costs a few segments per column yet covers the same pixels. Points must have
// ascending x; pixelRatio (> 0) is device pixels per logical pixel, the column width being
// 1 / pixelRatio logical pixels.
std::vector<ChartPoint> curveEnvelope(std::span<const ChartPoint> points, double pixelRatio);

}  // namespace tavrin
