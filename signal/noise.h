#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace tavrin {

// Fills its argument with uniform integers r in [0, 2^31 - 1] (u = r * 2^-31 lies in [0, 1)).
using UniformDraws = std::function<void(std::span<std::uint32_t>)>;

// Uniform integers in [0, 2^31 - 1] from a generator seeded afresh from the system's entropy
// source on every call, so that no two records share their noise.
void entropyDraws(std::span<std::uint32_t> out);

// Gaussian noise by the cosine half of the Box-Muller transform: out[n] = sigma * sqrt(2 ln(1 /
// (1 - u1[n]))) * cos(2 pi u2[n]) + mu, one pair of draws per sample (u1 first, then u2), in the
// voltage unit of mu. sigma >= 0 and mu finite; sigma = 0 gives exactly mu; results that would
// overflow are held at +-DBL_MAX. Takes 2 * out.size() draws.
void gaussianSig(double sigma, double mu, std::span<double> out,
                 const UniformDraws& draws = entropyDraws);

// out[n] = signal[n] + a fresh gaussianSig(sigma, mu) record, held at +-DBL_MAX;
// signal.size() == out.size(), and signal may be out itself.
void addGaussianNoiseSig(std::span<const double> signal, double sigma, double mu,
                         std::span<double> out, const UniformDraws& draws = entropyDraws);

}  // namespace tavrin
