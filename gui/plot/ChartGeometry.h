#pragma once

#include <QColor>
#include <string>
#include <vector>

namespace tavrin {

// A position in a chart's own coordinates: logical pixels, origin at the bottom-left corner,
// y growing upwards.
struct ChartPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// One straight grid line, from `from` to `to` (the dash pattern starts at `from`).
struct ChartLine {
    ChartPoint from;
    ChartPoint to;
};

// Which labels give way first when a chart's labels crowd (see label_geometry.h): a grid value,
// then the zero line's label that names the value unit, the origin label last.
enum class LabelRank { Tick, Unit, Origin };

// A text whose lower-left corner stands at `at`.
struct ChartLabel {
    ChartPoint at;
    std::string text;
    LabelRank rank = LabelRank::Tick;
};

// Everything a value chart draws for one redraw, decided before any pixel is touched: the white
// field and its black frame always, then the curve, the labels and the dashed grid over them.
struct ChartGeometry {
    // How the curve reaches the pixels: a stroke per segment, or, for a curve of many points per
    // pixel column, the pixels those strokes cover, computed (see curve_coverage.h).
    enum class CurveDrawing { Segments, Coverage };

    double width = 0.0;
    double height = 0.0;
    QColor curveColor;
    // Neighbouring points are joined by one straight segment each.
    std::vector<ChartPoint> curve;
    CurveDrawing curveDrawing = CurveDrawing::Segments;
    std::vector<ChartLabel> labels;
    std::vector<ChartLine> grid;
    // A second curve drawn under the first, in its own colour (none when empty).
    QColor underCurveColor;
    std::vector<ChartPoint> underCurve;
    // Stretches of the curve drawn again over it in their own colour, each joined as the curve
    // is: where it leaves its tolerance scheme (none when empty).
    QColor highlightColor;
    std::vector<std::vector<ChartPoint>> highlights;
    // Solid lines over everything else, the grid included: the tolerance scheme (none when
    // empty).
    QColor markColor;
    std::vector<ChartLine> marks;
};

}  // namespace tavrin
