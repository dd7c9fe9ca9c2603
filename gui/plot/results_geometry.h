#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/plot/ChartGeometry.h"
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

// A row the window adds under the panel's own lines (stopband attenuation, transition widths,
// margins against requirements): its texts as shown, and whether it reports a failure (red).
struct ResultRow {
    QString label;
    QString value;
    bool warning = false;
};

// The height the panel's own lines are laid out for, and the pitch of the rows under them,
// logical pixels.
inline constexpr double kResultsPanelHeight = 120.0;
inline constexpr double kResultRowPitch = 24.0;
// Where values stand unless a row's label needs more room.
inline constexpr double kResultsValueX = 180.0;

// The height a panel needs for its own lines and `rows` rows under them.
double resultsPanelHeight(std::size_t rows);

// The panel's texts for the results, filter type (1 Band Pass: four lines; any other: three) and
// units index (0..2; any other shows no unit), in a panel `height` logical pixels high: labels at
// x = 20, values at x = 180, line j at y = top - j * d (top 95 and d = H / 5 for Band Pass,
// top 90 and d = H / 4 otherwise). A value that is not finite shows as an empty text.
// With extra rows, those lines take the panel's top H - n * kResultRowPitch as if it were the
// whole panel, and row k follows the last of them k + 1 pitches lower, its label at x = 20 and
// its value at extraValueX. Texts come label then value, line by line, then row by row.
std::vector<ChartLabel> resultsPanelLines(const FilterResults& results, int filterType,
                                          int freqUnits, double height,
                                          std::span<const ResultRow> extraRows = {},
                                          double extraValueX = kResultsValueX);

}  // namespace tavrin
