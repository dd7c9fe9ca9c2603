#include "gui/plot/block_diagram_geometry.h"

#include <algorithm>

#include "gui/plot/chart_style.h"
#include "project/project_keys.h"

namespace tavrin {

namespace {

constexpr double kJunctionRadius = 20.0;
constexpr double kBlockHeight = 100.0;
constexpr double kFilterWidth = 80.0;
constexpr double kSamplerWidth = 50.0;
// Room the title needs above the blocks, and above its own lower-left corner.
constexpr double kTitleRoom = 52.0;
constexpr double kTitleHeight = 22.0;

// The blocks' height: the full one, unless the diagram is too low to hold it below the title.
double blockHeight(double height) {
    return std::clamp(height - kTitleRoom, 30.0, kBlockHeight);
}

// Where the title stands: high in the diagram, never above its top edge.
double titleY(double height) {
    return std::min(0.85 * height, height - kTitleHeight);
}

// A block centred horizontally on x, vertically on mid, in a diagram of that height.
DiagramBlock block(double x, double mid, double width, double height, const QColor& fill) {
    const double h = blockHeight(height);
    return {{x - width / 2, mid - h / 2}, width, h, fill};
}

void addLabel(BlockDiagramGeometry& g, const char* text, double x, double y, bool large) {
    g.labels.push_back({{{x, y}, text}, large});
}

// The two inputs and their wires into the junction at c, drawn the same in both diagrams.
void addInputs(BlockDiagramGeometry& g, double c) {
    const double h = g.height;
    const double mid = h / 2;
    g.junction = {c, mid};
    g.junctionRadius = kJunctionRadius;
    g.wires.push_back({{0, 0.75 * h}, {c, 0.75 * h}, {c, mid + kJunctionRadius}});
    g.wires.push_back({{0, 0.25 * h}, {c, 0.25 * h}, {c, mid - kJunctionRadius}});
    addLabel(g, "x₁[n]", 15, 0.75 * h, false);
    addLabel(g, "fs", 25, 0.75 * h - 20, false);
    addLabel(g, "x₂[n]", 15, 0.25 * h, false);
    addLabel(g, "fs", 25, 0.25 * h - 20, false);
}

void sumAndFilter(BlockDiagramGeometry& g) {
    const double w = g.width;
    const double mid = g.height / 2;
    const double c = w / 3;
    const double f = 2 * w / 3;
    addInputs(g, c);
    addLabel(g, "Sum & Filter Model", c + 25, titleY(g.height), true);
    g.blocks.push_back(block(f, mid, kFilterWidth, g.height, chart_style::filterColor()));
    g.wires.push_back({{c + kJunctionRadius, mid}, {f - kFilterWidth / 2, mid}});
    g.wires.push_back({{f + kFilterWidth / 2, mid}, {w, mid}});
    addLabel(g, "x[n]", w / 2 - 15, mid, false);
    addLabel(g, "fs", w / 2 - 10, mid - 20, false);
    addLabel(g, "∑", c - 8, mid - 10, true);
    addLabel(g, "H[n]", f - 22, mid - 12.5, true);
    addLabel(g, "y[n]", w - 45, mid, false);
    addLabel(g, "fs", w - 40, mid - 20, false);
}

void multirate(BlockDiagramGeometry& g) {
    const double w = g.width;
    const double mid = g.height / 2;
    const double c = w / 5;
    const double u = 2 * w / 5;
    const double f = 3 * w / 5;
    const double d = 4 * w / 5;
    addInputs(g, c);
    addLabel(g, "Multirate Model", 2 * w / 5, titleY(g.height), true);
    // The filter is filled first, then the up- and the down-sampler.
    g.blocks.push_back(block(f, mid, kFilterWidth, g.height, chart_style::filterColor()));
    g.blocks.push_back(block(u, mid, kSamplerWidth, g.height, chart_style::multiColor()));
    g.blocks.push_back(block(d, mid, kSamplerWidth, g.height, chart_style::multiColor()));
    g.wires.push_back({{c + kJunctionRadius, mid}, {u - kSamplerWidth / 2, mid}});
    g.wires.push_back({{u + kSamplerWidth / 2, mid}, {f - kFilterWidth / 2, mid}});
    g.wires.push_back({{f + kFilterWidth / 2, mid}, {d - kSamplerWidth / 2, mid}});
    g.wires.push_back({{d + kSamplerWidth / 2, mid}, {w, mid}});
    addLabel(g, "x[n]", 3 * w / 10 - 15, mid, false);
    addLabel(g, "fs", 3 * w / 10 - 10, mid - 20, false);
    addLabel(g, "∑", c - 8, mid - 10, true);
    addLabel(g, "↑L", u - 13, mid - 12.5, true);
    addLabel(g, "w[m]", w / 2 - 25, mid, false);
    addLabel(g, "Lfs", w / 2 - 20, mid - 20, false);
    addLabel(g, "H[m]", f - 22, mid - 12.5, true);
    addLabel(g, "p[m]", 7 * w / 10 - 10, mid, false);
    addLabel(g, "Lfs", 7 * w / 10 - 5, mid - 20, false);
    addLabel(g, "↓M", d - 16.666666, mid - 12.5, true);
    addLabel(g, "y[k]", w - 45, mid, false);
    addLabel(g, "Lfs/M", w - 55, mid - 20, false);
}

}  // namespace

BlockDiagramGeometry blockDiagramGeometry(int index, double width, double height) {
    BlockDiagramGeometry g;
    g.width = width;
    g.height = height;
    if (index == kSumAndFilter)
        sumAndFilter(g);
    else
        multirate(g);
    return g;
}

}  // namespace tavrin
