#pragma once

#include <vector>

namespace tavrin {

// Where the filter response chart pulls its plot array from at every redraw (the filter
// designer window, which owns the array).
class BKLMagPhaseSource {
public:
    virtual ~BKLMagPhaseSource() = default;
    // A fresh copy of the magnitude/phase plot array: empty, or the 4104 numbers of a design.
    virtual std::vector<double> theMagPhaseArray() const = 0;
    // The 2048 magnitudes in dB of the same design before quantisation, bin 0 first; empty when
    // there is none.
    virtual std::vector<double> theDoubleMagnitudeArray() const { return {}; }
    // The coefficients h[0] .. h[N - 1] of the same design as drawn: the precision coefficients
    // (the quantised values scaled back to the range of the double ones for a fixed-point
    // width, the double ones for Double); empty when there is no design.
    virtual std::vector<double> theCoefficients() const { return {}; }
    // The double-precision coefficients of the same design before quantisation, as many as
    // theCoefficients; empty when there is none (the views then show no overlay).
    virtual std::vector<double> theDoubleCoefficients() const { return {}; }
};

}  // namespace tavrin
