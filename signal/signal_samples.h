#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "signal/BKLSignal.h"

namespace tavrin {

// Samples in every saved signal design.
inline constexpr std::size_t kSignalRecordLength = 16384;

// The samples x[0] .. x[16383] of a signal record, in its voltage unit: its sampledSignalArray when
// that holds exactly 16384 numbers, all finite; nullopt for any other list (a record read from a
// file is outside input).
std::optional<std::vector<double>> signalSamples(const BKLSignal& signal);

}  // namespace tavrin
