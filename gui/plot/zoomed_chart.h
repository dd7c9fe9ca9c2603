#pragma once

#include <span>
#include <string>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/chart_mapping.h"

namespace tavrin {

// How the axes of a zoomed value chart are labelled.
struct ZoomedAxes {
    int xLimit = 10;        // most divisions across the range
    int yLimit = 10;        // most divisions up the range
    std::string zeroLabel;  // the text of the line at value 0 (" 0 dB", "0 V")
    std::string xUnit;      // after the left edge's value in the origin label
};

// Adds to g (its width and height set) the chart of `samples` (chart units, x ascending) zoomed
// onto `zoom` by mapping m: the curve of the samples inside the range's x with one beyond each
// side, as a per-column envelope (a value that is not finite or lies far outside is drawn just
// beyond the nearer edge); the grid-step rule's lines and labels over both spans, the zero line
// named, no line on the left edge, no label in the bottom row or at the top edge; and the origin
// label: the left edge's value and the x unit.
void addZoomedChart(std::span<const ChartSample> samples, const ChartMapping& m,
                    const ChartRange& zoom, const ZoomedAxes& axes, double pixelRatio,
                    ChartGeometry& g);

// Whether the range can be shown: both spans positive and finite.
bool showableRange(const ChartRange& range);

}  // namespace tavrin
