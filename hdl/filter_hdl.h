#pragma once

#include <optional>
#include <string>

#include "filter/BKLFilter.h"
#include "hdl/fixed_point_filter.h"
#include "hdl/hdl_design.h"

namespace tavrin {

// A filter design taken to hardware: its HDL description and what the widths do, or why it
// cannot be.
struct FilterHdl {
    std::optional<HdlDesign> design;
    FixedPointReport report;
    std::string refusal;  // empty when design holds one
};

// The filter record saved under designName with the widths and rules of format, its testbench
// stimuli and expected outputs included. Refused: a Double design ("choose a fixed-point
// width"), a record without whole integer coefficients of 20 bits at most or double ones of the
// same length, a format outside its ranges, an output shift not below the accumulator width.
FilterHdl filterHdl(const BKLFilter& filter, const std::string& designName,
                    const FixedPointFormat& format);

}  // namespace tavrin
