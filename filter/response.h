#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Frequency response of FIR coefficients, phase unwrapping, the 3 dB measurement and the symmetry
// test of a design.
namespace tavrin {

// Points of the zero-padded transform, and the bins 0..2047 a design uses of it.
inline constexpr std::size_t kResponsePoints = 4096;
inline constexpr std::size_t kResponseBins = 2048;

// Bins 0..L-1 of the 4096-point response of h (h.size() <= 4096): magnitudeDb[k] =
// 20 log10 |X[k]| (0 dB = gain 1), L = magnitudeDb.size() <= 4096; phase[k] = atan(im / re) in
// radians, within (-pi/2, pi/2), when phase is not empty (phase.size() = L). A bin whose real and
// imaginary parts are both within 1e-10 of 0 takes the values of the bin before it, bin 0 those
// of bin 1 as they are (of the first bin of non-zero modulus where bin 1's is zero), so no zero
// modulus reaches the logarithm. h must not be all zero.
void fftFilter(std::span<const double> h, std::span<double> magnitudeDb, std::span<double> phase);

struct PhaseExtremes {
    double largest;
    double smallest;
};

// Unwraps the arctangent phase of fftFilter (steps of pi) using the magnitudes in dB of the same
// coefficients to find the response's zeros; all spans of the same length L >= 1; answers the
// largest and smallest unwrapped phase (radians).
PhaseExtremes unwrapPhase(std::span<const double> wrapped, std::span<const double> magnitudeDb,
                          std::span<double> unwrapped);

struct ThreeDbPoints {
    double lower = -1.0;      // lower 3 dB frequency, normalised (1.0 = fs/2)
    double upper = -1.0;      // upper 3 dB frequency, normalised; -1 where it does not apply
    double bandwidth = -1.0;  // 3 dB bandwidth, normalised
    double ripple = -1.0;     // passband ripple, dB
    double largest = 0.0;     // largest magnitude, dB
    double smallest = 0.0;    // smallest magnitude, dB
    bool valid = false;       // false: no -3 dB crossing, the four results above stay -1
};

// 3 dB points and passband ripple of the magnitudes in dB (L >= 2 bins from 0 to fs/2) of a filter
// of type 0 low pass, 1 band pass about the normalised centre, 2 high pass.
ThreeDbPoints calcFilt3dB(int filterType, std::span<const double> magnitudeDb, double centre);

// Symmetry code of N = c.size() = integers.size() coefficients: 2 symmetric, 1 antisymmetric,
// 0 neither. Width index 0 compares the doubles c within 1e-10, any other the integers exactly.
int verifySymmetry(int widthIndex, std::span<const double> c,
                   std::span<const std::int32_t> integers);

}  // namespace tavrin
