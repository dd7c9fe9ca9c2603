#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tavrin::vec {

void fill(std::span<double> y, double value) {
    std::fill(y.begin(), y.end(), value);
}

void ramp(std::span<double> y, double start, double step) {
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = start + static_cast<double>(i) * step;
}

void addScalar(std::span<const double> a, double s, std::span<double> y) {
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = a[i] + s;
}

void scale(std::span<const double> a, double s, std::span<double> y) {
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = a[i] * s;
}

void add(std::span<const double> a, std::span<const double> b, std::span<double> y) {
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = a[i] + b[i];
}

void multiply(std::span<const double> a, std::span<const double> b, std::span<double> y) {
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = a[i] * b[i];
}

void reverse(std::span<double> x) {
    std::reverse(x.begin(), x.end());
}

namespace {

// The largest (Larger: a > b) or smallest element, from eight partial results, so that no
// comparison waits for the one before it.
template <class Larger>
double extreme(std::span<const double> x, double start, Larger larger) {
    constexpr std::size_t kWays = 8;
    double partial[kWays];
    std::fill(std::begin(partial), std::end(partial), start);
    const std::size_t whole = x.size() / kWays * kWays;
    for (std::size_t i = 0; i < whole; i += kWays) {
        for (std::size_t w = 0; w < kWays; ++w)
            partial[w] = larger(x[i + w], partial[w]) ? x[i + w] : partial[w];
    }
    double m = start;
    for (std::size_t i = whole; i < x.size(); ++i) m = larger(x[i], m) ? x[i] : m;
    for (double v : partial) m = larger(v, m) ? v : m;
    return m;
}

}  // namespace

double maximum(std::span<const double> x) {
    return extreme(x, -std::numeric_limits<double>::infinity(),
                   [](double a, double b) { return a > b; });
}

double minimum(std::span<const double> x) {
    return extreme(x, std::numeric_limits<double>::infinity(),
                   [](double a, double b) { return a < b; });
}

namespace {

using Quad = double __attribute__((vector_size(32)));
using QuadMask = std::int64_t __attribute__((vector_size(32)));
constexpr std::size_t kSearchBlock = 8;

// Whether any of the kSearchBlock elements from p on is greater than threshold, in two vectors.
[[gnu::always_inline]] inline bool anyAbove(const double* p, double threshold) {
    Quad a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 4, sizeof b);
    const QuadMask above = (a > threshold) | (b > threshold);
    return (above[0] | above[1] | above[2] | above[3]) != 0;
}

}  // namespace

// Blocks of eight are passed over with one test each; the element is then found in its block.
// Compiled for AVX2 processors and for the x86-64 baseline; the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target_clones("arch=x86-64-v3", "default")]]
#endif
std::size_t
lastAbove(std::span<const double> x, double threshold) {
    std::size_t end = x.size();
    while (end >= kSearchBlock && !anyAbove(x.data() + end - kSearchBlock, threshold))
        end -= kSearchBlock;
    for (std::size_t i = end; i-- > 0;)
        if (x[i] > threshold) return i;
    return x.size();
}

// As lastAbove, from the front.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target_clones("arch=x86-64-v3", "default")]]
#endif
std::size_t
firstAbove(std::span<const double> x, double threshold) {
    std::size_t begin = 0;
    while (begin + kSearchBlock <= x.size() && !anyAbove(x.data() + begin, threshold))
        begin += kSearchBlock;
    for (std::size_t i = begin; i < x.size(); ++i)
        if (x[i] > threshold) return i;
    return x.size();
}

// Compiled for AVX2 processors and for the x86-64 baseline; the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target_clones("arch=x86-64-v3", "default")]]
#endif
bool allFinite(std::span<const double> x) {
    // v - v is 0 for a finite v and NaN otherwise, and NaN survives every sum: one pass of
    // independent vector sums, with no branch per element.
    using Quad = double __attribute__((vector_size(32)));
    constexpr std::size_t kWidth = 4;
    constexpr std::size_t kGroups = 4;
    constexpr std::size_t kWays = kWidth * kGroups;
    Quad sums[kGroups] = {};
    const std::size_t whole = x.size() / kWays * kWays;
    for (std::size_t i = 0; i < whole; i += kWays) {
#pragma GCC unroll 4
        for (std::size_t w = 0; w < kGroups; ++w) {
            Quad v;
            std::memcpy(&v, x.data() + i + kWidth * w, sizeof v);
            sums[w] += v - v;
        }
    }
    double total = 0.0;
    for (std::size_t i = whole; i < x.size(); ++i) total += x[i] - x[i];
    for (std::size_t w = 0; w < kGroups; ++w)
        for (std::size_t j = 0; j < kWidth; ++j) total += sums[w][j];
    return total == 0.0;
}

// Compiled for AVX2 processors and for the x86-64 baseline; the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target_clones("arch=x86-64-v3", "default")]]
#endif
void extremes(std::span<const double> x, double& largest, double& smallest) {
    // Sixteen partial results as four quadruples, held in vector registers.
    using Quad = double __attribute__((vector_size(32)));
    constexpr std::size_t kWidth = 4;
    constexpr std::size_t kGroups = 4;
    constexpr std::size_t kWays = kWidth * kGroups;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Quad high[kGroups], low[kGroups];
    for (std::size_t w = 0; w < kGroups; ++w) {
        high[w] = Quad{} - kInf;
        low[w] = Quad{} + kInf;
    }
    const std::size_t whole = x.size() / kWays * kWays;
    for (std::size_t i = 0; i < whole; i += kWays) {
#pragma GCC unroll 4
        for (std::size_t w = 0; w < kGroups; ++w) {
            Quad v;
            std::memcpy(&v, x.data() + i + kWidth * w, sizeof v);
            high[w] = v > high[w] ? v : high[w];
            low[w] = v < low[w] ? v : low[w];
        }
    }
    largest = maximum(x.subspan(whole));
    smallest = minimum(x.subspan(whole));
    for (std::size_t w = 0; w < kGroups; ++w) {
        for (std::size_t j = 0; j < kWidth; ++j) {
            largest = high[w][j] > largest ? high[w][j] : largest;
            smallest = low[w][j] < smallest ? low[w][j] : smallest;
        }
    }
}

double sum(std::span<const double> x) {
    double s = 0.0;
    for (double v : x) s += v;
    return s;
}

void decibels(std::span<const double> a, double reference, std::span<double> y) {
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = 20.0 * std::log10(a[i] / reference);
}

void magnitude(std::span<const double> re, std::span<const double> im, std::span<double> y) {
    for (std::size_t i = 0; i < re.size(); ++i) y[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

}  // namespace tavrin::vec
