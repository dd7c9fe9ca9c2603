#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gui/plot/ChartGeometry.h"

namespace tavrin {

// The three lines of a signal function's formula: the top line (the sums' upper limit M), the
// formula and the bottom line (their lower limit m=1), with the blanks that place the limits
// over and under the sum sign. Function indices 0 .. 10; any other has none.
std::optional<std::array<std::string, 3>> functionDefinition(int functionIndex);

// The formula view's texts for a function index: line j with its lower-left corner at
// (20, 55 - 25 j), in 20-point Palatino; none for an index outside 0 .. 10.
std::vector<ChartLabel> funcSignalLines(int functionIndex);

}  // namespace tavrin
