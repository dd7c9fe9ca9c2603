/*
 * Computes cosines and sines for a run of angles. Whole groups of four go through the AVX2
 * functions when the processor has them, and a scalar loop takes the rest, or everything
 * otherwise.
 */
#include "platform/vector_math.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace tavrin {

namespace {

#if defined(TAVRIN_VECTOR_MATH)
// cosinesAndSines for the first count angles, count a multiple of four.
[[gnu::target("avx2")]] void cosinesAndSinesVector(const double* angles, std::size_t count,
                                                   double* cosines, double* sines) {
    for (std::size_t i = 0; i < count; i += 4) {
        vector_math::Quad x;
        // Copied in and out because the arrays need not have a Quad's 32-byte alignment.
        std::memcpy(&x, angles + i, sizeof x);
        const vector_math::Quad c = _ZGVdN4v_cos(x);
        const vector_math::Quad s = _ZGVdN4v_sin(x);
        std::memcpy(cosines + i, &c, sizeof c);
        std::memcpy(sines + i, &s, sizeof s);
    }
}
#endif

}  // namespace

void cosinesAndSines(std::span<const double> angles, std::span<double> cosines,
                     std::span<double> sines) {
    std::size_t done = 0;
#if defined(TAVRIN_VECTOR_MATH)
    if (vector_math::hasVectorMath()) {
        // Rounds down to whole groups: of 10 angles, 8 go here and 2 to the loop below.
        done = angles.size() / 4 * 4;
        cosinesAndSinesVector(angles.data(), done, cosines.data(), sines.data());
    }
#endif
    for (std::size_t i = done; i < angles.size(); ++i) {
        cosines[i] = std::cos(angles[i]);
        sines[i] = std::sin(angles[i]);
    }
}

}  // namespace tavrin
