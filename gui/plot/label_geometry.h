#pragma once

#include <string>

#include "gui/plot/ChartGeometry.h"

namespace tavrin {

// Least room between two labels a chart keeps, logical pixels.
inline constexpr double kLabelGap = 4.0;

// The box a label's text covers in chart coordinates: from its lower-left corner (the bottom of
// the face's descent), the text's advance wide, up to the top of its ink.
struct LabelBox {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

// The box of `label` in the value charts' label face (see chart_style::labelFont).
LabelBox labelBox(const ChartLabel& label);

// Drops every label of g that would leave [0, width] x [0, height] or come within kLabelGap of a
// label kept before it, so that no two texts overprint. Labels are kept by rank (origin, then unit,
// then ticks) and, within a rank, in their order; the kept ones stay in their order.
void dropCrowdedLabels(ChartGeometry& g);

}  // namespace tavrin
