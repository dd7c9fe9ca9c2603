#pragma once

#include <span>

namespace tavrin {

// out[n] = cos(2 pi f n + phi) for n < out.size(): f in cycles per sample and phi in radians,
// both finite. Takes the cosine and sine of 128 + out.size() / 128 angles rather than one per
// sample.
void cosineWave(double f, double phi, std::span<double> out);

// out[n] = sin(2 pi f n + phi) for n < out.size(), under the same terms as cosineWave.
void sineWave(double f, double phi, std::span<double> out);

}  // namespace tavrin
