#include "project/overlap_save.h"

#include <algorithm>
#include <bit>

#include "platform/Fft.h"
#include "platform/InverseRealFft.h"

namespace tavrin {
namespace {

// The largest transform of a block: the 16384 samples of a record in one.
constexpr std::size_t kLargestTransform = 16384;
// Cost of an F-point real transform per point and halving, and of one complex multiply-add of
// spectra, in multiply-adds of the vectorised direct sum: fitted to the times of every L, M of
// the Multirate chain with FFTW's plans.
constexpr double kTransformPerPointLevel = 2.8;
constexpr double kProductPerBin = 30.0;

std::size_t longestKernel(std::span<const std::vector<double>> taps) {
    std::size_t longest = 0;
    for (const std::vector<double>& kernel : taps) longest = std::max(longest, kernel.size());
    return longest;
}

// Blocks of F points that a bank of that shape takes: each gives F - span + 1 samples of each of
// its outputs.
std::size_t blocksOf(const CorrelationBankShape& shape, std::size_t F) {
    const std::size_t perOutput = (shape.count + shape.outputs - 1) / shape.outputs;
    const std::size_t step = F - shape.span + 1;
    return (perOutput + step - 1) / step;
}

double costWith(const CorrelationBankShape& shape, std::size_t F) {
    const double transform = kTransformPerPointLevel * static_cast<double>(F) *
                             static_cast<double>(std::bit_width(F) - 1);
    const double kernels = static_cast<double>(shape.streams * shape.outputs);
    const double perBlock = static_cast<double>(shape.streams + shape.outputs) * transform +
                            kernels * kProductPerBin * static_cast<double>(F / 2 + 1);
    return kernels * transform + static_cast<double>(blocksOf(shape, F)) * perBlock;
}

// The cheapest transform size for the bank: a power of two at least twice its span.
std::size_t transformSize(const CorrelationBankShape& shape) {
    const std::size_t perOutput = (shape.count + shape.outputs - 1) / shape.outputs;
    const std::size_t largest =
        std::max(std::min(kLargestTransform, std::bit_ceil(perOutput + shape.span - 1)),
                 std::bit_ceil(2 * shape.span));
    std::size_t best = largest;
    for (std::size_t F = std::bit_ceil(2 * shape.span); F < largest; F *= 2)
        if (costWith(shape, F) < costWith(shape, best)) best = F;
    return best;
}

// Half spectrum (interleaved) of the taps reversed and zero padded to F points from the end of a
// kernel `span` long, divided by F so that the unscaled inverse transform gives the correlation
// itself. An empty kernel gives none.
std::vector<double> kernelSpectrum(std::span<const double> taps, std::size_t span, Fft& forward) {
    if (taps.empty()) return {};
    const std::span<double> input = forward.realInput();
    std::fill(input.begin(), input.end(), 0.0);
    std::reverse_copy(taps.begin(), taps.end(),
                      input.begin() + static_cast<std::ptrdiff_t>(span - taps.size()));
    const std::span<const double> half = forward.transformRealInput();
    std::vector<double> kernel(half.size());
    const double inverse = 1.0 / static_cast<double>(forward.size());
    for (std::size_t i = 0; i < half.size(); ++i) kernel[i] = half[i] * inverse;
    return kernel;
}

// product (+)= a * b for interleaved complex arrays of the same length: set when first. The
// arrays do not overlap, which lets the compiler run the bins side by side.
void multiplySpectra(std::span<const double> a, std::span<const double> b, bool first,
                     std::span<double> product) {
    const double* __restrict x = a.data();
    const double* __restrict y = b.data();
    double* __restrict z = product.data();
    if (first) {
        for (std::size_t i = 0; i < a.size(); i += 2) {
            z[i] = x[i] * y[i] - x[i + 1] * y[i + 1];
            z[i + 1] = x[i] * y[i + 1] + x[i + 1] * y[i];
        }
        return;
    }
    for (std::size_t i = 0; i < a.size(); i += 2) {
        z[i] += x[i] * y[i] - x[i + 1] * y[i + 1];
        z[i + 1] += x[i] * y[i + 1] + x[i + 1] * y[i];
    }
}

// The half spectrum of x[a0 .. a0 + F - 1], x read as 0 beyond its end.
std::span<const double> blockSpectrum(std::span<const double> x, std::size_t a0, Fft& forward) {
    const std::span<double> input = forward.realInput();
    const std::size_t F = forward.size();
    const std::size_t present = a0 < x.size() ? std::min(F, x.size() - a0) : 0;
    std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(std::min(a0, x.size())), present,
                input.begin());
    std::fill(input.begin() + static_cast<std::ptrdiff_t>(present), input.end(), 0.0);
    return forward.transformRealInput();
}

}  // namespace

double overlapSaveCost(const CorrelationBankShape& shape) {
    return costWith(shape, transformSize(shape));
}

// Block a0 transforms every stream's samples a0 .. a0 + F - 1; their circular convolutions with
// the kernels reversed (each ending at the common span T) hold output a0 + i - (T - 1) at
// i = T - 1 .. F - 1, where no sample wrapped round. Each block reads only samples at or after the
// outputs it writes, so with one stream and one output out may overlap the stream from its start.
void correlateOverlapSave(std::span<const std::span<const double>> streams,
                          std::span<const std::vector<double>> taps, std::size_t outputs,
                          std::span<double> out) {
    const std::size_t S = streams.size();
    const CorrelationBankShape shape{S, outputs, longestKernel(taps), out.size()};
    const std::size_t T = shape.span;
    const std::size_t F = transformSize(shape);
    const std::size_t step = F - T + 1;
    Fft& forward = Fft::ofSize(F);
    InverseRealFft& inverse = InverseRealFft::ofSize(F);
    std::vector<std::vector<double>> kernels;
    for (const std::vector<double>& kernel : taps)
        kernels.push_back(kernelSpectrum(kernel, T, forward));
    // The spectra of one block's streams, kept while every output reads them; one stream is read
    // where the transform holds it.
    std::vector<std::vector<double>> spectra(S > 1 ? S : 0);
    std::vector<std::span<const double>> blocks(S);
    const std::size_t perOutput = (out.size() + outputs - 1) / outputs;
    for (std::size_t a0 = 0; a0 < perOutput; a0 += step) {
        for (std::size_t c = 0; c < S; ++c) {
            const std::span<const double> half = blockSpectrum(streams[c], a0, forward);
            if (S == 1) {
                blocks[c] = half;
                continue;
            }
            spectra[c].assign(half.begin(), half.end());
            blocks[c] = spectra[c];
        }
        for (std::size_t b = 0; b < outputs; ++b) {
            const std::span<double> product = inverse.spectrumInput();
            bool first = true;
            for (std::size_t c = 0; c < S; ++c) {
                if (kernels[b * S + c].empty()) continue;
                multiplySpectra(blocks[c], kernels[b * S + c], first, product);
                first = false;
            }
            if (first) std::fill(product.begin(), product.end(), 0.0);
            const std::span<const double> circular = inverse.transform();
            for (std::size_t i = 0; i < step && (a0 + i) * outputs + b < out.size(); ++i)
                out[(a0 + i) * outputs + b] = circular[T - 1 + i];
        }
    }
}

}  // namespace tavrin
