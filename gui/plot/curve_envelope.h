#pragma once

#include <span>
#include <vector>

#include "gui/plot/ChartGeometry.h"

namespace tavrin {

// The polyline reduced to at most eight points per device-pixel column: the column's first and
// last point, and its lowest and highest point each with its neighbours, in their original order.
// A curve denser than the pixels then costs a few segments per column yet covers the same pixels
// (the strokes into and out of every extreme are kept, so no peak loses its pen width). Points
// must have ascending x; pixelRatio (> 0) is device pixels per logical pixel, a column being
// 1 / pixelRatio logical pixels wide.
std::vector<ChartPoint> curveEnvelope(std::span<const ChartPoint> points, double pixelRatio);

}  // namespace tavrin
