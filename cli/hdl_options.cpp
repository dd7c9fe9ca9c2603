/*
 * Registers the fixed-point options on a command, turns their parsed values into a
 * FixedPointFormat, and lays a FixedPointReport out as JSON. addTo hands the fields to the option
 * callbacks by reference, so it must run before parsing, and the object must stay at its address
 * until parsing is over. Afterwards format and given ask the same command which options were
 * present, so the command must still exist then.
 */
#include "cli/hdl_options.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "cli/options.h"

namespace tavrin::cli {

namespace {

// Each name must match an option that addTo registers, since CLI11 throws when asked to count an
// option it does not know.
const char* const kOptionNames[] = {"--input-width", "--output-width", "--rounding", "--overflow",
                                    "--output-shift"};

}  // namespace

void HdlOptions::addTo(CLI::App& command, bool forExport) {
    command_ = &command;
    const std::string only = forExport ? " (--format verilog or vhdl)" : "";
    addWholeNumber(command, "input-width", inputWidth_, kLeastInputWidth, kMostInputWidth,
                   "bits of the input samples, two's complement" + only);
    addWholeNumber(command, "output-width", outputWidth_, kLeastOutputWidth, kMostOutputWidth,
                   "bits of the output samples, two's complement" + only);
    // In the order of Rounding and Overflow.
    addChoice(command, "rounding", rounding_, {"truncate", "half-up", "convergent"},
              "how the dropped bits of the accumulator round: truncate (towards minus infinity), "
              "half-up (to nearest, halves up) or convergent (to nearest, halves to even; "
              "default)" + only);
    addChoice(command, "overflow", overflow_, {"saturate", "wrap"},
              "what an output beyond its width becomes: saturate (default) or wrap" + only);
    addWholeNumber(command, "output-shift", outputShift_, 0, 63,
                   "low bits of the accumulator the output drops (its binary point); without it "
                   "the output keeps the accumulator's top bits" + only);
}

void HdlOptions::reset() {
    // A plain assignment would clear the pointer too; given would then answer false and format
    // would ignore --output-shift. The fields are overwritten in place, so the references held by
    // the callbacks stay valid.
    CLI::App* command = command_;
    *this = HdlOptions();
    command_ = command;
}

FixedPointFormat HdlOptions::format() const {
    FixedPointFormat f;
    f.inputWidth = inputWidth_;
    f.outputWidth = outputWidth_;
    // addChoice stored the index of the word, which serves as the enumerator's value: "half-up"
    // arrives as 1.
    f.rounding = static_cast<Rounding>(rounding_);
    f.overflow = static_cast<Overflow>(overflow_);
    // Presence decides, not the value, because 0 is a shift the user may ask for. Without the
    // option the field keeps FixedPointFormat's own default.
    if (command_ && command_->count("--output-shift") > 0) f.outputShift = outputShift_;
    return f;
}

bool HdlOptions::given() const {
    if (!command_) return false;
    for (const char* name : kOptionNames)
        if (command_->count(name) > 0) return true;
    return false;
}

Json reportJson(const FixedPointReport& r, int latency) {
    Json out;
    out["accumulator_width"] = r.accumulatorWidth;
    out["output_shift"] = r.outputShift;
    out["latency"] = latency;
    out["multipliers"] = r.multipliers;
    out["worst_output"] = Json::array({r.worstOutputLow, r.worstOutputHigh});
    out["overflow_possible"] = r.overflowPossible;
    // JSON holds no infinity: an exact output has no noise to measure.
    out["sqnr_db"] = std::isfinite(r.sqnrDb) ? Json(r.sqnrDb) : Json(nullptr);
    return out;
}

}  // namespace tavrin::cli
