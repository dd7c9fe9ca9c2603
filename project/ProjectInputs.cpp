#include "project/ProjectInputs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "filter/filter_keys.h"
#include "filter/filter_taps.h"
#include "platform/KeyedCoder.h"
#include "platform/vector_ops.h"
#include "signal/signal_samples.h"

namespace tavrin {
namespace {

// A unit code read from a record: a missing one reads as 0; any value but 0 and 1 is refused.
std::optional<int> unitCode(const Object& value) {
    const double code = value.doubleValue();
    if (code != 0.0 && code != 1.0) return std::nullopt;
    return static_cast<int>(code);
}

// The run's input from a signal record's parameters and its samples as read.
std::optional<SignalInput> inputOf(const BKLSignal& record,
                                   std::optional<std::vector<double>> samples) {
    const auto freqUnits = unitCode(record.freqUnits());
    const auto voltUnits = unitCode(record.voltUnits());
    const double fs = record.samplingFreq().doubleValue();
    const double maxFreq = record.maxFreq().doubleValue();
    // A rate is a finite positive number: zero, negative or text rates would pass a rate check
    // against each other and turn every rate-derived entry into garbage.
    const bool rated = record.samplingFreq().isNumber() && std::isfinite(fs) && fs > 0.0;
    if (!samples || !freqUnits || !voltUnits || !rated || !holdsFiniteNumber(record.maxFreq()))
        return std::nullopt;
    return SignalInput{std::move(*samples), fs, maxFreq, *freqUnits, *voltUnits};
}

}  // namespace

int saturatedInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::optional<SignalInput> signalInput(const std::optional<BKLSignal>& record) {
    if (!record) return std::nullopt;
    return inputOf(*record, signalSamples(*record));
}

std::optional<SignalInput> readSignalInput(const std::filesystem::path& path) {
    NumberListField list{"sampledSignalArray", {}};
    const auto record = readDesignFile<BKLSignal>(path, list);
    if (!record) return std::nullopt;
    // The samples as signalSamples takes them from a record: exactly 16384, all finite.
    const bool sound = list.numbers.size() == kSignalRecordLength && vec::allFinite(list.numbers);
    return inputOf(*record, sound ? std::optional(std::move(list.numbers)) : std::nullopt);
}

std::optional<FilterInput> filterInput(const std::optional<BKLFilter>& record) {
    if (!record) return std::nullopt;
    auto taps = filterTaps(*record);
    const int units = saturatedInt(record->unitsType().integerValue());
    const double fs = record->dfThetaSamplingFreq().doubleValue();
    const bool hasRate = units == kFilterUnitsKHz || units == kFilterUnitsMHz;
    if (!taps || (hasRate && !std::isfinite(fs))) return std::nullopt;
    return FilterInput{units, fs, std::move(*taps)};
}

}  // namespace tavrin
