/*
 * Compares convolutionSysOut and interpolateFilterDecimate with a plain version that inserts
 * zeros, filters and decimates in separate steps. The plain helpers build the expected samples,
 * and sameSamples allows for rounding only. Further tests require that the output may share the
 * input's buffer and that samples past the filtered range are exact zeros.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "project/multirate_chain.h"
#include "project/system_routines.h"

using namespace tavrin;

namespace {

// The chain written plainly from its definition, as the reference for the fast paths.
std::vector<double> plainInterpolate(const std::vector<double>& x, std::size_t L) {
    std::vector<double> w(L * x.size(), 0.0);
    for (std::size_t i = 0; i < w.size(); ++i)
        if (i % L == 0) w[i] = x[i / L];
    return w;
}

std::vector<double> plainConvolve(const std::vector<double>& x, const std::vector<double>& h) {
    const std::size_t n = x.size(), N = h.size();
    // 1 tap rounds up to 4, 25 to 28 and 255 to 256, while 4 stays. That many samples at the end
    // are left at zero, so 300 samples with 255 taps give only 44 filtered ones.
    const std::size_t roundedN = (N % 4 == 0) ? N : N + 4 - N % 4;
    std::vector<double> out(n, 0.0);
    for (std::size_t k = 0; k + roundedN < n; ++k)
        for (std::size_t j = 0; j < N; ++j) out[k] += h[j] * x[k + N - 1 - j];
    return out;
}

std::vector<double> plainDecimate(const std::vector<double>& x, std::size_t M) {
    // The length stays that of the input, so everything after the kept samples is zero and gets
    // compared too.
    std::vector<double> out(x.size(), 0.0);
    for (std::size_t j = 0; j * M < x.size(); ++j) out[j] = x[j * M];
    return out;
}

// Values stay within -1 and 1, and sameSamples relies on this when it takes max|x| as 1.
std::vector<double> randomSamples(std::size_t n, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& s : v) s = uniform(engine);
    return v;
}

// Sample-by-sample comparison within the rounding of a sum of |h| * max|x| sized terms.
::testing::AssertionResult sameSamples(const std::vector<double>& fast,
                                       const std::vector<double>& reference,
                                       const std::vector<double>& h) {
    double scale = 0.0;
    for (double t : h) scale += std::abs(t);
    // No output can exceed the sum of |h|, so the tolerance is relative to the largest possible
    // result and grows with the number of taps.
    const double tolerance = 1e-13 * scale;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        if (std::abs(fast[k] - reference[k]) > tolerance)
            return ::testing::AssertionFailure()
                   << "sample " << k << ": " << fast[k] << " against " << reference[k];
    }
    return ::testing::AssertionSuccess();
}

// Covers a single tap, an exact multiple of 4, and two counts that get rounded up.
const std::size_t kTapCounts[] = {1, 4, 25, 255};

}  // namespace

TEST(ConvolutionSysOut, EqualsThePlainConvolution) {
    const std::vector<double> x = randomSamples(16384, 1);
    for (std::size_t N : kTapCounts) {
        const std::vector<double> h = randomSamples(N, 100 + static_cast<unsigned>(N));
        std::vector<double> out(x.size());
        convolutionSysOut(x, h, out);
        EXPECT_TRUE(sameSamples(out, plainConvolve(x, h), h)) << N << " taps";
    }
}

// With 300 samples and up to 255 taps the zeroed end is a large part of the record, so mistakes at
// the boundary show.
TEST(InterpolateFilterDecimate, EqualsTheDirectChainForEveryFactorPair) {
    const std::vector<double> x = randomSamples(300, 2);
    for (std::size_t N : kTapCounts) {
        const std::vector<double> h = randomSamples(N, 200 + static_cast<unsigned>(N));
        for (std::size_t L = 1; L <= 12; ++L) {
            // Filtering doesn't depend on M, so one slow reference per L serves all twelve
            // decimations.
            const std::vector<double> filtered = plainConvolve(plainInterpolate(x, L), h);
            for (std::size_t M = 1; M <= 12; ++M) {
                const std::vector<double> reference = plainDecimate(filtered, M);
                // The fill of 99 exposes samples the function leaves unwritten, since the
                // reference has zeros there. The output is L times as long as x in this test.
                std::vector<double> out(reference.size(), 99.0);
                interpolateFilterDecimate(x, L, M, h, out);
                ASSERT_TRUE(sameSamples(out, reference, h)) << N << " taps, L=" << L << " M=" << M;
            }
        }
    }
}

TEST(InterpolateFilterDecimate, EqualsTheDirectChainOnFullRecordsForEveryFactorPair) {
    // The run keeps the first 16384 of the L * 16384 decimated samples: records this long take
    // the transforms wherever those cost less than the direct sums.
    const std::size_t n = 16384;
    const std::vector<double> x = randomSamples(n, 3);
    const std::vector<double> h = randomSamples(255, 4);
    for (std::size_t L = 1; L <= 12; ++L) {
        const std::vector<double> filtered = plainConvolve(plainInterpolate(x, L), h);
        for (std::size_t M = 1; M <= 12; ++M) {
            std::vector<double> reference = plainDecimate(filtered, M);
            reference.resize(n);
            std::vector<double> out(n, 99.0);
            interpolateFilterDecimate(x, L, M, h, out);
            ASSERT_TRUE(sameSamples(out, reference, h)) << "L=" << L << " M=" << M;
        }
    }
}

TEST(InterpolateFilterDecimate, DecimatingByTwoLeavesTheSecondHalfZero) {
    // 16384 - 256 filtered samples, every second one kept: samples 0 .. 8063 carry the signal.
    const std::vector<double> x = randomSamples(16384, 5);
    const std::vector<double> h = randomSamples(255, 6);
    std::vector<double> out(x.size(), 99.0);
    interpolateFilterDecimate(x, 1, 2, h, out);
    // Output 8063 comes from filtered sample 16126, and the last filtered one is 16127.
    EXPECT_NE(out[8063], 0.0);
    EXPECT_TRUE(std::all_of(out.begin() + 8064, out.end(), [](double v) { return v == 0.0; }));
}

// With L = 3 and M = 1, output k is built from inputs near k / 3. Writing results straight back
// would overwrite inputs that later outputs still need, so the result must not depend on where it
// is stored.
TEST(InterpolateFilterDecimate, InPlaceEqualsSeparateOutput) {
    std::vector<double> x = randomSamples(1000, 7);
    const std::vector<double> h = randomSamples(25, 8);
    for (std::size_t L : {1u, 3u}) {
        for (std::size_t M : {1u, 4u}) {
            std::vector<double> separate(x.size());
            interpolateFilterDecimate(x, L, M, h, separate);
            std::vector<double> inPlace = x;
            interpolateFilterDecimate(inPlace, L, M, h, inPlace);
            // Exact equality is required, so both calls have to do the same arithmetic in the same
            // order.
            EXPECT_EQ(inPlace, separate) << "L=" << L << " M=" << M;
        }
    }
}

TEST(InterpolateFilterDecimate, FullRecordsInPlaceEqualSeparateWithAnExactZeroTail) {
    // Long records with many taps, filtered by blocks of transforms: one stream and one phase,
    // several phases of one stream (whose outputs run ahead of the samples read), several
    // streams.
    const std::vector<double> x = randomSamples(16384, 9);
    const std::vector<double> h = randomSamples(255, 10);
    struct Pair {
        std::size_t L, M;
    };
    for (const Pair p : {Pair{1, 1}, Pair{2, 2}, Pair{2, 1}, Pair{3, 1}, Pair{1, 2}, Pair{3, 2}}) {
        std::vector<double> separate(x.size(), 99.0);
        interpolateFilterDecimate(x, p.L, p.M, h, separate);
        std::vector<double> inPlace = x;
        interpolateFilterDecimate(inPlace, p.L, p.M, h, inPlace);
        EXPECT_EQ(inPlace, separate) << "L=" << p.L << " M=" << p.M;
        // Of the L * 16384 - 256 filtered samples every M-th one is kept; the rest are zeros.
        const std::size_t kept = std::min<std::size_t>(16384, (p.L * 16384 - 256 + p.M - 1) / p.M);
        EXPECT_NE(separate[kept - 1], 0.0) << "L=" << p.L << " M=" << p.M;
        // Transforms usually leave tiny rounding residues where the true value is zero, so an
        // exact comparison shows that the tail is set to zero and not merely computed.
        EXPECT_TRUE(std::all_of(separate.begin() + static_cast<std::ptrdiff_t>(kept),
                                separate.end(), [](double v) { return v == 0.0; }))
            << "L=" << p.L << " M=" << p.M;
    }
}
