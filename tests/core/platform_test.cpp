/*
 * Checks the numeric and value layer under the filter code: Fourier transforms, array helpers, the
 * tagged value type and the notification centre. The transform tests compare results with closed
 * forms, with sums worked out directly from the definition, or with a second route through the
 * same engine. Fft::ofSize and InverseRealFft::ofSize hand out objects with buffers of their own,
 * so callers fill the input span first, then transform, then read the returned span. Two of the
 * tests aim at that shared state: input left over from an earlier call, and threads using the same
 * sizes at once. The remaining tests pin edge cases such as NaN, saturation, empty arrays and
 * absent fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <thread>
#include <vector>

#include "platform/Fft.h"
#include "platform/InverseRealFft.h"
#include "platform/NotificationCenter.h"
#include "platform/Object.h"
#include "platform/vector_ops.h"

using namespace tavrin;

TEST(Fft, UnitImpulseGivesOneInEveryBin) {
    for (std::size_t n : {4096u, 16384u}) {
        std::vector<double> re(n, 0.0), im(n, 0.0);
        // Sample 0 meets the factor e^0 = 1 in every bin, so the result is one throughout with no
        // rounding to allow for.
        re[0] = 1.0;
        Fft::ofSize(n).forward(re, im);
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_DOUBLE_EQ(re[k], 1.0) << "n=" << n << " k=" << k;
            ASSERT_DOUBLE_EQ(im[k], 0.0) << "n=" << n << " k=" << k;
        }
    }
}

TEST(Fft, ConstantLandsInBinZeroScaledByN) {
    const std::size_t n = 4096;
    std::vector<double> re(n, 0.25), im(n, 0.0);
    Fft::ofSize(n).forward(re, im);
    // The forward transform is not divided by n: 4096 samples of 0.25 add up to 1024 in bin 0.
    EXPECT_NEAR(re[0], 0.25 * n, 1e-9);
    for (std::size_t k = 1; k < n; ++k) ASSERT_NEAR(std::hypot(re[k], im[k]), 0.0, 1e-9);
}

// The input is complex with no symmetry, so a transform with the opposite sign in its exponent
// would put bin k's value in bin n - k and fail here. A real or even signal could hide part of
// that.
TEST(Fft, ForwardSignMatchesDirectSum) {
    const std::size_t n = 64;
    std::vector<double> re(n), im(n);
    for (std::size_t i = 0; i < n; ++i) {
        re[i] = std::sin(0.3 * i) + 0.1 * i;
        im[i] = std::cos(1.7 * i);
    }
    // forward overwrites its arguments, so it gets copies and the untouched re and im feed the
    // direct sum.
    std::vector<double> r = re, m = im;
    Fft::ofSize(n).forward(r, m);
    for (std::size_t k = 0; k < n; ++k) {
        double sr = 0, si = 0;
        for (std::size_t j = 0; j < n; ++j) {
            double a = -2.0 * std::numbers::pi * double(k * j) / double(n);
            // Real and imaginary parts of (re + i im)(cos a + i sin a), with a already negative
            // for the forward direction.
            sr += re[j] * std::cos(a) - im[j] * std::sin(a);
            si += re[j] * std::sin(a) + im[j] * std::cos(a);
        }
        ASSERT_NEAR(r[k], sr, 1e-9) << k;
        ASSERT_NEAR(m[k], si, 1e-9) << k;
    }
}

TEST(Fft, RealInputEqualsComplexTransform) {
    const std::size_t n = 256;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = std::cos(0.05 * i * i);
    std::vector<double> re = x, im(n, 0.0);
    Fft::ofSize(n).forward(re, im);
    // Real input needs only bins 0 to n/2, here 129 of 256; the others are their conjugates.
    std::vector<double> hr(n / 2 + 1), hi(n / 2 + 1);
    Fft::ofSize(n).forwardReal(x, hr, hi);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        ASSERT_NEAR(hr[k], re[k], 1e-12);
        ASSERT_NEAR(hi[k], im[k], 1e-12);
    }
}

// Zero-padded inputs of falling and rising lengths, with a full input written between them, each
// transform as that of the input padded by hand: no sample of an earlier input is left behind.
TEST(Fft, ZeroPaddedInputsLeaveNothingOfTheLastInput) {
    const std::size_t n = 64;
    Fft& fft = Fft::ofSize(n);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = std::cos(0.05 * i * i) + 1.5;
    // The order matters: 9 after 40 must clear samples 9 to 39, 30 after 0 grows again, and 5
    // after the full 64 must clear 59 samples. Length 0 must give an all-zero spectrum.
    for (std::size_t length : {40u, 9u, 0u, 30u, 64u, 5u, 0u, 7u}) {
        SCOPED_TRACE(length);
        if (length == 64) {
            // Written straight into the input buffer, without a transform, so the next padded call
            // cannot rely only on the length of its own last input.
            std::copy(x.begin(), x.end(), fft.realInput().begin());
            continue;
        }
        const std::vector<double> head(x.begin(), x.begin() + static_cast<long>(length));
        const std::span<const double> bins = fft.transformZeroPadded(head);
        // The complex transform keeps arrays of its own, apart from the real input's.
        std::vector<double> re = head, im(n, 0.0);
        re.resize(n, 0.0);
        fft.forward(re, im);
        for (std::size_t k = 0; k <= n / 2; ++k) {
            ASSERT_NEAR(bins[2 * k], re[k], 1e-12) << k;
            ASSERT_NEAR(bins[2 * k + 1], im[k], 1e-12) << k;
        }
    }
}

// Threads that plan the same sizes at once and then transform their own signals over and over
// each get the direct sums of their own input: no thread sees another's arrays.
TEST(Fft, ThreadsTransformTheirOwnSignals) {
    const std::size_t sizes[] = {25, 33, 64, 97};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while threads run; sizes and wrong
        // are references, valid since every thread is joined before they go out of scope.
        threads.emplace_back([t, &sizes, &wrong] {
            for (int round = 0; round < 50; ++round) {
                for (std::size_t n : sizes) {
                    std::vector<double> x(n), re(n / 2 + 1), im(n / 2 + 1);
                    // The signal depends on both thread and round, so data from another thread or
                    // an earlier round would give visibly different sums.
                    for (std::size_t i = 0; i < n; ++i) x[i] = std::sin(0.1 * (t + 1) * i + round);
                    Fft::ofSize(n).forwardReal(x, re, im);
                    for (std::size_t k = 0; k <= n / 2; ++k) {
                        double sr = 0, si = 0;
                        for (std::size_t j = 0; j < n; ++j) {
                            const double a = -2.0 * std::numbers::pi * double(k * j) / double(n);
                            sr += x[j] * std::cos(a);
                            si += x[j] * std::sin(a);
                        }
                        if (std::abs(re[k] - sr) > 1e-9 || std::abs(im[k] - si) > 1e-9) ++wrong;
                    }
                }
                // The inverse of a spectrum holding t + 1 in bin 1 alone: 2 (t + 1) cos(2 pi m / 64).
                InverseRealFft& inverse = InverseRealFft::ofSize(64);
                const std::span<double> bins = inverse.spectrumInput();
                std::fill(bins.begin(), bins.end(), 0.0);
                // Bins are stored as real and imaginary pairs, so index 2 is the real part of bin
                // 1. Its implied conjugate in bin 63 supplies the factor 2, and nothing is divided
                // by 64: thread 0 expects 2 at m = 0 and -2 at m = 32.
                bins[2] = t + 1.0;
                const std::span<const double> y = inverse.transform();
                for (std::size_t m = 0; m < 64; ++m) {
                    const double expected = 2.0 * (t + 1) * std::cos(2 * std::numbers::pi * m / 64);
                    if (std::abs(y[m] - expected) > 1e-9) ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(VectorOps, Fix32CutsTowardsZeroAndSaturates) {
    EXPECT_EQ(vec::fix32(-2.7), -2);
    EXPECT_EQ(vec::fix32(2.7), 2);
    // Converting an out-of-range double or a NaN to int directly is undefined in C++, so the
    // limits and the zero for NaN are part of fix32's contract.
    EXPECT_EQ(vec::fix32(1e300), 2147483647);
    EXPECT_EQ(vec::fix32(-1e300), -2147483647 - 1);
    EXPECT_EQ(vec::fix32(std::nan("")), 0);
}

TEST(VectorOps, ExtremesAndSums) {
    std::vector<double> x{3.0, -1.5, 7.25, 0.0};
    EXPECT_EQ(vec::maximum(x), 7.25);
    EXPECT_EQ(vec::minimum(x), -1.5);
    EXPECT_EQ(vec::sum(x), 8.75);
    std::vector<double> r(5);
    vec::ramp(r, 1.0, 0.5);
    // 1.0 + 4 * 0.5: the second argument is the first element and the third the step.
    EXPECT_EQ(r[4], 3.0);
    vec::reverse(r);
    EXPECT_EQ(r[0], 3.0);
}

// Every length around the search's blocks of eight, with elements above the threshold at every
// pair of places (or none, or one), against the plain search from either end.
TEST(VectorOps, FirstAndLastAboveEqualThePlainSearch) {
    for (std::size_t n = 0; n <= 37; ++n) {
        // A place equal to n means no element is set there. With a == b the second write wins,
        // leaving one element above the threshold.
        for (std::size_t a = 0; a <= n; ++a) {
            for (std::size_t b = a; b <= n; ++b) {
                std::vector<double> x(n, -3.0);  // the threshold itself is not above it
                if (a < n) x[a] = -2.5;
                if (b < n) x[b] = 1.0;
                std::size_t first = n, last = n;
                for (std::size_t i = 0; i < n; ++i) {
                    if (x[i] <= -3.0) continue;
                    if (first == n) first = i;
                    last = i;
                }
                // When nothing is above the threshold both searches return the length n, which is
                // also 0 for an empty array.
                ASSERT_EQ(vec::firstAbove(x, -3.0), first) << n << " " << a << " " << b;
                ASSERT_EQ(vec::lastAbove(x, -3.0), last) << n << " " << a << " " << b;
            }
        }
    }
}

// Every length around the vector width, with one infinity or NaN at every place, against
// std::isfinite element by element; huge finite values never add up to a false alarm.
TEST(VectorOps, AllFiniteFindsAnyInfinityOrNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    for (std::size_t n = 0; n <= 37; ++n) {
        std::vector<double> x(n, std::numeric_limits<double>::max());
        EXPECT_TRUE(vec::allFinite(x)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            for (const double bad : {inf, -inf, std::nan("")}) {
                std::vector<double> y = x;
                y[at] = bad;
                EXPECT_FALSE(vec::allFinite(y)) << n << " " << at << " " << bad;
            }
        }
    }
}

TEST(Object, NumbersKeepTheirKind) {
    Object i = Object::integer(2), d = Object::real(2.0);
    EXPECT_TRUE(i.isInteger());
    EXPECT_TRUE(d.isReal());
    // Equality includes the kind, so integer 2 and real 2.0 differ although both read as the same
    // double.
    EXPECT_FALSE(i == d);
    EXPECT_EQ(i.doubleValue(), d.doubleValue());
    EXPECT_EQ(Object().doubleValue(), 0.0);
    EXPECT_EQ(Object::string("x").doubleValue(), 0.0);
    EXPECT_EQ(Object::real(-2.9).integerValue(), -2);
    EXPECT_EQ(Object::real(std::nan("")).integerValue(), 0);
    // Unlike plain doubles, two NaN values compare equal as objects.
    EXPECT_TRUE(Object::real(std::nan("")) == Object::real(std::nan("")));
}

TEST(Object, RecordsCompareFieldByField) {
    auto a = std::make_shared<Record>(Record{"BKLFilter", {{"k", Object::real(0.5)}}});
    // A separate copy of the record, so the first comparison must look at contents rather than
    // pointers, and changing b leaves a alone.
    auto b = std::make_shared<Record>(*a);
    EXPECT_TRUE(Object::record(a) == Object::record(b));
    b->fields["k"] = Object::real(0.25);
    EXPECT_FALSE(Object::record(a) == Object::record(b));
    EXPECT_TRUE(a->field("missing").isAbsent());
}

TEST(NotificationCenter, DeliversInRegistrationOrderByName) {
    NotificationCenter centre;
    std::vector<int> calls;
    centre.addObserver("A", [&] { calls.push_back(1); });
    // The token returned here is what removeObserver needs later; after removal, posting "B" adds
    // nothing to calls.
    auto t = centre.addObserver("B", [&] { calls.push_back(2); });
    centre.addObserver("A", [&] { calls.push_back(3); });
    centre.post("A");
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    centre.removeObserver(t);
    centre.post("B");
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}
