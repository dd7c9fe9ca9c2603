#include "project/multirate_chain.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace tavrin {
namespace {

// Outputs of one phase formed together: they share every tap load and run side by side in vector
// registers.
constexpr std::size_t kBlock = 16;

// The taps of one output phase that meet one input stream:
// out[a] += sum_u taps[u] * stream[a + offset + u].
struct Branch {
    std::size_t stream = 0;
    std::size_t offset = 0;
    std::vector<double> taps;
};

// The input split into `count` streams of stride `count` (stream c holds x[c], x[c + count], ...),
// each `length` long and zero beyond the record, laid end to end.
std::vector<double> splitStreams(std::span<const double> x, std::size_t count, std::size_t length) {
    std::vector<double> streams(count * length, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) streams[(i % count) * length + i / count] = x[i];
    return streams;
}

// Output phase b of the chain (outputs k = a * Lp + b) reads x[a * Mp + v] with tap
// h[N - 1 - (L * v - b * M)] for every v that keeps that tap index in 0 .. N - 1; v splits into
// stream v % Mp at offset v / Mp.
std::vector<Branch> branchesOfPhase(std::span<const double> h, std::size_t L, std::size_t M,
                                    std::size_t Mp, std::size_t b) {
    const std::size_t N = h.size();
    std::vector<Branch> byStream(Mp);
    for (std::size_t v = (b * M + L - 1) / L; v <= (N - 1 + b * M) / L; ++v) {
        Branch& branch = byStream[v % Mp];
        if (branch.taps.empty()) {
            branch.stream = v % Mp;
            branch.offset = v / Mp;
        }
        branch.taps.push_back(h[N - 1 - (L * v - b * M)]);
    }
    std::erase_if(byStream, [](const Branch& branch) { return branch.taps.empty(); });
    return byStream;
}

// acc[i] += sum_u taps[u] * xs[i + u] for the kBlock outputs of one block.
void accumulateBlock(std::span<const double> taps, const double* xs, double* acc) {
    for (std::size_t u = 0; u < taps.size(); ++u) {
        const double t = taps[u];
        const double* p = xs + u;
        for (std::size_t i = 0; i < kBlock; ++i) acc[i] += t * p[i];
    }
}

}  // namespace

void interpolateFilterDecimate(std::span<const double> x, std::size_t L, std::size_t M,
                               std::span<const double> h, std::span<double> out) {
    const std::size_t n = x.size();
    const std::size_t paddedTaps = (h.size() + 3) / 4 * 4;
    const std::size_t filtered = L * n > paddedTaps ? L * n - paddedTaps : 0;
    const std::size_t kept = std::min(out.size(), (filtered + M - 1) / M);
    const std::size_t g = std::gcd(L, M);
    const std::size_t Lp = L / g;
    const std::size_t Mp = M / g;
    const std::size_t streamLength = (n + Mp - 1) / Mp + kBlock;
    const std::vector<double> streams = splitStreams(x, Mp, streamLength);

    std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(), 0.0);
    for (std::size_t b = 0; b < std::min(Lp, kept); ++b) {
        const std::vector<Branch> branches = branchesOfPhase(h, L, M, Mp, b);
        const std::size_t count = (kept - b + Lp - 1) / Lp;
        for (std::size_t a0 = 0; a0 < count; a0 += kBlock) {
            double acc[kBlock] = {};
            for (const Branch& branch : branches)
                accumulateBlock(branch.taps,
                                streams.data() + branch.stream * streamLength + a0 + branch.offset,
                                acc);
            for (std::size_t i = 0; i < std::min(kBlock, count - a0); ++i)
                out[(a0 + i) * Lp + b] = acc[i];
        }
    }
}

}  // namespace tavrin
