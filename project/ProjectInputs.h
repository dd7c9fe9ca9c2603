#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "filter/BKLFilter.h"
#include "signal/BKLSignal.h"

namespace tavrin {

// What a project run takes from a signal record, each value checked: 16384 finite samples in the
// record's voltage unit, a finite positive rate, a finite highest frequency, unit codes 0 or 1.
struct SignalInput {
    std::vector<double> samples;
    double samplingFreq = 0.0;
    double maxFreq = 0.0;
    int freqUnits = 0;
    int voltUnits = 0;
};

// What a project run takes from a filter record: the units index as stored, the rate in that
// unit (finite when the units give it a meaning) and the taps.
struct FilterInput {
    int unitsType = 0;
    double samplingFreq = 1.0;
    std::vector<double> taps;
};

// A whole number read from a record, clamped to the int range.
int saturatedInt(std::int64_t value);

// The run's input from a signal record, read once when a design is loaded; none for no record or
// an unusable one (wrong sample count, kinds or non-finite values, unit codes off their lists).
std::optional<SignalInput> signalInput(const std::optional<BKLSignal>& record);

// The run's input from the signal design file at path, as signalInput gives it for the record
// the file holds, its samples read straight from the file into a double array; none when the
// file is missing or unreadable or its record unusable.
std::optional<SignalInput> readSignalInput(const std::filesystem::path& path);

// The run's input from a filter record; none for no record or an unusable one.
std::optional<FilterInput> filterInput(const std::optional<BKLFilter>& record);

}  // namespace tavrin
