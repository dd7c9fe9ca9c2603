#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Four doubles handled as one value (a GCC vector), for the per-sample loops of the signal
// generators and the noise; a function marked TAVRIN_SIGNAL_CLONES is compiled once per x86-64
// instruction-set level and the loader picks the widest that the machine runs. Four lanes fill
// one AVX register: a wider vector than the machine's registers is split by the compiler into
// pieces it spills to the stack, several times slower.
namespace tavrin::lanes {

inline constexpr std::size_t kLanes = 4;
using Lanes = double __attribute__((vector_size(8 * kLanes)));
using Words = std::int64_t __attribute__((vector_size(8 * kLanes)));

// Helpers take and give vectors by reference only: a vector passed by value would change the
// calling convention from one clone to the next.

// The lane numbers 0, 1, ..., kLanes - 1.
inline constexpr Lanes kSteps = {0, 1, 2, 3};

// v = the kLanes doubles at p.
inline void load(Lanes& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

// Stores v at p.
inline void store(double* p, const Lanes& v) {
    std::memcpy(p, &v, sizeof v);
}

// y = sqrt(x), correctly rounded, lane by lane: the compiler makes the four square roots one
// vector instruction where the clone has one.
inline void squareRoot(const Lanes& x, Lanes& y) {
    for (std::size_t j = 0; j < kLanes; ++j) y[j] = __builtin_sqrt(x[j]);
}

// x limited to the finite doubles, lane by lane.
inline void saturate(Lanes& x) {
    const Lanes largest = Lanes{} + std::numeric_limits<double>::max();
    x = x > largest ? largest : x;
    x = x < -largest ? -largest : x;
}

}  // namespace tavrin::lanes

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TAVRIN_SIGNAL_CLONES \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TAVRIN_SIGNAL_CLONES
#endif
