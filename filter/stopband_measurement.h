#pragma once

#include <span>

// The stopband attenuation and the transition widths of a design, measured on the magnitudes of
// its response as the design run computes them.
namespace tavrin {

struct StopbandMeasure {
    double attenuation = -1.0;     // dB > 0: minus the highest level of the stopband(s)
    double transition = -1.0;      // normalised width (1.0 = fs/2); band pass: the lower transition
    double transitionHigh = -1.0;  // band pass: the upper transition; -1 otherwise
    bool valid = false;            // false: no -3 dB edge or no stopband; the values above stay -1
};

// The rule, on L = magnitudeDb.size() >= 2 bins, bin k at the normalised frequency k / L, for a
// filter of type 0 low pass, 1 band pass about the normalised centre, 2 high pass. Each edge of
// the passband is read along the bins leading away from the passband (low pass: upwards from 0;
// high pass: downwards from fs/2; band pass: both ways from the centre bin floor(centre L)):
//   1. the -3 dB bin is the farthest bin along that still lies above -3 dB;
//   2. the stopband starts at the first minimum past it (the first bin after which the magnitude
//      rises again: the first null of the transition) and runs to the end (0 or fs/2);
//   3. the side's level is the highest magnitude over that stopband; the attenuation is minus
//      the highest level of all sides;
//   4. with delta = 10^(level / 20), the side's transition runs from the last frequency before the
//      -3 dB bin where the gain is still 1 - delta or more to the first frequency past it where the
//      magnitude has fallen to the level (both crossings interpolated linearly in dB between
//      bins): the band between the passband and stopband edges of a window design of that
//      attenuation. A side without a stopband, or whose passband never comes within delta of
//      unit gain, leaves the measure invalid.
StopbandMeasure measureStopband(int filterType, std::span<const double> magnitudeDb, double centre);

}  // namespace tavrin
