#pragma once

#include <cstddef>
#include <span>

namespace tavrin {

// Tap count of the automatic low-pass filter.
inline constexpr std::size_t kAutoLowpassTaps = 255;
// Chebyshev window parameter of the automatic filter: sidelobes 70 dB below the main lobe.
inline constexpr double kAutoLowpassUpsilon = 3.5;

// The Multirate Model's own low-pass filter for interpolation by L and decimation by M (1 .. 12),
// working at the rate L * fs: the 255-point ideal response passing bins 0 .. K and 255 - K .. 254,
// K = floor((255 / max(L, M) + 1) / 2), that is up to about L * fs / (2 max(L, M)), times the
// Chebyshev window of 70 dB sidelobes; no gain normalisation. taps.size() == 255, symmetric about
// taps[127].
void autoGenLPF(std::size_t L, std::size_t M, std::span<double> taps);

}  // namespace tavrin
