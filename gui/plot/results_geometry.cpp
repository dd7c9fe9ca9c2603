/*
 * Reads a filter's results out of a dictionary and lays them out as label and value texts in a
 * panel. readFilterResults narrows the entries to single precision, and resultsPanelLines formats
 * them and stacks any extra rows beneath. resultsPanelHeight gives the height to pass in so that
 * the panel's own lines keep their standard spacing.
 */
#include "gui/plot/results_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "gui/plot/chart_format.h"
#include "filter/filter_keys.h"

namespace tavrin {

namespace {

constexpr double kLabelX = 20.0;
constexpr double kValueX = kResultsValueX;

float singlePrecision(const Dictionary& results, const char* key) {
    const auto found = results.find(key);
    const double value = found == results.end() ? 0.0 : found->second.doubleValue();
    // Infinity and NaN pass through, to be shown later as empty texts. Finite values are clamped
    // first, because converting a double beyond float's range is undefined behaviour.
    if (!std::isfinite(value)) return static_cast<float>(value);
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

// "%1.3f" of the value followed by the suffix, or nothing for a value that is not finite.
std::string valueText(float value, const std::string& suffix) {
    if (!std::isfinite(value)) return {};
    return formatText("%1.3f %s", static_cast<double>(value), suffix.c_str());
}

}  // namespace

std::optional<FilterResults> readFilterResults(const Dictionary& results) {
    // The count is checked before any key is looked up. Six entries under other keys are still
    // accepted and read as zeros.
    if (results.size() != 6) return std::nullopt;
    FilterResults r;
    r.db3Low = singlePrecision(results, keys::kFdr3dBLow);
    r.db3High = singlePrecision(results, keys::kFdr3dBHigh);
    r.db3Bandwidth = singlePrecision(results, keys::kFdr3dBBandwidth);
    r.passbandRipple = singlePrecision(results, keys::kFdrPassbandRipple);
    r.dynamicRange = singlePrecision(results, keys::kFdrDynamicRange);
    r.dynamicRangeError = singlePrecision(results, keys::kFdrDynamicRangeError);
    return r;
}

double resultsPanelHeight(std::size_t rows) {
    return kResultsPanelHeight + static_cast<double>(rows) * kResultRowPitch;
}

std::vector<ChartLabel> resultsPanelLines(const FilterResults& results, int filterType,
                                          int freqUnits, double height,
                                          std::span<const ResultRow> extraRows,
                                          double extraValueX) {
    const bool bandPass = filterType == kBandPass;
    // The index is tested at both ends before it reaches the table; outside it the unit is an
    // empty string.
    const std::string unit =
        freqUnits >= 0 && freqUnits < static_cast<int>(std::size(kFreqUnitsTitles))
            ? kFreqUnitsTitles[freqUnits]
            : "";
    std::vector<std::pair<std::string, std::string>> rows;
    if (bandPass) {
        rows.emplace_back("3dB Point Low", valueText(results.db3Low, unit));
        rows.emplace_back("3dB Point High", valueText(results.db3High, unit));
    } else {
        // Outside Band Pass the single cutoff is taken from db3Low, and db3High is not shown.
        rows.emplace_back("3dB Point", valueText(results.db3Low, unit));
    }
    rows.emplace_back("3dB Bandwidth", valueText(results.db3Bandwidth, unit));
    rows.emplace_back("Passband Ripple", valueText(results.passbandRipple, "dB"));

    // The extra rows take the bottom of the panel; the lines keep their layout above them.
    const double extra = static_cast<double>(extraRows.size()) * kResultRowPitch;
    // Worked example for Band Pass with two extra rows and height 168: extra is 48, top is 143 and
    // spacing is 120 / 5 = 24. The own lines stand at 143, 119, 95 and 71, and the extra rows
    // follow at 47 and 23.
    const double top = extra + (bandPass ? 95.0 : 90.0);
    const double spacing = (height - extra) / (bandPass ? 5.0 : 4.0);
    std::vector<ChartLabel> lines;
    // Declared outside the loop because the extra rows continue downwards from the last line's y.
    double y = top;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        y = top - static_cast<double>(j) * spacing;
        lines.push_back({{kLabelX, y}, rows[j].first});
        lines.push_back({{kValueX, y}, rows[j].second});
    }
    // Only the texts are taken from a row; its warning flag does not reach the labels.
    for (const ResultRow& row : extraRows) {
        y -= kResultRowPitch;
        lines.push_back({{kLabelX, y}, row.label.toStdString()});
        lines.push_back({{extraValueX, y}, row.value.toStdString()});
    }
    return lines;
}

}  // namespace tavrin
