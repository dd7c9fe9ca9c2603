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

}  // namespace tavrin::keys
