#pragma once

// Keys of the filter parameter dictionary and of the filter results dictionary.
namespace tavrin::keys {

inline constexpr const char* kFpUnits = "KEYFP_UNITS";
inline constexpr const char* kFpFilterType = "KEYFP_FILTER_TYPE";
inline constexpr const char* kFpSamplingFreq = "KEYFP_SAMPLING_FREQ";
inline constexpr const char* kFpCutoffFreq = "KEYFP_CUTOFF_FREQ";
inline constexpr const char* kFpCenterFreq = "KEYFP_CENTER_FREQ";
inline constexpr const char* kFpFilterLength = "KEYFP_FILTER_LENGTH";
inline constexpr const char* kFpFilterWidth = "KEYFP_FILTER_WIDTH";
inline constexpr const char* kFpWindowType = "KEYFP_WINDOW_TYPE";
inline constexpr const char* kFpBetaUpsilon = "KEYFP_BETA_UPSILON";

inline constexpr const char* kFdr3dBLow = "KEYFDR_3DB_LOW";
inline constexpr const char* kFdr3dBHigh = "KEYFDR_3DB_HIGH";
inline constexpr const char* kFdr3dBBandwidth = "KEYFDR_3DB_BANDWIDTH";
inline constexpr const char* kFdrPassbandRipple = "KEYFDR_PASSBAND_RIPPLE";
inline constexpr const char* kFdrDynamicRange = "KEYFDR_DYNAMIC_RNG";
inline constexpr const char* kFdrDynamicRangeError = "KEYFDR_DYNAMIC_RNG_ERR";

// Measured for every design (measureStopband's rule): the stopband attenuation in dB, and the
// transition width (band pass: the lower one) and the band pass's upper one, normalised or in
// the unit of fs like the 3 dB frequencies (-1 where it does not apply, -fs/2 in KHz or MHz).
inline constexpr const char* kFdrStopbandAttenuation = "KEYFDR_STOPBAND_ATTENUATION";
inline constexpr const char* kFdrTransitionWidth = "KEYFDR_TRANSITION_WIDTH";
inline constexpr const char* kFdrTransitionWidthHigh = "KEYFDR_TRANSITION_WIDTH_HIGH";
// Of a design made to requirements, in dB over the required bands: the largest |gain in dB| over
// the passband, the highest level over the stopband, and the margins Ap - deviation and
// -level - As (negative when missed).
inline constexpr const char* kFdrPassbandDeviation = "KEYFDR_PASSBAND_DEVIATION";
inline constexpr const char* kFdrStopbandLevel = "KEYFDR_STOPBAND_LEVEL";
inline constexpr const char* kFdrPassbandMargin = "KEYFDR_PASSBAND_MARGIN";
inline constexpr const char* kFdrStopbandMargin = "KEYFDR_STOPBAND_MARGIN";

}  // namespace tavrin::keys

// The indices of the filter design's choice lists, as the parameter dictionary, the filter file
// and every window and tool hold them.
namespace tavrin {

// "KEYFP_UNITS": the frequency unit of fs, cutoff and centre.
enum FilterUnits : int { kFilterUnitsNorm = 0, kFilterUnitsKHz = 1, kFilterUnitsMHz = 2 };

// "KEYFP_FILTER_TYPE".
enum FilterType : int { kLowPass = 0, kBandPass = 1, kHighPass = 2 };

// "KEYFP_WINDOW_TYPE", in the order of the window pop-up.
enum FilterWindow : int {
    kRectangularWindow = 0,
    kBlackmanWindow,
    kHammingWindow,
    kHannWindow,
    kBlackmanHarrisWindow,
    kCosineWindow,
    kNutallWindow,
    kBlackmanNutallWindow,
    kFlatTopWindow,
    kKaiserWindow,
    kChebyshevWindow,
    kWindowCount
};

// "KEYFP_FILTER_WIDTH": 0 is Double, index i from 1 to 13 means 21 - i bits.
inline constexpr int kWidthDouble = 0;
inline constexpr int kWidthLast = 13;
constexpr int widthIndexOfBits(int bits) {
    return 21 - bits;
}

}  // namespace tavrin
