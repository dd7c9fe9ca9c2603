/*
 * Finds which draggable line of a chart lies under the pointer and rounds dragged values to a
 * decimal grid. Hit testing compares distances in pixels but stretches in axis values, so both
 * axis maps take part. Snapping derives a power-of-ten step from the axis scale and hands it to
 * the general step rounding; nothing is kept between calls.
 */
#include "gui/plot/chart_handles.h"

#include <cmath>

namespace tavrin {

double handlePixel(const ChartHandle& handle, const ChartMapping& m) {
    return handle.axis == HandleAxis::Frequency ? m.x.toPixel(handle.value)
                                                : m.y.toPixel(handle.value);
}

std::optional<std::size_t> handleAt(std::span<const ChartHandle> handles, const ChartMapping& m,
                                    ChartPoint at, double reach) {
    std::optional<std::size_t> nearest;
    double best = reach;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const ChartHandle& h = handles[i];
        const bool frequency = h.axis == HandleAxis::Frequency;
        // The stretch, as values of the other axis, and the pointer's value there.
        const AxisMap& along = frequency ? m.y : m.x;
        const double where = along.toValue(frequency ? at.y : at.x);
        const double low = std::fmin(h.from, h.to);
        const double high = std::fmax(h.from, h.to);
        // The reach in pixels becomes axis units here, so a line can also be taken just past its
        // ends.
        const double slack = reach / std::fabs(along.scale);
        // The negated test also skips a handle when a comparison involves NaN.
        if (!(where >= low - slack && where <= high + slack)) continue;
        const double distance = std::fabs((frequency ? at.x : at.y) - handlePixel(h, m));
        // A distance equal to the reach still counts, and of equally near handles the later one
        // wins.
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

double pixelValue(const AxisMap& axis) {
    return 1.0 / std::fabs(axis.scale);
}

double pixelGridStep(const AxisMap& axis) {
    const double pixel = pixelValue(axis);
    // A step of 0 makes snappedToStep return the value unchanged.
    if (!(pixel > 0.0) || !std::isfinite(pixel)) return 0.0;
    // At 200 pixels per unit a pixel is 0.005, giving a step of 0.001.
    return std::pow(10.0, std::floor(std::log10(pixel)));
}

double snappedToPixel(double value, const AxisMap& axis) {
    return snappedToStep(value, pixelGridStep(axis));
}

double snappedToStep(double value, double step) {
    if (!std::isfinite(value) || !(step > 0.0) || !std::isfinite(step)) return value;
    // Whole steps, then through the decimals of the step, so that 0.1 * 3 reads 0.3.
    const double snapped = std::round(value / step) * step;
    const int decimals = step < 1.0 ? static_cast<int>(std::lround(-std::log10(step))) : 0;
    const double scale = std::pow(10.0, decimals);
    return decimals > 0 ? std::round(snapped * scale) / scale : snapped;
}

}  // namespace tavrin
