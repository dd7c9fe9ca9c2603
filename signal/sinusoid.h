#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace tavrin {

// The angle-addition tables of one wave of f cycles per sample and phase phi: with n = q * kBlock
// + k, cos(2 pi f n + phi) = cosA[q] cosB[k] - sinA[q] sinB[k] and sin(2 pi f n + phi) =
// sinA[q] cosB[k] + cosA[q] sinB[k], so that a sample costs two products and a sum.
struct WaveTables {
    static constexpr std::size_t kBlock = 128;
    std::array<double, kBlock> cosB, sinB;
    std::vector<double> cosA, sinA;
};

// The tables of a wave over n samples (ceil(n / kBlock) blocks), f and phi finite. Each partial
// angle is reduced to a fraction of a turn first, so that it is exact to the rounding of f * n,
// whatever the size of n or f.
WaveTables waveTables(double f, double phi, std::size_t n);

// out[n] = cos(2 pi f n + phi) for n < out.size(): f in cycles per sample and phi in radians,
// both finite. Takes the cosine and sine of 128 + out.size() / 128 angles rather than one per
// sample.
void cosineWave(double f, double phi, std::span<double> out);

// out[n] = sin(2 pi f n + phi) for n < out.size(), under the same terms as cosineWave.
void sineWave(double f, double phi, std::span<double> out);

}  // namespace tavrin
