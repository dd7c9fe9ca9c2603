#include "signal/sinusoid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "platform/vector_math.h"
#include "signal/lanes.h"

namespace tavrin {

namespace {

constexpr std::size_t kBlock = WaveTables::kBlock;
static_assert(kBlock % lanes::kLanes == 0);
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// x - round(x): the fraction of a turn, in [-1/2, 1/2], exact.
double fractionOfTurn(double x) {
    return x - std::nearbyint(x);
}

// The rotation of one block's start by each tabled step: block[k] = cos(a + b(k)) from cos a,
// sin a and the tables of cos b, sin b (or sin(a + b(k)) for a sine).
inline void rotate(bool sine, double cosA, double sinA, const double* cosB, const double* sinB,
                   std::size_t count, double* block) {
    for (std::size_t k = 0; k < count; ++k) {
        block[k] = sine ? sinA * cosB[k] + cosA * sinB[k] : cosA * cosB[k] - sinA * sinB[k];
    }
}

// rotate for `blocks` whole blocks of kBlock samples, eight at a time.
TAVRIN_SIGNAL_CLONES
void rotateBlocks(bool sine, const double* cosA, const double* sinA, std::size_t blocks,
                  const double* cosB, const double* sinB, double* out) {
    for (std::size_t q = 0; q < blocks; ++q) {
        double* block = out + q * kBlock;
        for (std::size_t k = 0; k < kBlock; k += lanes::kLanes) {
            lanes::Lanes c, s;
            lanes::load(c, cosB + k);
            lanes::load(s, sinB + k);
            lanes::store(block + k, sine ? sinA[q] * c + cosA[q] * s : cosA[q] * c - sinA[q] * s);
        }
    }
}

// The wave by angle addition, from its tables.
void wave(bool sine, double f, double phi, std::span<double> out) {
    const WaveTables t = waveTables(f, phi, out.size());
    const std::size_t whole = out.size() / kBlock;
    rotateBlocks(sine, t.cosA.data(), t.sinA.data(), whole, t.cosB.data(), t.sinB.data(),
                 out.data());
    if (whole < t.cosA.size()) {
        rotate(sine, t.cosA[whole], t.sinA[whole], t.cosB.data(), t.sinB.data(),
               out.size() - whole * kBlock, out.data() + whole * kBlock);
    }
}

}  // namespace

// cos and sin of b(k) = 2 pi f k are tabled once and those of a(q) = 2 pi f q kBlock + phi taken
// once per block, four at a time.
WaveTables waveTables(double f, double phi, std::size_t n) {
    const double perSample = fractionOfTurn(f);
    WaveTables t;
    std::array<double, kBlock> b;
    for (std::size_t k = 0; k < kBlock; ++k) {
        b[k] = kTwoPi * fractionOfTurn(perSample * static_cast<double>(k));
    }
    cosinesAndSines(b, t.cosB, t.sinB);
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    std::vector<double> a(blocks);
    t.cosA.resize(blocks);
    t.sinA.resize(blocks);
    for (std::size_t q = 0; q < blocks; ++q) {
        const double start = static_cast<double>(q * kBlock);
        a[q] = kTwoPi * fractionOfTurn(perSample * start) + phi;
    }
    cosinesAndSines(a, t.cosA, t.sinA);
    return t;
}

void cosineWave(double f, double phi, std::span<double> out) {
    wave(false, f, phi, out);
}

void sineWave(double f, double phi, std::span<double> out) {
    wave(true, f, phi, out);
}

}  // namespace tavrin
