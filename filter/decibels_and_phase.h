#pragma once

#include <span>

// Elementwise logarithm and arctangent of a spectrum, several bins at a time: the two costly
// steps of a frequency response. Both agree with the C library's log10 and atan within a few ulp.
// The logarithm is glibc's vector one where the processor has AVX2, else an own series.
namespace tavrin {

// db[k] = 20 log10(sqrt(re[k]^2 + im[k]^2)) = 10 log10(re[k]^2 + im[k]^2), decibels relative to
// 1.0; k < db.size() <= re.size(), im.size(). A zero bin gives -infinity.
void powerDecibels(std::span<const double> re, std::span<const double> im, std::span<double> db);
// powerDecibels by the own series alone, as processors without AVX2 compute it.
void seriesPowerDecibels(std::span<const double> re, std::span<const double> im,
                         std::span<double> db);

// phase[k] = atan(im[k] / re[k]) in radians, within [-pi/2, pi/2]: the arctangent of the quotient,
// not the four-quadrant angle; k < phase.size() <= re.size(), im.size().
void quotientArctangent(std::span<const double> im, std::span<const double> re,
                        std::span<double> phase);

// powerDecibels and quotientArctangent of bins given as interleaved (re, im) pairs, the layout
// of the real transform's output, so that no pass splits them: bin k is pairs[2k], pairs[2k + 1];
// k < db.size() (phase.size()) <= pairs.size() / 2.
void pairedPowerDecibels(std::span<const double> pairs, std::span<double> db);
void pairedQuotientArctangent(std::span<const double> pairs, std::span<double> phase);

}  // namespace tavrin
