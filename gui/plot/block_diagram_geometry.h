#pragma once

#include <QColor>
#include <string>
#include <vector>

#include "gui/plot/ChartGeometry.h"

namespace tavrin {

// A block of the diagram: a rectangle given by its lower-left corner and size, filled (after the
// wiring is stroked) with `fill` and outlined again over the fill.
struct DiagramBlock {
    ChartPoint origin;
    double width = 0.0;
    double height = 0.0;
    QColor fill;
};

// A text of the diagram, lower-left corner at `at`, in the small (16) or large (20) face.
struct DiagramLabel {
    ChartLabel label;
    bool large = false;
};

// Everything the block diagram draws, in chart coordinates (origin bottom-left, y up): the frame,
// then one stroked path of the summing junction, the block outlines and the wires, then each
// block's fill with its outline again, then the labels.
struct BlockDiagramGeometry {
    double width = 0.0;
    double height = 0.0;
    ChartPoint junction;
    double junctionRadius = 0.0;
    // Open polylines of two or more points each.
    std::vector<std::vector<ChartPoint>> wires;
    // In fill order.
    std::vector<DiagramBlock> blocks;
    std::vector<DiagramLabel> labels;
};

// Point sizes of the diagram's small and large face.
inline constexpr int kDiagramTextSize = 16;
inline constexpr int kDiagramTextSizeLarge = 20;

// The diagram of project kind `index` (1 the Sum & Filter Model, any other value the Multirate
// Model) in a view `width` x `height` logical pixels: positions follow the view, block sizes,
// the junction radius and label offsets stay fixed.
BlockDiagramGeometry blockDiagramGeometry(int index, double width, double height);

}  // namespace tavrin
