#include "signal/noise.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

#include "signal/lanes.h"
#include "signal/scratch.h"

namespace tavrin {

namespace {

constexpr std::uint32_t kLow31Bits = 0x7FFFFFFFu;

using lanes::kLanes;
using lanes::Lanes;
using Draws = std::uint32_t __attribute__((vector_size(4 * kLanes)));
using Int32s = std::int32_t __attribute__((vector_size(4 * kLanes)));
using Bits = std::uint64_t __attribute__((vector_size(8 * kLanes)));

// atanh(s) / s as a polynomial in s^2, highest power first: the Chebyshev fit of degree 7, to
// 4e-18 for |s| <= 3 - 2 sqrt(2) = 0.1716.
constexpr std::array<double, 8> kAtanhSeries = {
    0.07404855180327638, 0.07656264074182095, 0.09091815840114664, 0.11111098528363024,
    0.1428571438032084,  0.1999999999965117,  0.33333333333333826, 1.0};

// sin(x) / x as a polynomial in x^2, highest power first: the Chebyshev fit of degree 8, to
// 2e-17 for |x| <= pi / 2.
constexpr std::array<double, 9> kSineSeries = {
    2.7215749422983443e-15, -7.643026557971632e-13, 1.605894087848656e-10,
    -2.505210689056952e-08, 2.7557319211229606e-06, -0.00019841269841208676,
    0.008333333333333186,   -0.16666666666666666,   1.0};

// y = x, lane by lane, through an eight-lane conversion of x and lanes left undefined: GCC 12 makes
// a four-lane one into two conversions of halves, a shuffle and an insert.
inline void toDoubles(const Int32s& x, Lanes& y) {
    using Int32Octet = std::int32_t __attribute__((vector_size(8 * kLanes)));
    using DoubleOctet = double __attribute__((vector_size(16 * kLanes)));
    const Int32Octet wide = __builtin_shufflevector(x, x, 0, 1, 2, 3, -1, -1, -1, -1);
    const DoubleOctet converted = __builtin_convertvector(wide, DoubleOctet);
    y = __builtin_shufflevector(converted, converted, 0, 1, 2, 3);
}

// ln 2 split so that (a whole number below 2^21) * kLn2Hi is exact.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;

// y = P(x2), P the polynomial with the given coefficients, highest power first, by Estrin's scheme:
// pairs of terms first, then pairs of pairs, so that the chain of dependent steps is log2(N) long
// rather than N, and more samples are in flight at once.
template <std::size_t N>
inline void series(const std::array<double, N>& coefficients, const Lanes& x2, Lanes& y) {
    constexpr std::size_t kPairs = (N + 1) / 2;
    std::array<Lanes, kPairs> part;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kPairs; ++i) {
        const double low = coefficients[N - 1 - 2 * i];
        part[i] = 2 * i + 1 < N ? coefficients[N - 2 - 2 * i] * x2 + low : Lanes{} + low;
    }
    Lanes power = x2 * x2;
#pragma GCC unroll 4
    for (std::size_t count = kPairs; count > 1; count = (count + 1) / 2) {
#pragma GCC unroll 8
        for (std::size_t i = 0; i < count / 2; ++i) part[i] = part[2 * i + 1] * power + part[2 * i];
        if (count % 2 == 1) part[count / 2] = part[count - 1];
        power *= power;
    }
    y = part[0];
}

// out[i] = base[i] + sigma * R(u1[i]) * cos(2 pi u2[i]) + mu for i < count (a multiple of
// kLanes), each sum held at +-DBL_MAX, with u = r * 2^-31 of the low 31 bits of each draw r; no
// base means zeros. base[i] is read before out[i] is written, so base may be out itself. Only a
// record that may overflow (see mayOverflow) needs its noise held at +-DBL_MAX sample by sample.
//
// R(u) = sqrt(2 ln(1 / (1 - u))): with m = 2^31 - r = 2^e f, f in [sqrt(1/2), sqrt(2)),
// ln(1 / (1 - u)) = (31 - e) ln 2 - 2 atanh((f - 1) / (f + 1)). r = 0 gives f = 1 and exactly 0,
// and a small r keeps its full relative accuracy.
// cos(2 pi u) = sin(pi/2 (1 - 4|w|)) with w = u - round(u) in [-1/2, 1/2], formed exactly from r.
TAVRIN_SIGNAL_CLONES
void boxMuller(const std::uint32_t* u1, const std::uint32_t* u2, std::size_t count, double sigma,
               double mu, bool overflows, const double* base, double* out) {
    constexpr std::uint64_t kMantissaBits = 0x000FFFFFFFFFFFFFull;
    constexpr std::uint64_t kOneBits = 0x3FF0000000000000ull;
    constexpr std::uint64_t kExponentOne = std::uint64_t{1} << 52;
    constexpr std::uint64_t kTwoTo52Bits = 0x4330000000000000ull;
    constexpr double kRadiansPerStep = std::numbers::pi / 2.0 / 536870912.0;
    for (std::size_t i = 0; i < count; i += kLanes) {
        Draws r1, r2;
        std::memcpy(&r1, u1 + i, sizeof r1);
        std::memcpy(&r2, u2 + i, sizeof r2);
        r1 &= kLow31Bits;
        r2 &= kLow31Bits;

        // Every conversion below is from 32-bit integers, or by hand through the bits of 2^52:
        // AVX2 converts no 64-bit integer or unsigned one to a double.
        Lanes draw;
        toDoubles((Int32s)r1, draw);
        const Lanes m = 2147483648.0 - draw;
        // Casts between vectors of one size reinterpret their bits.
        const Bits bits = (Bits)m;
        const Bits fBits = (bits & kMantissaBits) | kOneBits;
        const Bits high = (Bits)((Lanes)fBits > std::numbers::sqrt2);
        const Lanes f = (Lanes)(fBits - (high & kExponentOne));
        // 31 - e, 0 .. 31, from the biased exponent of m; one less for a halved mantissa.
        const Bits octaveBits = (1054 - (bits >> 52) + high) | kTwoTo52Bits;
        const Lanes octaves = (Lanes)octaveBits - 4503599627370496.0;
        const Lanes s = (f - 1.0) / (f + 1.0);
        Lanes atanhOverS;
        series(kAtanhSeries, s * s, atanhOverS);
        const Lanes lnF = 2.0 * s * atanhOverS;
        const Lanes twiceLn = 2.0 * (octaves * kLn2Hi - (lnF - octaves * kLn2Lo));
        Lanes radius;
        lanes::squareRoot(twiceLn, radius);

        // w = r - 2^31 round(r / 2^31), within [-2^30, 2^30): no 32-bit sum here overflows.
        Int32s w = (Int32s)r2;
        w += (w >= (1 << 30)) & std::numeric_limits<std::int32_t>::min();
        const Int32s steps = (1 << 29) - (w < 0 ? -w : w);
        Lanes x;
        toDoubles(steps, x);
        x *= kRadiansPerStep;
        Lanes sinOverX;
        series(kSineSeries, x * x, sinOverX);
        const Lanes cosine = x * sinOverX;

        Lanes scaled = sigma * radius;
        if (overflows) lanes::saturate(scaled);
        Lanes sample = scaled * cosine + mu;
        if (overflows) lanes::saturate(sample);
        if (base) {
            Lanes signal;
            lanes::load(signal, base + i);
            sample += signal;
            lanes::saturate(sample);
        }
        lanes::store(out + i, sample);
    }
}

// The SplitMix64 output function (a bijection of 64-bit values that mixes every bit into all).
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Eight generators side by side, one a lane.
constexpr std::size_t kStreams = 8;
using StreamWords = std::uint32_t __attribute__((vector_size(4 * kStreams)));

// The states of kStreams xoshiro128++ generators: word j of lane l is state[j][l].
using StreamStates = std::array<StreamWords, 4>;

// x rotated left by k bits, lane by lane.
inline void rotateLeft(StreamWords& x, int k) {
    x = (x << k) | (x >> (32 - k));
}

// out[i] = the high 31 bits of the next output of generator i % kStreams, for i < count: the
// xoshiro128++ generator (period 2^128 - 1, no weak bits; shifts, rotations and sums of 32-bit
// words only, which every vector unit has), advanced in place.
TAVRIN_SIGNAL_CLONES
void xoshiroDraws(StreamStates& state, std::uint32_t* out, std::size_t count) {
    // The state in registers: out could alias it.
    auto [s0, s1, s2, s3] = state;
    for (std::size_t i = 0; i < count; i += kStreams) {
        StreamWords result = s0 + s3;
        rotateLeft(result, 7);
        result = (result + s0) >> 1;
        const StreamWords t = s1 << 9;
        s2 ^= s0;
        s3 ^= s1;
        s1 ^= s2;
        s0 ^= s3;
        s2 ^= t;
        rotateLeft(s3, 11);
        std::memcpy(out + i, &result, sizeof result);
    }
    state = {s0, s1, s2, s3};
}

// Generators started from the SplitMix64 stream of seed, each from its own 128 bits of it.
StreamStates seededStreams(std::uint64_t seed) {
    constexpr std::uint64_t kGamma = 0x9E3779B97F4A7C15ull;
    StreamStates state;
    for (std::size_t l = 0; l < kStreams; ++l) {
        for (std::size_t j = 0; j < 4; j += 2) {
            const std::uint64_t z = mix(seed += kGamma);
            state[j][l] = static_cast<std::uint32_t>(z);
            state[j + 1][l] = static_cast<std::uint32_t>(z >> 32);
        }
    }
    return state;
}

// 64 bits from the system's entropy source.
std::uint64_t entropySeed() {
    std::uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
    std::random_device entropy;
    return (std::uint64_t{entropy()} << 32) | entropy();
}

}  // namespace

void entropyDraws(std::span<std::uint32_t> out) {
    StreamStates state = seededStreams(entropySeed());
    const std::size_t whole = out.size() / kStreams * kStreams;
    xoshiroDraws(state, out.data(), whole);
    std::array<std::uint32_t, kStreams> tail;
    xoshiroDraws(state, tail.data(), kStreams);
    std::copy_n(tail.begin(), out.size() - whole, out.begin() + static_cast<std::ptrdiff_t>(whole));
}

namespace {

// Whether sigma R + |mu| may overflow, R <= sqrt(62 ln 2) = 6.56 the largest radius: below 1e300
// neither the radius scaled nor the noise sample can.
bool mayOverflow(double sigma, double mu) {
    return !(sigma < 1e300 && std::fabs(mu) < 1e300);
}

// base[i] + a fresh noise record, or the noise alone without a base; see boxMuller.
void noiseRecord(double sigma, double mu, const double* base, std::span<double> out,
                 const UniformDraws& draws) {
    const std::size_t n = out.size();
    const std::size_t whole = n / kLanes * kLanes;
    const std::size_t padded = whole == n ? n : whole + kLanes;
    // u1 for every sample first, then u2, each drawn afresh; the tail is padded to whole lanes.
    // Only the padding is cleared: every other place is drawn.
    const std::span<std::uint32_t> u =
        scratchArray<struct UniformScratch, std::uint32_t>(2 * padded);
    std::fill(u.begin() + n, u.begin() + padded, 0u);
    std::fill(u.begin() + padded + n, u.end(), 0u);
    draws(u.first(n));
    draws(u.subspan(padded, n));
    const bool overflows = mayOverflow(sigma, mu);
    boxMuller(u.data(), u.data() + padded, whole, sigma, mu, overflows, base, out.data());
    if (whole < n) {
        std::array<double, kLanes> tail{};
        if (base) std::copy(base + whole, base + n, tail.begin());
        boxMuller(u.data() + whole, u.data() + padded + whole, kLanes, sigma, mu, overflows,
                  base ? tail.data() : nullptr, tail.data());
        std::copy_n(tail.begin(), n - whole, out.begin() + static_cast<std::ptrdiff_t>(whole));
    }
}

}  // namespace

void gaussianSig(double sigma, double mu, std::span<double> out, const UniformDraws& draws) {
    noiseRecord(sigma, mu, nullptr, out, draws);
}

void addGaussianNoiseSig(std::span<const double> signal, double sigma, double mu,
                         std::span<double> out, const UniformDraws& draws) {
    noiseRecord(sigma, mu, signal.data(), out, draws);
}

}  // namespace tavrin
