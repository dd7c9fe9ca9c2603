/*
 * Builds the request for a low pass with its cutoff at 6 KHz and a 48 KHz sampling rate, so that
 * callers supply just the width index, window, length and window parameter.
 */
#include "filter/filter_keys.h"
#include "tools/screenshots.h"

tavrin::Dictionary tavrin::screenshots::lowPassAt6KHz(int widthIndex, int window, double taps,
                                                       double parameter) {
    // The sampling, cutoff and center values are plain numbers read in the unit set here.
    return {{keys::kFpUnits, Object::integer(kFilterUnitsKHz)},
            {keys::kFpFilterType, Object::integer(kLowPass)},
            {keys::kFpFilterWidth, Object::integer(widthIndex)},
            {keys::kFpWindowType, Object::integer(window)},
            {keys::kFpSamplingFreq, Object::real(48.0)},
            {keys::kFpCutoffFreq, Object::real(6.0)},
            {keys::kFpCenterFreq, Object::real(0.0)},
            {keys::kFpFilterLength, Object::real(taps)},
            {keys::kFpBetaUpsilon, Object::real(parameter)}};
}
