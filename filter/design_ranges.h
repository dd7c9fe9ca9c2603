#pragma once

namespace tavrin {

// The designer's range of normalised frequencies (1.0 = fs/2): the cutoff, and for a band pass
// both ends of its passband, lie within it.
inline constexpr double kLowestCutoff = 0.01;
inline constexpr double kHighestCutoff = 0.99;

// The notes that refuse a frequency outside that range, each followed by the limit in the
// user's unit.
inline constexpr char kCutoffAtLeastNote[] = "VALID RANGE: fcutoff ≥ ";
inline constexpr char kCutoffAtMostNote[] = "VALID RANGE: fcutoff ≤ ";
inline constexpr char kBandLowAtLeastNote[] = "VALID RANGE: (fcenter - fcutoff) ≥ ";
inline constexpr char kBandHighAtMostNote[] = "VALID RANGE: (fcenter + fcutoff) ≤ ";

// The note that refuses a length outside 25 to 255 or even.
inline constexpr char kLengthRangeNote[] = "VALID RANGE: 25 ≤ N ≤ 255 (odd)";

}  // namespace tavrin
