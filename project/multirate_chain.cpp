#include "project/multirate_chain.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "project/overlap_save.h"

namespace tavrin {
namespace {

// Eight doubles handled as one value; each clone below maps it onto its widest vector registers.
using Lanes = double __attribute__((vector_size(32)));
constexpr std::size_t kLanes = 4;
constexpr std::size_t kAccumulators = 8;
// Outputs of one phase formed together: they share every tap and run side by side in registers.
constexpr std::size_t kBlock = kLanes * kAccumulators;

// The taps of one output phase that meet one input stream:
// out[a] += sum_u taps[u] * stream[a + offset + u].
struct Branch {
    std::size_t stream = 0;
    std::size_t offset = 0;
    std::vector<double> taps;
};

// The input split into `count` streams of stride `count` (stream c holds x[c], x[c + count], ...),
// each `length` long and zero beyond the record, laid end to end in streams.
void splitStreams(std::span<const double> x, std::size_t count, std::size_t length,
                  std::vector<double>& streams) {
    streams.resize(count * length);
    for (std::size_t c = 0; c < count; ++c) {
        double* stream = streams.data() + c * length;
        for (std::size_t i = c; i < x.size(); i += count) *stream++ = x[i];
        std::fill(stream, streams.data() + (c + 1) * length, 0.0);
    }
}

// The room of the streams (or of the copy of a record the transforms read), kept between runs: a
// record's streams are too large for the heap's reused blocks, and mapping them afresh costs as
// much as splitting them; one room per thread.
std::vector<double>& streamRoom() {
    thread_local std::vector<double> room;
    return room;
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

#if defined(__x86_64__) && defined(__GNUC__)
#define TAVRIN_VECTOR_CLONES \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TAVRIN_VECTOR_CLONES
#endif

// Writes out[a * stride] for a < count: the sum over the branches of one phase, kBlock outputs at a
// time. Every stream holds count + kBlock - 1 + the largest offset + tap count samples.
TAVRIN_VECTOR_CLONES
void formPhase(std::span<const Branch> branches, const double* streams, std::size_t streamLength,
               std::size_t count, std::size_t stride, double* out) {
    for (std::size_t a0 = 0; a0 < count; a0 += kBlock) {
        Lanes sums[kAccumulators] = {};
        for (const Branch& branch : branches) {
            const double* p = streams + branch.stream * streamLength + branch.offset + a0;
            for (const double t : branch.taps) {
                const Lanes tap = {t, t, t, t};
#pragma GCC unroll 8
                for (std::size_t j = 0; j < kAccumulators; ++j) {
                    Lanes x;
                    std::memcpy(&x, p + j * kLanes, sizeof x);
                    sums[j] += tap * x;
                }
                ++p;
            }
        }
        double block[kBlock];
        std::memcpy(block, sums, sizeof block);
        for (std::size_t i = 0; i < std::min(kBlock, count - a0); ++i)
            out[(a0 + i) * stride] = block[i];
    }
}

// Cost of starting one branch for one output, in multiply-adds: fitted as overlapSaveCost's.
constexpr double kBranchStart = 3.2;

// Cost of the direct sums of every output phase in multiply-adds: kept outputs of Lp phases,
// each summing its taps over its branches.
double directCost(std::span<const std::vector<Branch>> phases, std::size_t kept) {
    double cost = 0.0;
    for (std::size_t b = 0; b < phases.size(); ++b) {
        double perOutput = 0.0;
        for (const Branch& branch : phases[b])
            perOutput += static_cast<double>(branch.taps.size()) + kBranchStart;
        cost += static_cast<double>((kept - b + phases.size() - 1) / phases.size()) * perOutput;
    }
    return cost;
}

// The branches of every phase as kernels on a common origin, by phase then stream: kernel
// b * Mp + c holds tap u of branch (b, c) at its offset + u, so that all read stream c from 0.
std::vector<std::vector<double>> bankKernels(std::span<const std::vector<Branch>> phases,
                                             std::size_t Mp) {
    std::vector<std::vector<double>> kernels(phases.size() * Mp);
    for (std::size_t b = 0; b < phases.size(); ++b) {
        for (const Branch& branch : phases[b]) {
            std::vector<double>& kernel = kernels[b * Mp + branch.stream];
            kernel.assign(branch.offset, 0.0);
            kernel.insert(kernel.end(), branch.taps.begin(), branch.taps.end());
        }
    }
    return kernels;
}

bool overlaps(std::span<const double> a, std::span<const double> b) {
    return a.data() < b.data() + b.size() && b.data() < a.data() + a.size();
}

// The outputs of the phases by blocks of transforms, reading the streams out of x; from a copy of
// x where out is x and the outputs run ahead of the samples read (more phases than streams).
void formByTransforms(std::span<const double> x, std::span<const std::vector<Branch>> phases,
                      std::size_t Mp, std::span<double> out) {
    const std::vector<std::vector<double>> kernels = bankKernels(phases, Mp);
    if (phases.size() > Mp && overlaps(x, out)) {
        std::vector<double>& copy = streamRoom();
        copy.assign(x.begin(), x.end());
        correlateOverlapSave(copy, Mp, kernels, phases.size(), out);
        return;
    }
    correlateOverlapSave(x, Mp, kernels, phases.size(), out);
}

std::size_t longestKernel(std::span<const std::vector<Branch>> phases) {
    std::size_t longest = 0;
    for (const std::vector<Branch>& branches : phases)
        for (const Branch& branch : branches)
            longest = std::max(longest, branch.offset + branch.taps.size());
    return longest;
}

}  // namespace

// Sample k of the chain is p[k M] = sum_q h[k M + N - 1 - L q] x[q] over the taps that exist. With
// g = gcd(L, M), Lp = L / g, Mp = M / g and k = a Lp + b, the tap index becomes N - 1 - (L v - b M)
// for q = a Mp + v: each output phase b is a fixed filter sliding one input stream sample per
// output, so the phases run as a bank of correlations over the Mp input streams: by blocks of
// transforms, or as blocked direct sums where those cost less.
void interpolateFilterDecimate(std::span<const double> x, std::size_t L, std::size_t M,
                               std::span<const double> h, std::span<double> out) {
    if (h.empty()) {
        // A sum over no taps.
        std::fill(out.begin(), out.end(), 0.0);
        return;
    }
    const std::size_t n = x.size();
    const std::size_t paddedTaps = (h.size() + 3) / 4 * 4;
    const std::size_t filtered = L * n > paddedTaps ? L * n - paddedTaps : 0;
    const std::size_t kept = std::min(out.size(), (filtered + M - 1) / M);
    const std::size_t g = std::gcd(L, M);
    const std::size_t Lp = L / g;
    const std::size_t Mp = M / g;
    std::vector<std::vector<Branch>> phases;
    for (std::size_t b = 0; b < std::min(Lp, kept); ++b)
        phases.push_back(branchesOfPhase(h, L, M, Mp, b));
    const CorrelationBankShape shape{Mp, phases.size(), longestKernel(phases), kept};
    if (kept > 0 && overlapSaveCost(shape) < directCost(phases, kept)) {
        // After the correlation, which may read these samples when out is x.
        formByTransforms(x, phases, Mp, out.first(kept));
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(), 0.0);
        return;
    }
    const std::size_t streamLength = (n + Mp - 1) / Mp + kBlock;
    std::vector<double>& streams = streamRoom();
    splitStreams(x, Mp, streamLength, streams);

    std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(), 0.0);
    for (std::size_t b = 0; b < phases.size(); ++b)
        formPhase(phases[b], streams.data(), streamLength, (kept - b + Lp - 1) / Lp, Lp,
                  out.data() + b);
}

}  // namespace tavrin
