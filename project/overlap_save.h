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

// A bank of correlations by overlap-save FFT blocks, within the rounding of the transforms: with
// S = streams >= 1 inputs taken from x (stream c holds x[c], x[c + S], ..., read as 0 beyond the
// end of x) and O = outputs >= 1 interleaved outputs, out[a * O + b] = sum_c sum_u
// taps[b * S + c][u] * x[(a + u) * S + c] for every index below out.size(). taps.size() = O * S;
// a kernel may be empty (no term), not all of them. With O <= S, out may start at or before x in
// the same array: no output lands on a sample still to be read.
void correlateOverlapSave(std::span<const double> x, std::size_t streams,
                          std::span<const std::vector<double>> taps, std::size_t outputs,
                          std::span<double> out);

}  // namespace tavrin
