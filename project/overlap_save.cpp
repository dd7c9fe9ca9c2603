#include "project/overlap_save.h"

#include <algorithm>
#include <bit>

#include "platform/Fft.h"
#include "platform/InverseRealFft.h"
#include "signal/lanes.h"

namespace tavrin {
namespace {

// The largest transform of a block: the 16384 samples of a record in one.
constexpr std::size_t kLargestTransform = 16384;
// Cost of an F-point real transform per point and halving, and of one complex multiply-add of
// spectra, in multiply-adds of the vectorised direct sum: fitted to the times of both forms for
// every L, M of the Multirate chain with FFTW's plans.
constexpr double kTransformPerPointLevel = 2.6;
constexpr double kProductPerBin = 16.0;
// Cost of each block beyond its transforms and products, per stream (gathering its samples and
// calling its transform) and per output (calling its inverse and writing its samples), fitted
// likewise.
constexpr double kStreamBlock = 1700.0;
constexpr double kOutputBlock = 700.0;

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
                            kernels * kProductPerBin * static_cast<double>(F / 2 + 1) +
                            static_cast<double>(shape.streams) * kStreamBlock +
                            static_cast<double>(shape.outputs) * kOutputBlock;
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

using lanes::kLanes;
using lanes::Lanes;

// Bins 0 .. F/2 of a half spectrum in split form, each part padded with zeros to a whole number of
// lanes: re at data, im at data + padded.
struct SplitSpectrum {
    std::size_t padded = 0;
    std::vector<double> parts;
    const double* re() const { return parts.data(); }
    const double* im() const { return parts.data() + padded; }
};

std::size_t paddedBins(std::size_t F) {
    return (F / 2 + 1 + kLanes - 1) / kLanes * kLanes;
}

// re[k] = scale * bins[2k], im[k] = scale * bins[2k + 1] for k < count (bins interleaved),
// and 0 up to the padded length; scale is a power of two or 1, so the scaling is exact.
TAVRIN_SIGNAL_CLONES
void splitBins(const double* bins, std::size_t count, double scale, std::size_t padded, double* re,
               double* im) {
    const std::size_t whole = count / kLanes * kLanes;
    for (std::size_t k = 0; k < whole; k += kLanes) {
        Lanes low, high;
        lanes::load(low, bins + 2 * k);
        lanes::load(high, bins + 2 * k + kLanes);
        const Lanes r = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        const Lanes i = __builtin_shufflevector(low, high, 1, 3, 5, 7);
        lanes::store(re + k, r * scale);
        lanes::store(im + k, i * scale);
    }
    for (std::size_t k = whole; k < count; ++k) {
        re[k] = bins[2 * k] * scale;
        im[k] = bins[2 * k + 1] * scale;
    }
    std::fill(re + count, re + padded, 0.0);
    std::fill(im + count, im + padded, 0.0);
}

// The interleaved bins 0 .. count - 1 of split parts: the inverse of splitBins with scale 1.
TAVRIN_SIGNAL_CLONES
void joinBins(const double* re, const double* im, std::size_t count, double* bins) {
    const std::size_t whole = count / kLanes * kLanes;
    for (std::size_t k = 0; k < whole; k += kLanes) {
        Lanes r, i;
        lanes::load(r, re + k);
        lanes::load(i, im + k);
        lanes::store(bins + 2 * k, __builtin_shufflevector(r, i, 0, 4, 1, 5));
        lanes::store(bins + 2 * k + kLanes, __builtin_shufflevector(r, i, 2, 6, 3, 7));
    }
    for (std::size_t k = whole; k < count; ++k) {
        bins[2 * k] = re[k];
        bins[2 * k + 1] = im[k];
    }
}

// product (+)= a * b bin by bin over the padded length of split spectra: set when first.
TAVRIN_SIGNAL_CLONES
void multiplySpectra(const SplitSpectrum& a, const SplitSpectrum& b, bool first,
                     SplitSpectrum& product) {
    const std::size_t n = a.padded;
    double* re = product.parts.data();
    double* im = re + n;
    for (std::size_t k = 0; k < n; k += kLanes) {
        Lanes ar, ai, br, bi, pr = {}, pi = {};
        lanes::load(ar, a.re() + k);
        lanes::load(ai, a.im() + k);
        lanes::load(br, b.re() + k);
        lanes::load(bi, b.im() + k);
        if (!first) {
            lanes::load(pr, re + k);
            lanes::load(pi, im + k);
        }
        lanes::store(re + k, pr + ar * br - ai * bi);
        lanes::store(im + k, pi + ar * bi + ai * br);
    }
}

// How many of count interleaved samples belong to output b of O: those at a * O + b < count.
std::size_t outputsOfPhase(std::size_t count, std::size_t O, std::size_t b) {
    return b < count ? (count - b + O - 1) / O : 0;
}

SplitSpectrum splitSpectrum(std::size_t F) {
    SplitSpectrum spectrum;
    spectrum.padded = paddedBins(F);
    spectrum.parts.resize(2 * spectrum.padded);
    return spectrum;
}

// The half spectrum of the transform's output into spectrum, times scale.
void takeSpectrum(Fft& forward, double scale, SplitSpectrum& spectrum) {
    const std::span<const double> half = forward.transformRealInput();
    double* re = spectrum.parts.data();
    splitBins(half.data(), half.size() / 2, scale, spectrum.padded, re, re + spectrum.padded);
}

// Half spectrum of the taps reversed and zero padded to F points from the end of a kernel `span`
// long, divided by F so that the unscaled inverse transform gives the correlation itself. An
// empty kernel gives none.
SplitSpectrum kernelSpectrum(std::span<const double> taps, std::size_t span, Fft& forward) {
    if (taps.empty()) return {};
    const std::span<double> input = forward.realInput();
    std::fill(input.begin(), input.end(), 0.0);
    std::reverse_copy(taps.begin(), taps.end(),
                      input.begin() + static_cast<std::ptrdiff_t>(span - taps.size()));
    SplitSpectrum kernel = splitSpectrum(forward.size());
    takeSpectrum(forward, 1.0 / static_cast<double>(forward.size()), kernel);
    return kernel;
}

// to[i] = from[i * stride] for i < count; a plain copy for stride 1, which the library does
// fastest.
void gather(const double* from, std::size_t stride, std::size_t count, double* to) {
    if (stride == 1) {
        std::copy_n(from, count, to);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i * stride];
}

// to[i * stride] = from[i] for i < count; a plain copy for stride 1.
void scatter(const double* from, std::size_t count, std::size_t stride, double* to) {
    if (stride == 1) {
        std::copy_n(from, count, to);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) to[i * stride] = from[i];
}

// The half spectrum of samples a0 .. a0 + F - 1 of stream c of S (x[c], x[c + S], ...), read as 0
// beyond the end of x, into spectrum.
void blockSpectrum(std::span<const double> x, std::size_t S, std::size_t c, std::size_t a0,
                   Fft& forward, SplitSpectrum& spectrum) {
    const std::span<double> input = forward.realInput();
    const std::size_t F = forward.size();
    const std::size_t first = a0 * S + c;
    const std::size_t present = first < x.size() ? std::min(F, (x.size() - first + S - 1) / S) : 0;
    gather(x.data() + first, S, present, input.data());
    std::fill(input.begin() + static_cast<std::ptrdiff_t>(present), input.end(), 0.0);
    takeSpectrum(forward, 1.0, spectrum);
}

}  // namespace

double overlapSaveCost(const CorrelationBankShape& shape) {
    return costWith(shape, transformSize(shape));
}

// Block a0 transforms every stream's samples a0 .. a0 + F - 1; their circular convolutions with
// the kernels reversed (each ending at the common span T) hold output a0 + i - (T - 1) at
// i = T - 1 .. F - 1, where no sample wrapped round. A block writes outputs below (a0 + step) O
// after reading its samples, and the next block reads from (a0 + step) S on.
void correlateOverlapSave(std::span<const double> x, std::size_t S,
                          std::span<const std::vector<double>> taps, std::size_t outputs,
                          std::span<double> out) {
    const CorrelationBankShape shape{S, outputs, longestKernel(taps), out.size()};
    const std::size_t T = shape.span;
    const std::size_t F = transformSize(shape);
    const std::size_t step = F - T + 1;
    Fft& forward = Fft::ofSize(F);
    InverseRealFft& inverse = InverseRealFft::ofSize(F);
    std::vector<SplitSpectrum> kernels;
    for (const std::vector<double>& kernel : taps)
        kernels.push_back(kernelSpectrum(kernel, T, forward));
    // The spectra of one block's streams, kept while every output reads them.
    std::vector<SplitSpectrum> blocks(S, splitSpectrum(F));
    SplitSpectrum product = splitSpectrum(F);
    const std::size_t perOutput = (out.size() + outputs - 1) / outputs;
    for (std::size_t a0 = 0; a0 < perOutput; a0 += step) {
        for (std::size_t c = 0; c < S; ++c) blockSpectrum(x, S, c, a0, forward, blocks[c]);
        for (std::size_t b = 0; b < outputs; ++b) {
            bool first = true;
            for (std::size_t c = 0; c < S; ++c) {
                if (kernels[b * S + c].parts.empty()) continue;
                multiplySpectra(kernels[b * S + c], blocks[c], first, product);
                first = false;
            }
            if (first) std::fill(product.parts.begin(), product.parts.end(), 0.0);
            const std::span<double> bins = inverse.spectrumInput();
            joinBins(product.re(), product.im(), bins.size() / 2, bins.data());
            const std::span<const double> circular = inverse.transform();
            const std::size_t written = std::min(step, outputsOfPhase(out.size(), outputs, b) - a0);
            scatter(circular.data() + T - 1, written, outputs, out.data() + a0 * outputs + b);
        }
    }
}

}  // namespace tavrin
