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

// The indices of the signal design's choice lists, as the parameter dictionary, the signal file
// and every window and tool hold them.
namespace tavrin {

// "KEYSP_FREQ_UNITS": the unit of fs and of every analog frequency.
enum SignalFreqUnits : int { kSignalMHz = 0, kSignalKHz = 1 };

// "KEYSP_VOLT_UNITS": the unit of the amplitudes and of the noise mean.
enum SignalVoltUnits : int { kVolts = 0, kMilliVolts = 1 };

// "KEYSP_Y_STEP": the function index, in the order of the function stepper.
enum SignalFunction : int {
    kCosineFunction = 0,
    kTwoCosinesFunction,
    kCosineSumFunction,
    kSineFunction,
    kTwoSinesFunction,
    kSineSumFunction,
    kNoiseOnlyFunction,
    kMixerFunction,
    kRectangleFunction,
    kSincFunction,
    kSincSquaredFunction,
    kFunctionCount
};

}  // namespace tavrin
