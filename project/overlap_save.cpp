#include "project/overlap_save.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/Fft.h"
#include "platform/InverseRealFft.h"

namespace tavrin {
namespace {

// Fewest taps for which blocks of transforms beat the vectorised direct sum.
constexpr std::size_t kFewestTaps = 64;
// Transform points per tap (rounded up to a power of two), and the largest transform.
constexpr std::size_t kPointsPerTap = 16;
constexpr std::size_t kLargestTransform = 8192;

std::size_t transformSize(std::size_t tapCount, std::size_t outputCount) {
    const std::size_t wanted = std::min(kPointsPerTap * std::bit_ceil(tapCount), kLargestTransform);
    return std::max(std::min(wanted, std::bit_ceil(outputCount + tapCount - 1)),
                    std::bit_ceil(2 * tapCount));
}

// Half spectrum (interleaved) of the taps reversed and zero padded to F points, divided by F so
// that the unscaled inverse transform gives the correlation itself.
std::vector<double> kernelSpectrum(std::span<const double> taps, Fft& forward) {
    const std::span<double> input = forward.realInput();
    std::reverse_copy(taps.begin(), taps.end(), input.begin());
    std::fill(input.begin() + static_cast<std::ptrdiff_t>(taps.size()), input.end(), 0.0);
    const std::span<const double> half = forward.transformRealInput();
    std::vector<double> kernel(half.size());
    const double inverse = 1.0 / static_cast<double>(forward.size());
    for (std::size_t i = 0; i < half.size(); ++i) kernel[i] = half[i] * inverse;
    return kernel;
}

// product = a * b for interleaved complex arrays of the same length.
void multiplySpectra(std::span<const double> a, std::span<const double> b,
                     std::span<double> product) {
    for (std::size_t i = 0; i < a.size(); i += 2) {
        const double re = a[i] * b[i] - a[i + 1] * b[i + 1];
        const double im = a[i] * b[i + 1] + a[i + 1] * b[i];
        product[i] = re;
        product[i + 1] = im;
    }
}

}  // namespace

bool overlapSavePays(std::size_t tapCount, std::size_t outputCount) {
    return tapCount >= kFewestTaps && outputCount >= kPointsPerTap * tapCount;
}

// Block a0 transforms x[a0 .. a0 + F - 1]; its circular convolution with the reversed taps holds
// out[a0 + i - (T - 1)] at i = T - 1 .. F - 1, where no sample wrapped round. Each block reads
// only samples at or after the outputs it writes, so out may overlap x from its start.
void correlateOverlapSave(std::span<const double> x, std::span<const double> taps,
                          std::span<double> out) {
    const std::size_t T = taps.size();
    const std::size_t count = out.size();
    const std::size_t F = transformSize(T, count);
    const std::size_t step = F - T + 1;
    Fft& forward = Fft::ofSize(F);
    InverseRealFft& inverse = InverseRealFft::ofSize(F);
    const std::vector<double> kernel = kernelSpectrum(taps, forward);
    for (std::size_t a0 = 0; a0 < count; a0 += step) {
        const std::span<double> input = forward.realInput();
        const std::size_t present = a0 < x.size() ? std::min(F, x.size() - a0) : 0;
        std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(a0), present, input.begin());
        std::fill(input.begin() + static_cast<std::ptrdiff_t>(present), input.end(), 0.0);
        multiplySpectra(forward.transformRealInput(), kernel, inverse.spectrumInput());
        const std::span<const double> circular = inverse.transform();
        std::copy_n(circular.begin() + static_cast<std::ptrdiff_t>(T - 1),
                    std::min(step, count - a0), out.begin() + static_cast<std::ptrdiff_t>(a0));
    }
}

}  // namespace tavrin
