#include "signal/signal_samples.h"

#include <cmath>

namespace tavrin {

std::optional<std::vector<double>> signalSamples(const BKLSignal& signal) {
    const Array& list = signal.sampledSignalArray().arrayValue();
    if (list.size() != kSignalRecordLength) return std::nullopt;
    std::vector<double> samples(kSignalRecordLength);
    for (std::size_t i = 0; i < kSignalRecordLength; ++i) {
        if (!list[i].isNumber() || !std::isfinite(list[i].doubleValue())) return std::nullopt;
        samples[i] = list[i].doubleValue();
    }
    return samples;
}

}  // namespace tavrin
