#pragma once

// Keys of the project parameter dictionary.
namespace tavrin::keys {

inline constexpr const char* kModBlockDiagram = "KEYMOD_BLOCK_DIAGRAM";
inline constexpr const char* kModFilterName = "KEYMOD_FILTER_NAME";
inline constexpr const char* kModSigOneName = "KEYMOD_SIG_ONE_NAME";
inline constexpr const char* kModSigTwoName = "KEYMOD_SIG_TWO_NAME";
inline constexpr const char* kModSigOneSign = "KEYMOD_SIG_ONE_SIGN";
inline constexpr const char* kModSigTwoSign = "KEYMOD_SIG_TWO_SIGN";
inline constexpr const char* kModMultirateL = "KEYMOD_MULTIRATE_L";
inline constexpr const char* kModMultirateM = "KEYMOD_MULTIRATE_M";
inline constexpr const char* kModMultirateFilt = "KEYMOD_MULTIRATE_FILT";

}  // namespace tavrin::keys

// The codes of the project's choices, as the parameter dictionary, the project file and every
// window and tool hold them.
namespace tavrin {

// "KEYMOD_BLOCK_DIAGRAM": which model a project runs.
enum ProjectKind : int { kSumAndFilter = 1, kMultirate = 2 };

// "KEYMOD_SIG_ONE_SIGN", "KEYMOD_SIG_TWO_SIGN": +1, -1 or the signal left out.
enum SignCode : int { kSignPlus = 0, kSignMinus = 1, kSignUnused = 2 };

// "KEYMOD_MULTIRATE_FILT": the user's filter design or the automatic low pass.
enum MultirateFilter : int { kUserFilter = 0, kAutomaticFilter = 1 };

// "KEYMOD_MULTIRATE_L", "KEYMOD_MULTIRATE_M": the interpolation and decimation factors run 1 to this.
inline constexpr int kLargestRateFactor = 12;

}  // namespace tavrin
