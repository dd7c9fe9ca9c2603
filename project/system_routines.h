#pragma once

#include <cstddef>
#include <span>

#include "signal/spectrum.h"

// The vector routines a project run applies to its signals. Each reads its inputs before it writes,
// so an output may be the same array as an input.
namespace tavrin {

// out[i] = a1 * x1[i] + a2 * x2[i] for i < out.size(), with the multiplier of a sign code
// 0 -> +1, 1 -> -1, any other code -> 0. x1 and x2 hold at least out.size() samples.
void sumTwoSignals(std::span<const double> x1, std::span<const double> x2, int signCode1,
                   int signCode2, std::span<double> out);

// FIR filtering with the start-up removed: with n = out.size(), N = h.size() and N' = N rounded up
// to a multiple of 4, out[k] = sum_j h[j] * x[k + N - 1 - j] for k < n - N', and 0 for the last N'
// samples (every sample 0 when N' >= n or N = 0). x holds n samples.
void convolutionSysOut(std::span<const double> x, std::span<const double> h, std::span<double> out);

// Zero insertion without gain: out[i] = x[i / L] when L divides i, else 0, for i < out.size().
// L >= 1; x holds at least ceil(out.size() / L) samples.
void interpolateSignal(std::span<const double> x, std::size_t L, std::span<double> out);

// Decimation over n = x.size() positions: out[j] = x[j * M] while j * M < n, and 0 for the
// remaining j < n. M >= 1; out holds n samples.
void decimateSignal(std::span<const double> x, std::size_t M, std::span<double> out);

// Output rescale to millivolts: when unitsIn is 0 (V) and the largest (signed) sample of x is below
// 1.0, out = 1000 * x and unitsOut = 1 (mV); otherwise out = x and unitsOut = unitsIn.
// x and out hold the same number of samples.
void rescale(std::span<const double> x, int unitsIn, int& unitsOut, std::span<double> out);

// Largest and smallest sample of x (x not empty): the signal designer's measurement.
inline void measureSigAmplitude(std::span<const double> x, double& largest, double& smallest) {
    measureSignal(x, largest, smallest);
}

// Scaled magnitude spectrum |X[k]| / 16384 of x zero padded to 16384 points, with its largest and
// smallest value: the signal designer's spectrum. 1 <= x.size() <= 16384, out.size() == x.size().
inline void magnitudeSpectrum(std::span<const double> x, double& largest, double& smallest,
                              std::span<double> out) {
    magSpectrum(x, largest, smallest, out);
}

}  // namespace tavrin
