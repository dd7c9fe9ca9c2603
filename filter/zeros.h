#pragma once

#include <complex>
#include <span>
#include <vector>

// The zeros of a design: the roots of its coefficients read as a polynomial in z.
namespace tavrin {

// The roots of P(z) = h[0] z^(N-1) + h[1] z^(N-2) + ... + h[N-1], the zeros of
// H(z) = sum h[n] z^-n: the eigenvalues of P's balanced companion matrix, each polished by Newton
// steps on P. Leading zero taps lower the degree; each trailing zero tap is a root at z = 0.
// Returns N - 1 - (leading zero taps) roots in no particular order: none when h is all zeros or
// has a single nonzero tap at its end. Empty too when h holds a non-finite value or the eigenvalue
// iteration does not converge.
//   h: the coefficients h[0] .. h[N-1], any N >= 0 (a design has 25..255).
std::vector<std::complex<double>> coefficientZeros(std::span<const double> h);

}  // namespace tavrin
