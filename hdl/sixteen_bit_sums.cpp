#include "hdl/sixteen_bit_sums.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tavrin {

namespace {

// Samples filtered at a time, and outputs summed at once (four registers of eight).
constexpr std::size_t kChunk = 2048;
constexpr std::size_t kBlock = 32;
// A group of taps whose magnitudes add up to less than this keeps every 32-bit sum of
// products of 16-bit samples (|x| <= 2^15) below 2^31.
constexpr std::int64_t kGroupMagnitude = 1 << 16;
constexpr std::int32_t kLargestTap = 32767;

std::uint32_t lowHalf(std::int64_t v) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
}

// The taps as adjacent pairs (taps[2j] low, taps[2j+1] high, 0 past the end), and where each
// group of pairs ends.
struct TapPairs {
    std::vector<std::int32_t> pairs;
    std::vector<std::size_t> groupEnds;
};

TapPairs tapPairs(std::span<const std::int32_t> taps) {
    TapPairs t;
    std::int64_t magnitude = 0;
    for (std::size_t k = 0; k < taps.size(); k += 2) {
        const std::int32_t a = taps[k];
        const std::int32_t b = k + 1 < taps.size() ? taps[k + 1] : 0;
        const std::int64_t both = std::llabs(a) + std::llabs(b);
        if (magnitude + both >= kGroupMagnitude) {
            t.groupEnds.push_back(t.pairs.size());
            magnitude = 0;
        }
        magnitude += both;
        t.pairs.push_back(static_cast<std::int32_t>(lowHalf(a) | (lowHalf(b) << 16)));
    }
    t.groupEnds.push_back(t.pairs.size());
    return t;
}

// Outputs i .. i + 31 of a chunk: z[t] holds samples t (low half) and t - 1 (high half) of the
// chunk's window, whose first N - 1 samples come before the chunk.
__attribute__((target("avx2"))) void sumBlock(const TapPairs& t, std::size_t n,
                                              const std::int32_t* z, std::size_t i,
                                              std::int64_t* y) {
    __m256i wide[8];
    for (__m256i& w : wide) w = _mm256_setzero_si256();
    std::size_t j = 0;
    for (const std::size_t end : t.groupEnds) {
        __m256i sum[4];
        for (__m256i& s : sum) s = _mm256_setzero_si256();
        for (; j < end; ++j) {
            const __m256i h = _mm256_set1_epi32(t.pairs[j]);
            // Taps 2j and 2j + 1 meet samples n - 1 - 2j and n - 2 - 2j back.
            const std::int32_t* at = z + i + n - 1 - 2 * j;
            for (int q = 0; q < 4; ++q) {
                const __m256i samples =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 8 * q));
                sum[q] = _mm256_add_epi32(sum[q], _mm256_madd_epi16(samples, h));
            }
        }
        for (int q = 0; q < 4; ++q) {
            wide[2 * q] = _mm256_add_epi64(wide[2 * q],
                                           _mm256_cvtepi32_epi64(_mm256_castsi256_si128(sum[q])));
            wide[2 * q + 1] = _mm256_add_epi64(
                wide[2 * q + 1], _mm256_cvtepi32_epi64(_mm256_extracti128_si256(sum[q], 1)));
        }
    }
    for (int q = 0; q < 8; ++q)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + i + 4 * q), wide[q]);
}

}  // namespace

bool fitsSixteenBitSums(std::span<const std::int32_t> taps, int inputWidth) {
    return inputWidth <= 16 && std::all_of(taps.begin(), taps.end(), [](std::int32_t h) {
               return h >= -kLargestTap && h <= kLargestTap;
           });
}

bool sixteenBitSums(std::span<const std::int32_t> taps, std::span<const std::int64_t> x,
                    std::span<std::int64_t> y) {
    if (!__builtin_cpu_supports("avx2")) return false;
    const std::size_t n = taps.size();
    const TapPairs t = tapPairs(taps);
    // One sample before the window for the high half of its first element (0: a tap past
    // the end meets it).
    std::vector<std::int32_t> z(n + kChunk);
    for (std::size_t start = 0; start < x.size(); start += kChunk) {
        const std::size_t count = std::min(kChunk, x.size() - start);
        // Window sample t is x[start - (n - 1) + t], 0 before the first.
        const auto sample = [&](std::size_t windowIndex) -> std::int64_t {
            const std::size_t back = n - 1;
            return start + windowIndex >= back ? x[start + windowIndex - back] : 0;
        };
        std::uint32_t previous = 0;
        for (std::size_t w = 0; w < n - 1 + count; ++w) {
            const std::uint32_t now = lowHalf(sample(w));
            z[w] = static_cast<std::int32_t>(now | (previous << 16));
            previous = now;
        }
        std::size_t i = 0;
        for (; i + kBlock <= count; i += kBlock) sumBlock(t, n, z.data(), i, y.data() + start);
        for (; i < count; ++i) {
            std::int64_t sum = 0;
            for (std::size_t k = 0; k < n; ++k) sum += taps[k] * sample(i + n - 1 - k);
            y[start + i] = sum;
        }
    }
    return true;
}

}  // namespace tavrin
