#include "project/system_routines.h"

#include <algorithm>

#include "platform/vector_ops.h"
#include "project/multirate_chain.h"
#include "project/project_keys.h"
#include "signal/signal_keys.h"

namespace tavrin {
namespace {

// The multiplier of a sign code: +1 or -1, none for any other code (the term is left out).
double multiplier(int signCode) {
    return signCode == kSignPlus ? 1.0 : -1.0;
}

bool used(int signCode) {
    return signCode == kSignPlus || signCode == kSignMinus;
}

// out[i] = a * x[i] + 0.0: one term and a left-out one, which adds an exact +0.
void oneTerm(std::span<const double> x, double a, std::span<double> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a * x[i] + 0.0;
}

}  // namespace

void sumTwoSignals(std::span<const double> x1, std::span<const double> x2, int signCode1,
                   int signCode2, std::span<double> out) {
    // Multiplying by +-1 is exact, so each form equals the sum of the signed terms.
    if (used(signCode1) && used(signCode2)) {
        const double a1 = multiplier(signCode1), a2 = multiplier(signCode2);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = a1 * x1[i] + a2 * x2[i];
    } else if (used(signCode1)) {
        oneTerm(x1, multiplier(signCode1), out);
    } else if (used(signCode2)) {
        oneTerm(x2, multiplier(signCode2), out);
    } else {
        std::fill(out.begin(), out.end(), 0.0);
    }
}

void convolutionSysOut(std::span<const double> x, std::span<const double> h,
                       std::span<double> out) {
    interpolateFilterDecimate(x.first(out.size()), 1, 1, h, out);
}

void interpolateSignal(std::span<const double> x, std::size_t L, std::span<double> out) {
    // Backwards, sample q before the L outputs from q * L on, which only reach samples already
    // used when out is x.
    const std::size_t n = out.size();
    for (std::size_t q = (n + L - 1) / L; q-- > 0;) {
        const double sample = x[q];
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(q * L + 1),
                  out.begin() + static_cast<std::ptrdiff_t>(std::min(n, q * L + L)), 0.0);
        out[q * L] = sample;
    }
}

void decimateSignal(std::span<const double> x, std::size_t M, std::span<double> out) {
    const std::size_t n = x.size();
    const std::size_t kept = (n + M - 1) / M;
    for (std::size_t j = 0; j < kept; ++j) out[j] = x[j * M];
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept),
              out.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
}

void rescale(std::span<const double> x, int unitsIn, int& unitsOut, std::span<double> out) {
    double largest = 0.0, smallest = 0.0;
    vec::extremes(x, largest, smallest);
    if (unitsIn == kVolts && largest < 1.0) {
        vec::scale(x, 1000.0, out);
        unitsOut = kMilliVolts;
        return;
    }
    if (out.data() != x.data()) std::copy(x.begin(), x.end(), out.begin());
    unitsOut = unitsIn;
}

}  // namespace tavrin
