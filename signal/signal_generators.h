#pragma once

#include <span>

#include "signal/noise.h"

namespace tavrin {

// The clean signal generators. Each writes out[n] for the instants t = n / fs, n < out.size()
// <= 16384, with fs > 0 and every argument finite; frequencies are in the unit of fs, times (tau,
// t) in its reciprocal, amplitudes in the voltage unit, phases in radians. A result too large for
// a double is held at +-DBL_MAX.

// a cos(2 pi fa t + phi).
void cosineSig(double a, double fa, double phi, double fs, std::span<double> out);
// a sin(2 pi fa t + phi).
void sineSig(double a, double fa, double phi, double fs, std::span<double> out);
// a1 cos(2 pi fa1 t) + a2 cos(2 pi fa2 t).
void cosineTwoSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out);
// a1 sin(2 pi fa1 t) + a2 sin(2 pi fa2 t).
void sineTwoSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out);
// a1 sin(2 pi fa1 t) * a2 sin(2 pi fa2 t).
void mixerSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out);
// a * sum over m = 1 .. floor(m) of cos(2 pi m fa t + phi), phi added to every harmonic
// unchanged; all zeros for m < 1. Any number of harmonics costs the same (closed form).
void cosineSumSig(double a, double fa, double phi, double m, double fs, std::span<double> out);
// a * sum over m = 1 .. floor(m) of sin(2 pi m fa t + phi), as cosineSumSig.
void sineSumSig(double a, double fa, double phi, double m, double fs, std::span<double> out);
// a where t < tau, else 0.
void rectSig(double a, double tau, double fs, std::span<double> out);
// sin(beta pi t) / (beta pi t), exactly 1 at t = 0; 0 where beta pi t overflows a double.
void sincBetaSig(double beta, double fs, std::span<double> out);
// The square of sincBetaSig, in [0, 1].
void sincSquaredBetaSig(double beta, double fs, std::span<double> out);

// Samples signal function index (0 .. 10, numbered as the signal designer's functions) with
// parameters parm1 .. parm6 at t = n / fs into samples (at most 16384), with its additive
// Gaussian noise drawn fresh from draws, and writes the function's highest frequency to fMax
// (held at DBL_MAX). An index above 10 gives zeros and fMax = 0.
void signalTimeDomain(unsigned index, double fs, double parm1, double parm2, double parm3,
                      double parm4, double parm5, double parm6, double& fMax,
                      std::span<double> samples, const UniformDraws& draws = entropyDraws);

}  // namespace tavrin
