#pragma once

#include <span>

// glibc's vector math (libmvec, which libm brings in): the logarithm, cosine and sine of four
// doubles at once in one AVX2 register, each within a few ulps of the scalar function. Callable
// only from a function compiled for AVX2 (target "avx2"), and only on a processor that has it:
// hasVectorMath() says so.
#if defined(__x86_64__) && defined(__GNUC__)
#define TAVRIN_VECTOR_MATH 1

namespace tavrin::vector_math {

using Quad = double __attribute__((vector_size(32)));

// Whether this processor runs the AVX2 entries below.
inline bool hasVectorMath() {
    return __builtin_cpu_supports("avx2");
}

}  // namespace tavrin::vector_math

extern "C" {
tavrin::vector_math::Quad _ZGVdN4v_log(tavrin::vector_math::Quad x);
tavrin::vector_math::Quad _ZGVdN4v_cos(tavrin::vector_math::Quad x);
tavrin::vector_math::Quad _ZGVdN4v_sin(tavrin::vector_math::Quad x);
}

#endif

namespace tavrin {

// cosines[i] = cos(angles[i]) and sines[i] = sin(angles[i]), four at a time by the vector math
// where the processor has it, else one by one; all three spans of one size.
void cosinesAndSines(std::span<const double> angles, std::span<double> cosines,
                     std::span<double> sines);

}  // namespace tavrin
