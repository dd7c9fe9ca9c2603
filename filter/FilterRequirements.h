#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "filter/filter_keys.h"
#include "platform/Object.h"

namespace tavrin {

class BKLFilter;

// What a filter must do, from which a design is found: band edges, passband ripple and stopband
// attenuation, the method (Kaiser, shortest, or one fixed window) and the coefficient width.
// Frequencies are normalised, 1.0 = fs/2; units and fs only say in which unit the design's
// parameters are given.
struct FilterRequirements {
    int filterType = kLowPass;  // 0 low pass, 1 band pass, 2 high pass
    // Low and high pass: passEdge[0] and stopEdge[0]. Band pass: the lower edges at [0], the
    // upper at [1]: stopEdge[0] < passEdge[0] < passEdge[1] < stopEdge[1].
    std::array<double, 2> passEdge{0.0, 0.0};
    std::array<double, 2> stopEdge{0.0, 0.0};
    double passbandRipple = 0.1;        // Ap, dB > 0: the largest |gain in dB| over the passband
    double stopbandAttenuation = 60.0;  // As, dB > Ap: minus the highest level over the stopband
    // kKaiserWindow: Kaiser, the shortest design; 0..8: that fixed window.
    int window = kKaiserWindow;
    int widthIndex = kWidthDouble;  // 0 Double, 1..13 = 20..8 bits
    int units = kFilterUnitsNorm;   // the unit of the design's cutoff, centre and fs
    double samplingFreq = 0.0;      // fs in KHz or MHz; unused in Norm

    bool operator==(const FilterRequirements&) const = default;
};

// The empty text when the requirements can be designed for; otherwise a "VALID RANGE: " note
// naming the field and the rule it breaks.
std::string checkRequirements(const FilterRequirements& r);

// Kaiser's beta for a stopband attenuation of As dB: 0.1102 (As - 8.7) above 50 dB,
// 0.5842 (As - 21)^0.4 + 0.07886 (As - 21) from 21 to 50, 0 below. The designer's Kaiser window
// takes this beta as it stands (I0(beta sqrt(1 - t^2)) / I0(beta)).
double kaiserBeta(double attenuationDb);
// Kaiser's length for As dB over a transition of `transition` normalised width (1.0 = fs/2):
// ceil((As - 7.95) / (14.36 transition / 2)) + 1, raised to odd.
int kaiserLength(double attenuationDb, double transition);

// A fixed window's transition width and the attenuation it reaches at any length.
struct WindowTransition {
    double constant;     // transition width times N, at fs = 1
    double attenuation;  // dB
};
// The table entry of window 0..8; nullopt for Kaiser, Chebyshev or another index.
std::optional<WindowTransition> windowTransition(int window);

// The stopband floor that rounding to a width leaves, estimated from the width alone: 6.02 dB a
// bit of the b - 1 magnitude bits plus 1.76 dB (about 92 dB for 16 bits); infinite for Double.
double quantisationFloorDb(int widthIndex);

// The response of coefficients against requirements, on a grid of 8193 frequencies from 0 to
// fs/2 (four times the designer's 2048 bins) and at the band edges themselves.
struct RequirementsMeasure {
    double passbandDeviation = 0.0;  // dB: the largest |gain in dB| over the passband
    double stopbandLevel = 0.0;      // dB: the highest level over the stopband(s)
    bool passAtEdge = false;         // the deviation is the droop at a pass edge
    bool stopAtEdge = false;         // the level is the transition's at a stop edge
    double passbandMargin(const FilterRequirements& r) const {
        return r.passbandRipple - passbandDeviation;
    }
    double stopbandMargin(const FilterRequirements& r) const {
        return -stopbandLevel - r.stopbandAttenuation;
    }
    bool meets(const FilterRequirements& r) const {
        return passbandMargin(r) >= 0.0 && stopbandMargin(r) >= 0.0;
    }
};
// h: the N (>= 1) coefficients, the quantised ones of a fixed-point design; r valid.
RequirementsMeasure measureRequirements(const FilterRequirements& r, std::span<const double> h);

// The design found for requirements, or why there is none.
struct RequirementsOutcome {
    bool met = false;
    std::string note;  // met: empty; otherwise an "ERROR - " or "VALID RANGE: " note
    // The design: the nine "KEYFP_" parameters of designFilterWithParameters.
    Dictionary parameters;
    int taps = 0;
    double betaUpsilon = 0.0;     // Kaiser beta of the design (0 for a fixed window)
    int estimatedTaps = 0;        // the formula's length, before verification
    double estimatedBeta = 0.0;   // Kaiser's beta from As (0 for a fixed window)
    RequirementsMeasure measure;  // of the design's quantised coefficients
};

// Designs for the requirements: the length (and beta) from the formulas, then the shortest odd
// length from 25 to 255 (and, for Kaiser, the beta) whose quantised design meets them.
RequirementsOutcome designToRequirements(const FilterRequirements& r);

// Writes the requirements into the record's optional keys; its type, width, units and fs are
// the record's own fields.
void storeRequirements(const FilterRequirements& r, BKLFilter& record);
// The requirements a record was designed to; nullopt when it holds none, or a set that is
// incomplete, of the wrong kinds or invalid (the design then reads as one without requirements).
std::optional<FilterRequirements> storedRequirements(const BKLFilter& record);

}  // namespace tavrin
