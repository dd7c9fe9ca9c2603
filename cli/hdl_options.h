#pragma once

#include <optional>

#include "cli/json_output.h"
#include "hdl/fixed_point_filter.h"

namespace CLI {
class App;
}  // namespace CLI

namespace tavrin::cli {

// The options of a fixed-point filter in hardware, as export (Verilog, VHDL) and simulate take
// them: --input-width, --output-width, --rounding, --overflow and --output-shift.
class HdlOptions {
public:
    // Adds the options to command; `forExport` says in their help that they apply to the
    // Verilog and VHDL formats only.
    void addTo(CLI::App& command, bool forExport);
    FixedPointFormat format() const;
    // Sets the options back to their defaults.
    void reset();
    // Whether any of them was given.
    bool given() const;

private:
    int inputWidth_ = 16;
    int outputWidth_ = 16;
    int rounding_ = static_cast<int>(Rounding::Convergent);
    int overflow_ = static_cast<int>(Overflow::Saturate);
    int outputShift_ = 0;
    CLI::App* command_ = nullptr;
};

// The report as the commands print it.
Json reportJson(const FixedPointReport& report, int latency);

}  // namespace tavrin::cli
