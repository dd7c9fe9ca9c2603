#include "signal/signal_samples.h"

#include <cmath>

namespace tavrin {

std::optional<std::vector<double>> signalSamples(const BKLSignal& signal) {
    const Array& list = signal.sampledSignalArray().arrayValue();
    if (list.size() != kSignalRecordLength) return std::nullopt;
    std::vector<double> samples;
    samples.reserve(kSignalRecordLength);
    for (std::size_t i = 0; i < kSignalRecordLength; ++i) {
        // Anything but a number reads as 0, so only a zero needs its kind looked at.
        const double v = list[i].doubleValue();
        if (!std::isfinite(v) || (v == 0.0 && !list[i].isNumber())) return std::nullopt;
        samples.push_back(v);
    }
    return samples;
}

}  // namespace tavrin
