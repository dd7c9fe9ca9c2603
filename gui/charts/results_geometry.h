#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/charts/ChartGeometry.h"
#include "platform/Object.h"

namespace tavrin {

// The six numbers of a filter results dictionary, each in single precision: frequencies in the
// design's unit, ripple in dB, dynamic range and its error (stored, never shown).
struct FilterResults {
    float db3Low = 0.0f;
    float db3High = 0.0f;
    float db3Bandwidth = 0.0f;
    float passbandRipple = 0.0f;
    float dynamicRange = 0.0f;
    float dynamicRangeError = 0.0f;
};

// The results of a dictionary of exactly six entries under the "KEYFDR_" keys (a missing or
// non-numeric entry reads as 0, a finite value beyond single precision as the largest float);
// none for any other entry count.
std::optional<FilterResults> readFilterResults(const Dictionary& results);

// The unit titles of the frequency units index: "Norm", "KHz", "MHz".
inline constexpr const char* kFreqUnitsTitles[] = {"Norm", "KHz", "MHz"};

// The panel's texts for the results, filter type (1 Band Pass: four lines; any other: three) and
// units index (0..2; any other shows no unit), in a panel `height` logical pixels high: labels at
// x = 20, values at x = 180, line j at y = top - j * d (top 95 and d = H / 5 for Band Pass,
// top 90 and d = H / 4 otherwise). A value that is not finite shows as an empty text.
std::vector<ChartLabel> resultsPanelLines(const FilterResults& results, int filterType,
                                          int freqUnits, double height);

}  // namespace tavrin
