#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hdl/fixed_point_filter.h"

namespace tavrin {

// One stimulus of a testbench and the outputs the bit-true model gives for it.
struct HdlStimulus {
    std::string name;  // "impulse", "step", "random", "chirp": the files stimulus_<name>.hex
                       // and expected_<name>.hex
    std::vector<std::int64_t> samples;   // within the input width
    std::vector<std::int64_t> expected;  // one output per sample, within the output width
};

// What the HDL generators describe: a filter under its HDL name, and the stimuli of its
// testbench.
//
// The hardware, the same in both languages: ports clk, rst (synchronous, active high),
// in_valid, in_sample (signed, input width), out_valid, out_sample (signed, output width). On a
// clock with in_valid high the delay line takes in_sample; then, one register stage each, the
// pre-adders (x[k] + x[N-1-k] for symmetric taps, x[k] - x[N-1-k] for antisymmetric ones, the
// centre sample alone, or every sample alone without symmetry), the multipliers by the nonzero
// taps, an adder tree of ceil(log2 P) registered levels for P products, and the output register
// with the shift, rounding and overflow rule. A valid bit travels beside the data, so one
// sample a clock is accepted and bubbles pass through.
struct HdlDesign {
    std::string name;  // an identifier of both languages: lower case, "fir_" first
    FixedPointFilter filter;
    std::vector<HdlStimulus> stimuli;
};

// The products of the hardware: one per pair of taps (and the centre) of a linear-phase
// filter, one per tap otherwise; taps of 0 need none. At least 1.
int hdlProducts(const FixedPointFilter& filter);
// Clocks from the edge that takes a sample to the edge that raises out_valid with its output:
// the delay line, the pre-adders, the multipliers, ceil(log2 P) adder levels and the output.
int hdlLatency(const FixedPointFilter& filter);

// The HDL name of a design name: "fir_" and the name in lower case, every character outside
// a-z and 0-9 an underscore, runs of underscores as one, none at the end.
std::string hdlIdentifier(const std::string& designName);

// The stimuli of a testbench for the filter: an impulse and a step at full scale, full-scale
// random samples and a chirp from near 0 to near fs/2 at 0.9 of full scale, each with the
// model's outputs.
std::vector<HdlStimulus> hdlStimuli(const FixedPointFilter& filter);

// A sample as the stimulus and expected files hold it: two's complement in ceil(width / 4)
// lower-case hex digits.
std::string hexSample(std::int64_t value, int width);

// The sources the generators write.
struct HdlSources {
    std::string module;     // the synthesizable module (entity and architecture)
    std::string testbench;  // the self-checking testbench
    std::string moduleFile;
    std::string testbenchFile;
};
// Verilog 2001: "<name>.v" and "<name>_tb.v".
HdlSources verilogSources(const HdlDesign& design);
// VHDL 2008: "<name>.vhd" and "<name>_tb.vhd".
HdlSources vhdlSources(const HdlDesign& design);

}  // namespace tavrin
