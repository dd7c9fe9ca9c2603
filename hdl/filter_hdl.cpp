/*
 * Checks a filter record and a number format step by step, then builds the fixed-point filter, its
 * report and the HDL design with stimuli. The first failed check ends the work with a refusal and
 * no design.
 */
#include "hdl/filter_hdl.h"

#include <cstdlib>

#include "filter/coefficient_lists.h"
#include "filter/filter_keys.h"

namespace tavrin {

namespace {

// The largest magnitude a coefficient of 20 bits holds.
constexpr std::int64_t kLargestTap = (std::int64_t{1} << 19) - 1;

FilterHdl refused(std::string why) {
    FilterHdl out;
    out.refusal = std::move(why);
    return out;
}

}  // namespace

FilterHdl filterHdl(const BKLFilter& filter, const std::string& designName,
                    const FixedPointFormat& format) {
    if (!hasRestorableParameters(filter))
        return refused("the filter design's parameters are missing or not finite numbers");
    if (filter.filterWidth().integerValue() == kWidthDouble)
        return refused("a Double design has no integer coefficients: choose a fixed-point width");
    const auto integers = wholeCoefficients(filter.integerCoefficients());
    const auto doubles = realCoefficients(filter.filterCoefficients());
    if (!integers || !doubles || doubles->size() != integers->size())
        return refused("the filter design holds no integer coefficients");
    std::vector<std::int32_t> taps;
    for (const std::int64_t v : *integers) {
        // The limit is the same on both sides: -524287 passes and -524288 is refused.
        if (std::llabs(v) > kLargestTap) return refused("a coefficient is wider than 20 bits");
        taps.push_back(static_cast<std::int32_t>(v));
    }
    // Checked before the filter is built, because the widths and the shift are used as shift
    // counts there.
    if (const std::string why = checkFixedPointFormat(format); !why.empty()) return refused(why);
    FixedPointFilter fixed = makeFixedPointFilter(taps, format);
    // Can only be tested now, since the accumulator width follows from the taps and the input
    // width.
    if (fixed.outputShift >= fixed.accumulatorWidth)
        return refused("the output shift must be below the accumulator width (" +
                       std::to_string(fixed.accumulatorWidth) + " bits)");
    FilterHdl out;
    // The report comes first, as fixed is moved into the design next.
    out.report = fixedPointReport(fixed, *doubles);
    HdlDesign design{hdlIdentifier(designName), std::move(fixed), {}};
    design.stimuli = hdlStimuli(design.filter);
    out.design = std::move(design);
    return out;
}

}  // namespace tavrin
