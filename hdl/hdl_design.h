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

// One multiplier of the hardware: its coefficient and the delay-line samples that meet it.
struct HdlProduct {
    std::int32_t coefficient = 0;
    std::size_t late = 0;   // x[late], the sample `late` samples old
    std::size_t early = 0;  // x[early], added to it (or subtracted); late for a sample alone
};
// The multipliers, in tap order: one per nonzero pair of taps (and the centre) of a
// linear-phase filter, one per nonzero tap otherwise; a single one by 0 when every tap is 0.
std::vector<HdlProduct> hdlProductList(const FixedPointFilter& filter);
// How many there are.
int hdlProducts(const FixedPointFilter& filter);
// The register stages a sample passes, and so the clocks from presenting it on in_sample to
// seeing its output on out_sample: the delay line, the pre-adders, the multipliers,
// ceil(log2 P) adder levels and the output.
int hdlLatency(const FixedPointFilter& filter);
// The sizes of the adder tree's levels, from the products (level 0) to the single sum.
std::vector<std::size_t> adderLevelSizes(std::size_t products);
// The smallest two's-complement width that holds a coefficient, at least 2 bits.
int coefficientWidth(std::int32_t coefficient);
// Whether the output is no wider than the accumulator, so that the overflow rule acts.
bool outputBounded(const FixedPointFilter& filter);
// What the output stage does with the dropped bits, and with a value past the output width, in
// words: "the 19 low bits dropped, rounding to nearest, halves to even (convergent)",
// "saturating into the output width".
std::string hdlRoundingText(const FixedPointFilter& filter);
std::string hdlOverflowText(const FixedPointFilter& filter);
// The lines of a module's opening comment, without the comment marks: what it is and does, for
// the engineer who puts it in a chip; `language` names the language it is written in.
std::vector<std::string> hdlHeaderLines(const HdlDesign& design, const std::string& language);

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
