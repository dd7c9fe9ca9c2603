#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

// Elementwise operations on arrays of doubles. Every output span is at least as long as the
// inputs it combines; the element count is the output's length unless stated.
namespace tavrin::vec {

// y[i] = value.
void fill(std::span<double> y, double value);
// y[i] = start + i * step.
void ramp(std::span<double> y, double start, double step);
// y[i] = a[i] + s.
void addScalar(std::span<const double> a, double s, std::span<double> y);
// y[i] = a[i] * s.
void scale(std::span<const double> a, double s, std::span<double> y);
// y[i] = a[i] + b[i].
void add(std::span<const double> a, std::span<const double> b, std::span<double> y);
// y[i] = a[i] * b[i].
void multiply(std::span<const double> a, std::span<const double> b, std::span<double> y);
// Reverses x in place.
void reverse(std::span<double> x);
// Largest element; -infinity for an empty array.
double maximum(std::span<const double> x);
// Smallest element; +infinity for an empty array.
double minimum(std::span<const double> x);
// maximum(x) and minimum(x) in one pass with independent partial results (for long arrays).
void extremes(std::span<const double> x, double& largest, double& smallest);
// Index of the last element greater than threshold; x.size() when there is none.
std::size_t lastAbove(std::span<const double> x, double threshold);
// Index of the first element greater than threshold; x.size() when there is none.
std::size_t firstAbove(std::span<const double> x, double threshold);
// Whether every element is finite (neither infinite nor NaN).
bool allFinite(std::span<const double> x);
// Sum of the elements.
double sum(std::span<const double> x);
// y[i] = 20 * log10(a[i] / reference): amplitude in dB.
void decibels(std::span<const double> a, double reference, std::span<double> y);
// y[i] = sqrt(re[i]^2 + im[i]^2).
void magnitude(std::span<const double> re, std::span<const double> im, std::span<double> y);
// Double to 32-bit integer, cutting the fraction towards zero; saturates outside the int32 range
// and maps NaN to 0.
inline std::int32_t fix32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

}  // namespace tavrin::vec
