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
