#pragma once

#include <span>

// Elementwise logarithm and arctangent of a spectrum, several bins at a time: the two costly
// steps of a frequency response. Both agree with the C library's log10 and atan within a few ulp.
namespace tavrin {

// db[k] = 20 log10(sqrt(re[k]^2 + im[k]^2)) = 10 log10(re[k]^2 + im[k]^2), decibels relative to
// 1.0; k < db.size() <= re.size(), im.size(). A zero bin gives -infinity.
void powerDecibels(std::span<const double> re, std::span<const double> im, std::span<double> db);

// phase[k] = atan(im[k] / re[k]) in radians, within [-pi/2, pi/2]: the arctangent of the quotient,
// not the four-quadrant angle; k < phase.size() <= re.size(), im.size().
void quotientArctangent(std::span<const double> im, std::span<const double> re,
                        std::span<double> phase);

}  // namespace tavrin
