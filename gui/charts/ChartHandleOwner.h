#pragma once

#include <cstddef>
#include <vector>

#include "gui/plot/chart_handles.h"

namespace tavrin {

// The window behind a chart whose design can be shaped on it: it names the values that can be
// dragged and takes them back as they move. Values are in the chart's own units.
class ChartHandleOwner {
public:
    virtual ~ChartHandleOwner() = default;
    // The handles the chart offers now; none while it shows nothing that can be dragged.
    virtual std::vector<ChartHandle> chartHandles() const = 0;
    // A gesture on handle `index` of chartHandles() begins, moves it towards `value` (the owner
    // keeps it inside its valid range, on the grid of `step` the chart resolves, and
    // redesigns), and ends. merge: the gesture is one press of a key and joins the step before
    // when that one moved the same handle.
    virtual void beginHandleDrag(std::size_t index) = 0;
    virtual void moveHandle(std::size_t index, double value, double step) = 0;
    virtual void endHandleDrag(std::size_t index, bool merge) = 0;
    // Alt+wheel over the chart: notches up (positive) or down.
    virtual void stepLength(int notches) = 0;
};

}  // namespace tavrin
