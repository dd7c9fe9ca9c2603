#include "filter/FilterRequirements.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

#include "filter/BKLFilter.h"
#include "filter/design_ranges.h"
#include "filter/design_run.h"
#include "filter/windows.h"
#include "platform/Fft.h"

namespace tavrin {

namespace {

constexpr int kFewestTaps = 25;
constexpr int kMostTaps = 255;
// The designer accepts no beta of 0: Kaiser's beta 0 (As below 21 dB) is designed as this one,
// which is the rectangular window to within 3e-5.
constexpr double kLeastKaiserBeta = 0.01;
// Points of the transform that verifies a design: 8193 frequencies from 0 to fs/2.
constexpr std::size_t kVerifyPoints = 16384;

// Transition widths and attainable attenuations of the fixed windows, in window order, kept here
// alone. Measured with this program's own design run: Double low passes of 51, 75, 101, 151, 201
// and 255 taps at cutoffs 0.2, 0.35, 0.5 and 0.65, their response on 32768 frequencies, read by
// measureStopband's rule (the attenuation as minus the highest sidelobe past the first null; the
// width from where the gain falls below 1 - delta to where it falls below delta, delta the
// sidelobe amplitude). The attenuation is the least measured, rounded down to 0.5 dB: the
// frequency-sampled ideal response keeps the sidelobes 3 to 5 dB above the textbook 21, 44, 53
// and 74 dB of the first four windows, which no length here reaches. The constant is N times
// the width at fs = 1: the textbook main-lobe figures for the first four (measured 0.65, 4.92,
// 2.98, 2.83, so the estimate errs long and the search shortens it), the largest measured,
// rounded up to 0.1, for the others.
constexpr WindowTransition kWindowTable[] = {
    {0.9, 16.0},   // Rectangular      (measured 16.2 to 16.9 dB)
    {5.5, 71.0},   // Blackman         (71.1 to 71.4 dB)
    {3.3, 48.0},   // Hamming          (48.2 to 50.9 dB)
    {3.1, 39.5},   // Hann             (39.7 to 39.8 dB)
    {7.1, 101.0},  // Blackman-Harris  (6.93 to 7.09; 101.2 to 102.1 dB)
    {1.8, 29.5},   // Cosine           (1.73 to 1.77; 29.7 to 29.9 dB)
    {7.1, 99.0},   // Nutall           (6.95 to 7.09; 99.4 to 101.0 dB)
    {7.2, 101.5},  // Blackman-Nutall  (6.96 to 7.15; 102.0 to 104.9 dB)
    {8.9, 84.5},   // Flat Top         (8.75 to 8.85; 84.6 to 87.4 dB)
};

std::string formatted(const char* format, double a, double b = 0.0) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

bool finite(const FilterRequirements& r) {
    return std::isfinite(r.passEdge[0]) && std::isfinite(r.stopEdge[0]) &&
           (r.filterType != kBandPass ||
            (std::isfinite(r.passEdge[1]) && std::isfinite(r.stopEdge[1])));
}

// The narrowest transition, normalised.
double narrowestTransition(const FilterRequirements& r) {
    switch (r.filterType) {
        case kLowPass:
            return r.stopEdge[0] - r.passEdge[0];
        case kHighPass:
            return r.passEdge[0] - r.stopEdge[0];
        default:
            return std::min(r.passEdge[0] - r.stopEdge[0], r.stopEdge[1] - r.passEdge[1]);
    }
}

// The design's cutoff and centre as the designer takes them, normalised: the transition
// midpoints, for band pass the half width and the centre of the band between them.
struct Placement {
    double cutoff;     // the user's cutoff (band pass: half width)
    double centre;     // band pass only, else 0
    double prototype;  // the low-pass prototype's cutoff
};
Placement midpoints(const FilterRequirements& r) {
    const double low = 0.5 * (r.passEdge[0] + r.stopEdge[0]);
    if (r.filterType == kLowPass) return {low, 0.0, low};
    if (r.filterType == kHighPass) return {low, 0.0, 1.0 - low};
    const double high = 0.5 * (r.passEdge[1] + r.stopEdge[1]);
    const double half = 0.5 * (high - low);
    return {half, 0.5 * (high + low), half};
}

// The midpoints as a design of `taps` taps places them. Its ideal response samples the prototype
// at the frequencies 2k/N and passes k = 0..K, K = floor((N f + 1) / 2), so its transition is
// centred on (2K + 1) / N whatever f within that K: the cutoff given is the middle of the K whose
// centre lies nearest the wanted midpoint (the midpoint itself where that leaves the designer's
// range), which halves the worst misplacement of the midpoint as it stands.
Placement placement(const FilterRequirements& r, int taps) {
    const Placement mid = midpoints(r);
    const double n = static_cast<double>(taps);
    const double k = std::max(0.0, std::round((n * mid.prototype - 1.0) / 2.0));
    const double prototype = 2.0 * k / n;
    Placement p = mid;
    p.prototype = prototype;
    p.cutoff = r.filterType == kHighPass ? 1.0 - prototype : prototype;
    const bool band = r.filterType == kBandPass;
    const double low = band ? p.centre - p.cutoff : p.cutoff;
    const double high = band ? p.centre + p.cutoff : p.cutoff;
    return low >= kLowestCutoff && high <= kHighestCutoff && prototype > 0.0 ? p : mid;
}

int odd(int n) {
    return n % 2 == 0 ? n + 1 : n;
}

int bitsOfWidth(int widthIndex) {
    return 21 - widthIndex;
}

// |H(f)|^2 of h at the normalised frequency f, summed directly.
double powerAt(std::span<const double> h, double f) {
    std::complex<double> sum = 0.0;
    const double w = std::numbers::pi * f;
    for (std::size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -w * static_cast<double>(n));
    return std::norm(sum);
}

double db(double power) {
    return 10.0 * std::log10(power);
}

// One band [from, to] of the grid and its edges: the largest and smallest power over it.
struct BandPower {
    double largest = 0.0;
    double smallest = std::numeric_limits<double>::infinity();
    void take(double p) {
        largest = std::max(largest, p);
        smallest = std::min(smallest, p);
    }
};
BandPower bandPower(std::span<const double> power, std::span<const double> h, double from,
                    double to) {
    BandPower band;
    const double bins = static_cast<double>(power.size() - 1);
    const auto first = static_cast<std::size_t>(std::ceil(from * bins));
    const auto last = static_cast<std::size_t>(std::floor(to * bins));
    for (std::size_t k = first; k <= last && k < power.size(); ++k) band.take(power[k]);
    band.take(powerAt(h, from));
    band.take(powerAt(h, to));
    return band;
}

// The note for a width whose rounding keeps the stopband from As: the floor and the narrowest
// width expected to clear it.
std::string floorNote(int widthIndex, double floorDb, int suggestedWidth) {
    const std::string choice =
        suggestedWidth == kWidthDouble
            ? std::string("choose Double")
            : formatted("choose %.0f bits or more", bitsOfWidth(suggestedWidth));
    return formatted("ERROR - %.0f-bit coefficients floor the stopband near %.0f dB: ",
                     bitsOfWidth(widthIndex), floorDb) +
           choice;
}

struct Search {
    const FilterRequirements& r;
    DesignedCoefficients designed;

    RequirementsMeasure measure(int taps, double beta, int widthIndex) {
        const Placement place = placement(r, taps);
        designCoefficients(r.filterType, widthIndex, r.window, beta, place.prototype, place.centre,
                           static_cast<std::size_t>(taps), designed);
        return measureRequirements(r, designed.precision);
    }
    RequirementsMeasure measure(int taps, double beta) { return measure(taps, beta, r.widthIndex); }

    // When the double-precision design meets what the quantised one misses, the width is to
    // blame: the note with the measured floor and the narrowest width that meets by design.
    std::optional<std::string> widthBlamed(int taps, double beta, const RequirementsMeasure& m) {
        if (r.widthIndex == kWidthDouble || !measure(taps, beta, kWidthDouble).meets(r))
            return std::nullopt;
        int suggested = kWidthDouble;
        for (int w = r.widthIndex - 1; w >= 1; --w) {
            if (measure(taps, beta, w).meets(r)) {
                suggested = w;
                break;
            }
        }
        return floorNote(r.widthIndex, m.stopbandLevel, suggested);
    }
};

}  // namespace

std::string checkRequirements(const FilterRequirements& r) {
    if (r.filterType < kLowPass || r.filterType > kHighPass)
        return "VALID RANGE: filter type 0 (low pass), 1 (band pass) or 2 (high pass)";
    if (r.units < kFilterUnitsNorm || r.units > kFilterUnitsMHz)
        return "VALID RANGE: units 0 (Norm), 1 (KHz) or 2 (MHz)";
    if (r.units != kFilterUnitsNorm && !(r.samplingFreq > 0.0 && std::isfinite(r.samplingFreq)))
        return "VALID RANGE: fsampling > 0";
    if (!finite(r)) return "VALID RANGE: band edges are finite numbers";
    const bool band = r.filterType == kBandPass;
    const double lowest = band ? r.stopEdge[0] : std::min(r.passEdge[0], r.stopEdge[0]);
    const double highest = band ? r.stopEdge[1] : std::max(r.passEdge[0], r.stopEdge[0]);
    if (!(lowest > 0.0 && highest < 1.0))
        return "VALID RANGE: 0 < band edges < 1 (normalised, 1 = fs/2)";
    switch (r.filterType) {
        case kLowPass:
            if (!(r.stopEdge[0] > r.passEdge[0]))
                return "VALID RANGE: stop edge > pass edge (low pass)";
            break;
        case kHighPass:
            if (!(r.passEdge[0] > r.stopEdge[0]))
                return "VALID RANGE: pass edge > stop edge (high pass)";
            break;
        default:
            if (!(r.passEdge[0] > r.stopEdge[0]))
                return "VALID RANGE: lower pass edge > lower stop edge (band pass)";
            if (!(r.passEdge[1] > r.passEdge[0]))
                return "VALID RANGE: upper pass edge > lower pass edge (band pass)";
            if (!(r.stopEdge[1] > r.passEdge[1]))
                return "VALID RANGE: upper stop edge > upper pass edge (band pass)";
            break;
    }
    if (!(r.passbandRipple > 0.0 && std::isfinite(r.passbandRipple)))
        return "VALID RANGE: passband ripple Ap > 0 dB";
    if (!(r.stopbandAttenuation > r.passbandRipple && std::isfinite(r.stopbandAttenuation)))
        return "VALID RANGE: stopband attenuation As > passband ripple Ap";
    if (r.window != kKaiserWindow && !windowTransition(r.window))
        return "VALID RANGE: method Kaiser or a window without parameter (0 to 8)";
    if (r.widthIndex < kWidthDouble || r.widthIndex > kWidthLast)
        return "VALID RANGE: width index 0 (Double) to 13 (8 bits)";
    // The designer's range for the cutoff (band pass: for the band's two ends).
    const Placement p = midpoints(r);
    const double low = band ? p.centre - p.cutoff : p.cutoff;
    const double high = band ? p.centre + p.cutoff : p.cutoff;
    if (!(low >= kLowestCutoff && high <= kHighestCutoff))
        return "VALID RANGE: transition midpoints within 0.01 to 0.99 (the designer's cutoff "
               "range)";
    return {};
}

double kaiserBeta(double a) {
    if (a > 50.0) return 0.1102 * (a - 8.7);
    if (a >= 21.0) return 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
    return 0.0;
}

int kaiserLength(double a, double transition) {
    const double n = std::ceil((a - 7.95) / (14.36 * transition / 2.0)) + 1.0;
    if (!(n < 1e6)) return 1000001;
    return odd(static_cast<int>(n));
}

std::optional<WindowTransition> windowTransition(int window) {
    if (window < 0 || window >= static_cast<int>(std::size(kWindowTable))) return std::nullopt;
    return kWindowTable[window];
}

double quantisationFloorDb(int widthIndex) {
    if (widthIndex == kWidthDouble) return -std::numeric_limits<double>::infinity();
    return -(6.02 * (bitsOfWidth(widthIndex) - 1) + 1.76);
}

RequirementsMeasure measureRequirements(const FilterRequirements& r, std::span<const double> h) {
    Fft& fft = Fft::ofSize(kVerifyPoints);
    const std::span<double> x = fft.realInput();
    std::fill(x.begin(), x.end(), 0.0);
    std::copy(h.begin(), h.end(), x.begin());
    const std::span<const double> pairs = fft.transformRealInput();
    std::vector<double> power(kVerifyPoints / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = pairs[2 * k] * pairs[2 * k] + pairs[2 * k + 1] * pairs[2 * k + 1];

    RequirementsMeasure m;
    BandPower pass, stop, stopHigh;
    double passEdgePower = 0.0, stopEdgePower = 0.0;
    switch (r.filterType) {
        case kLowPass:
            pass = bandPower(power, h, 0.0, r.passEdge[0]);
            stop = bandPower(power, h, r.stopEdge[0], 1.0);
            passEdgePower = powerAt(h, r.passEdge[0]);
            stopEdgePower = powerAt(h, r.stopEdge[0]);
            break;
        case kHighPass:
            pass = bandPower(power, h, r.passEdge[0], 1.0);
            stop = bandPower(power, h, 0.0, r.stopEdge[0]);
            passEdgePower = powerAt(h, r.passEdge[0]);
            stopEdgePower = powerAt(h, r.stopEdge[0]);
            break;
        default: {
            pass = bandPower(power, h, r.passEdge[0], r.passEdge[1]);
            stop = bandPower(power, h, 0.0, r.stopEdge[0]);
            stopHigh = bandPower(power, h, r.stopEdge[1], 1.0);
            stop.take(stopHigh.largest);
            passEdgePower = std::min(powerAt(h, r.passEdge[0]), powerAt(h, r.passEdge[1]));
            stopEdgePower = std::max(powerAt(h, r.stopEdge[0]), powerAt(h, r.stopEdge[1]));
            break;
        }
    }
    const double above = db(pass.largest);
    const double below = -db(pass.smallest);
    m.passbandDeviation = std::max(above, below);
    m.stopbandLevel = db(stop.largest);
    // Within 0.01 dB of the edge's own value: the transition, not the ripple, sets the figure.
    m.passAtEdge = below >= above && -db(passEdgePower) >= below - 0.01;
    m.stopAtEdge = db(stopEdgePower) >= m.stopbandLevel - 0.01;
    return m;
}

RequirementsOutcome designToRequirements(const FilterRequirements& r) {
    RequirementsOutcome out;
    out.note = checkRequirements(r);
    if (!out.note.empty()) return out;

    const double transition = narrowestTransition(r);
    const double as = r.stopbandAttenuation;
    if (r.widthIndex != kWidthDouble && -as < quantisationFloorDb(r.widthIndex)) {
        // One bit of headroom over the estimate, which takes no account of the length.
        int suggested = kWidthDouble;
        for (int w = r.widthIndex - 1; w >= 1; --w) {
            if (quantisationFloorDb(w) <= -(as + 6.02)) {
                suggested = w;
                break;
            }
        }
        out.note = floorNote(r.widthIndex, quantisationFloorDb(r.widthIndex), suggested);
        return out;
    }

    const bool kaiser = r.window == kKaiserWindow;
    double beta = 0.0;
    if (kaiser) {
        out.estimatedBeta = kaiserBeta(as);
        out.estimatedTaps = kaiserLength(as, transition);
        if (out.estimatedBeta > kKaiserBetaLimit) {
            out.note = formatted("ERROR - %.1f dB of stopband attenuation needs Kaiser β = %.2f",
                                 as, out.estimatedBeta) +
                       formatted(" (%.0f at most): lower the attenuation", kKaiserBetaLimit);
            return out;
        }
        beta = std::max(out.estimatedBeta, kLeastKaiserBeta);
    } else {
        const WindowTransition t = *windowTransition(r.window);
        // A window design's ripples are about equal in the passband and the stopband.
        const double ripple = 20.0 * std::log10(1.0 + std::pow(10.0, -t.attenuation / 20.0));
        static const char* const kNames[] = {"Rectangular", "Blackman",        "Hamming",
                                             "Hann",        "Blackman-Harris", "Cosine",
                                             "Nutall",      "Blackman-Nutall", "Flat Top"};
        if (as > t.attenuation) {
            out.note = std::string("ERROR - The ") + kNames[r.window] +
                       formatted(
                           " window reaches about %g dB of stopband attenuation, not "
                           "%g dB: choose Kaiser or another window",
                           t.attenuation, as);
            return out;
        }
        if (r.passbandRipple < ripple) {
            out.note = std::string("ERROR - The ") + kNames[r.window] +
                       formatted(
                           " window keeps about %.3f dB of passband ripple, not %.3f dB: "
                           "choose Kaiser or another window",
                           ripple, r.passbandRipple);
            return out;
        }
        out.estimatedTaps = odd(static_cast<int>(std::ceil(t.constant / (transition / 2.0))));
    }
    if (out.estimatedTaps > kMostTaps) {
        out.note = formatted("ERROR - The requirements need about %.0f taps (%.0f at most)",
                             out.estimatedTaps, kMostTaps);
        return out;
    }
    Search search{r, {}};
    int taps = std::max(out.estimatedTaps, kFewestTaps);
    double target = as;  // the attenuation beta is taken for; raised when sidelobes miss
    RequirementsMeasure m = search.measure(taps, beta);
    while (!m.meets(r)) {
        const bool stopMisses = m.stopbandMargin(r) < 0.0;
        const bool rippleBound = stopMisses ? !m.stopAtEdge : !m.passAtEdge;
        if (rippleBound && kaiser && beta < kKaiserBetaLimit) {
            // Sidelobes or passband ripple, not the transition: a larger beta lowers both.
            target += std::max(-m.stopbandMargin(r), 0.0) + 1.0;
            beta = std::min(std::max(kaiserBeta(target), beta + 0.1), kKaiserBetaLimit);
        } else if (rippleBound) {
            if (auto note = search.widthBlamed(taps, beta, m)) {
                out.note = *note;
                return out;
            }
            taps += 2;
        } else {
            taps += 2;
        }
        if (taps > kMostTaps) {
            if (auto note = search.widthBlamed(kMostTaps, beta, m)) {
                out.note = *note;
            } else {
                out.note = formatted(
                    "ERROR - The requirements need more than %.0f taps (the "
                    "estimate was %.0f)",
                    kMostTaps, out.estimatedTaps);
            }
            return out;
        }
        m = search.measure(taps, beta);
    }
    // The shortest length that meets at this beta.
    while (taps - 2 >= kFewestTaps) {
        const RequirementsMeasure shorter = search.measure(taps - 2, beta);
        if (!shorter.meets(r)) break;
        taps -= 2;
        m = shorter;
    }

    const Placement p = placement(r, taps);
    const double scale = r.units == kFilterUnitsNorm ? 1.0 : r.samplingFreq * 0.5;
    out.met = true;
    out.taps = taps;
    out.betaUpsilon = kaiser ? beta : 0.0;
    out.measure = m;
    out.parameters = {
        {keys::kFpUnits, Object::integer(r.units)},
        {keys::kFpFilterType, Object::integer(r.filterType)},
        {keys::kFpFilterWidth, Object::integer(r.widthIndex)},
        {keys::kFpWindowType, Object::integer(r.window)},
        {keys::kFpSamplingFreq, Object::real(r.units == kFilterUnitsNorm ? 0.0 : r.samplingFreq)},
        {keys::kFpCutoffFreq, Object::real(p.cutoff * scale)},
        {keys::kFpCenterFreq, Object::real(p.centre * scale)},
        {keys::kFpFilterLength, Object::real(static_cast<double>(taps))},
        {keys::kFpBetaUpsilon, Object::real(out.betaUpsilon)},
    };
    return out;
}

void storeRequirements(const FilterRequirements& r, BKLFilter& record) {
    const bool band = r.filterType == kBandPass;
    record.setReqPassEdge(Object::real(r.passEdge[0]));
    record.setReqStopEdge(Object::real(r.stopEdge[0]));
    record.setReqPassEdgeHigh(band ? Object::real(r.passEdge[1]) : Object());
    record.setReqStopEdgeHigh(band ? Object::real(r.stopEdge[1]) : Object());
    record.setReqPassbandRipple(Object::real(r.passbandRipple));
    record.setReqStopbandAttenuation(Object::real(r.stopbandAttenuation));
    record.setReqMethod(Object::integer(r.window));
}

std::optional<FilterRequirements> storedRequirements(const BKLFilter& record) {
    if (!holdsIndex(record.filterType(), kHighPass) ||
        !holdsIndex(record.filterWidth(), kWidthLast) ||
        !holdsIndex(record.unitsType(), kFilterUnitsMHz) ||
        !holdsIndex(record.reqMethod(), kKaiserWindow))
        return std::nullopt;
    FilterRequirements r;
    r.filterType = static_cast<int>(record.filterType().integerValue());
    const bool band = r.filterType == kBandPass;
    for (const Object* number : {&record.reqPassEdge(), &record.reqStopEdge(),
                                 &record.reqPassbandRipple(), &record.reqStopbandAttenuation()})
        if (!holdsFiniteNumber(*number)) return std::nullopt;
    if (band && (!holdsFiniteNumber(record.reqPassEdgeHigh()) ||
                 !holdsFiniteNumber(record.reqStopEdgeHigh())))
        return std::nullopt;
    r.passEdge = {record.reqPassEdge().doubleValue(),
                  band ? record.reqPassEdgeHigh().doubleValue() : 0.0};
    r.stopEdge = {record.reqStopEdge().doubleValue(),
                  band ? record.reqStopEdgeHigh().doubleValue() : 0.0};
    r.passbandRipple = record.reqPassbandRipple().doubleValue();
    r.stopbandAttenuation = record.reqStopbandAttenuation().doubleValue();
    r.window = static_cast<int>(record.reqMethod().integerValue());
    r.widthIndex = static_cast<int>(record.filterWidth().integerValue());
    r.units = static_cast<int>(record.unitsType().integerValue());
    r.samplingFreq = r.units == kFilterUnitsNorm || !holdsFiniteNumber(record.dfThetaSamplingFreq())
                         ? 0.0
                         : record.dfThetaSamplingFreq().doubleValue();
    if (!checkRequirements(r).empty()) return std::nullopt;
    return r;
}

}  // namespace tavrin
