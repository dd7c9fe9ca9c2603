#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The coefficient half of a design run: ideal response, window, band shaping and quantisation,
// shared by the designer model and the design to requirements.
namespace tavrin {

struct DesignedCoefficients {
    std::vector<double> c;               // double-precision coefficients
    std::vector<double> precision;       // quantised coefficients scaled back (c for Double)
    std::vector<std::int32_t> integers;  // fixed-point integers (all 0 for Double)
    double dynamicRange = 0.0;           // |max c / min c|, a ratio
    double dynamicRangeError = 0.0;      // percent
};

// The N = taps coefficients of a validated request: filter type 0..2, width index 0..13, window
// index 0..10 with its parameter (beta or upsilon), the low-pass prototype's normalised cutoff
// (1.0 = fs/2; for high pass 1 - the user's cutoff) and the normalised centre (band pass).
// taps odd, 25..255. Reuses out's buffers.
void designCoefficients(int filterType, int widthIndex, int windowIndex, double parameter,
                        double prototypeCutoff, double centre, std::size_t taps,
                        DesignedCoefficients& out);

}  // namespace tavrin
