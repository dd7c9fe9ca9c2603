#pragma once

#include <cstddef>

namespace tavrin {

// Where one header and its record lie in a time or spectrum plot array: the header's six read
// entries (fs, f_max, volt unit, frequency unit, largest, smallest) from headerBase, the samples
// or bins from sampleBase. The signal designer's arrays hold one half; the project's hold two.
struct PlotArrayHalf {
    std::size_t headerBase = 0;
    std::size_t sampleBase = 8;
};

// The one half of the signal designer's time and spectrum plot arrays.
inline constexpr PlotArrayHalf kSignalDesignHalf{0, 8};

// Samples in a time record and bins in a spectrum record.
inline constexpr std::size_t kTimeRecordLength = 16384;
inline constexpr std::size_t kSpectrumRecordLength = 8192;

// The unit titles the charts label with, indexed by the unit indices of the header.
inline constexpr const char* kVoltUnitsTitle[] = {"V", "mV"};
inline constexpr const char* kSignalFreqUnitsTitle[] = {"MHz", "KHz"};
inline constexpr const char* kTimeUnitsTitle[] = {"μS", "mS"};

}  // namespace tavrin
