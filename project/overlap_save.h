#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tavrin {

// The shape of a bank of correlations: `streams` inputs, `outputs` interleaved outputs, `span`
// taps at most per kernel, `count` outputs in all.
struct CorrelationBankShape {
    std::size_t streams = 1;
    std::size_t outputs = 1;
    std::size_t span = 1;
    std::size_t count = 0;
};

// Estimated cost of correlateOverlapSave for a bank of that shape, in multiply-adds of the direct
// sum: the same unit as (outputs) * (taps per output) for the direct form.
double overlapSaveCost(const CorrelationBankShape& shape);

// A bank of correlations by overlap-save FFT blocks, within the rounding of the transforms:
// out[a * O + b] = sum_c sum_u taps[b * S + c][u] * streams[c][a + u] for every index below
// out.size(), with S = streams.size() >= 1 inputs each read as 0 beyond its end and O = outputs
// >= 1 interleaved outputs. taps.size() = O * S; a kernel may be empty (no term), not all of them.
// With one stream and one output, out may start at or before the stream in the same array.
void correlateOverlapSave(std::span<const std::span<const double>> streams,
                          std::span<const std::vector<double>> taps, std::size_t outputs,
                          std::span<double> out);

}  // namespace tavrin
