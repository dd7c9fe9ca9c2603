#include "signal/sinusoid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace tavrin {

namespace {

constexpr std::size_t kBlock = 128;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// x - round(x): the fraction of a turn, in [-1/2, 1/2], exact.
double fractionOfTurn(double x) {
    return x - std::nearbyint(x);
}

// The wave by angle addition: n = q * kBlock + k, so the angle is a(q) + b(k), with cos and sin of
// b(k) = 2 pi f k tabled once and those of a(q) = 2 pi f q kBlock + phi taken once per block. Each
// partial angle is reduced to a fraction of a turn first, so that it is exact to the rounding of
// f * n, whatever the size of n or f.
template <bool Sine>
void wave(double f, double phi, std::span<double> out) {
    const double perSample = fractionOfTurn(f);
    std::array<double, kBlock> cosB, sinB;
    for (std::size_t k = 0; k < kBlock; ++k) {
        const double b = kTwoPi * fractionOfTurn(perSample * static_cast<double>(k));
        cosB[k] = std::cos(b);
        sinB[k] = std::sin(b);
    }
    for (std::size_t start = 0; start < out.size(); start += kBlock) {
        const double a = kTwoPi * fractionOfTurn(perSample * static_cast<double>(start)) + phi;
        const double cosA = std::cos(a);
        const double sinA = std::sin(a);
        const std::size_t count = std::min(kBlock, out.size() - start);
        double* block = out.data() + start;
        for (std::size_t k = 0; k < count; ++k) {
            block[k] = Sine ? sinA * cosB[k] + cosA * sinB[k] : cosA * cosB[k] - sinA * sinB[k];
        }
    }
}

}  // namespace

void cosineWave(double f, double phi, std::span<double> out) {
    wave<false>(f, phi, out);
}

void sineWave(double f, double phi, std::span<double> out) {
    wave<true>(f, phi, out);
}

}  // namespace tavrin
