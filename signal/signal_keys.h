#pragma once

// Keys of the signal parameter dictionary.
namespace tavrin::keys {

inline constexpr const char* kSpFreqUnits = "KEYSP_FREQ_UNITS";
inline constexpr const char* kSpVoltUnits = "KEYSP_VOLT_UNITS";
inline constexpr const char* kSpFreqSamp = "KEYSP_FREQ_SAMP";
inline constexpr const char* kSpYStep = "KEYSP_Y_STEP";
inline constexpr const char* kSpParm1 = "KEYSP_PARM1";
inline constexpr const char* kSpParm2 = "KEYSP_PARM2";
inline constexpr const char* kSpParm3 = "KEYSP_PARM3";
inline constexpr const char* kSpParm4 = "KEYSP_PARM4";
inline constexpr const char* kSpParm5 = "KEYSP_PARM5";
inline constexpr const char* kSpParm6 = "KEYSP_PARM6";

// The six parameter keys in order, parm1 first.
inline constexpr const char* kSpParms[6] = {kSpParm1, kSpParm2, kSpParm3,
                                            kSpParm4, kSpParm5, kSpParm6};

}  // namespace tavrin::keys
