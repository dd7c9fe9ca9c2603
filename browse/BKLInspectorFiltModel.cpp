/*
 * Turns stored filter designs into rows of display texts. A refresh clears the rows, lists the
 * folder, then loads one file at a time into filter_ and appends the row made from it, skipping
 * files that cannot be read. rowOfFile does the same for a single file through locals alone. Both
 * paths meet in inspectFiltOfFilter, which uses no member.
 */
#include "browse/BKLInspectorFiltModel.h"

#include <cmath>
#include <cstdio>

#include "browse/filter_titles.h"
#include "filter/filter_keys.h"

namespace tavrin {

namespace {

// "%1.5f" of a finite value; empty for NaN and infinities, which no design holds.
std::string fivePlaces(double value) {
    if (!std::isfinite(value)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%1.5f", value);
    return text;
}

// "%d" of a whole number of taps; empty when the stored value is no int.
std::string wholeNumber(double value) {
    // The range test comes before the cast because converting a double outside int's range is
    // undefined. A fraction is cut, so 31.9 gives "31".
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return {};
    return std::to_string(static_cast<int>(value));
}

// The index a number holds, or -1 when it holds none up to last.
int indexOf(const Object& value, int last) {
    // -1 stands for a missing or unknown index; it lets the comparisons below run without a
    // separate check.
    return holdsIndex(value, last) ? static_cast<int>(value.integerValue()) : -1;
}

}  // namespace

// A record read with these keys skipped can feed a row but not a coefficient export.
const std::vector<std::string> BKLInspectorFiltModel::kCoefficientKeys{
    "integerCoefficients", "filterCoefficients", "filterPrecisionCoefficients"};

// Only a reference is kept, so the library must outlive the model.
BKLInspectorFiltModel::BKLInspectorFiltModel(const DesignLibrary& library) : library_(library) {}

BKLInspectFilt BKLInspectorFiltModel::inspectFiltOfFilter(const BKLFilter& filter,
                                                          const std::string& name) {
    const int type = indexOf(filter.filterType(), kHighPass);
    const int window = indexOf(filter.windowType(), kWindowCount - 1);
    const bool sampled = indexOf(filter.unitsType(), kFilterUnitsMHz) > kFilterUnitsNorm;
    const double fs = filter.dfThetaSamplingFreq().doubleValue();
    // Normalised frequencies are fractions of fs/2; a sampled design shows them in its unit.
    const double k = sampled ? fs * 0.5 : 1.0;
    const double storedCutoff = filter.dfThetaCutoffFreqNormalized().doubleValue();
    // A high-pass cutoff is stored mirrored: 0.3 stands for 0.7, shown as "16.80000" when fs is
    // 48.
    const double cutoff = type == kHighPass ? 1.0 - storedCutoff : storedCutoff;
    const bool bandPass = type == kBandPass;

    BKLInspectFilt row;
    row.setText("filename", name);
    row.setText("filter", titleOfIndex(kFilterTypeTitles, filter.filterType()));
    row.setText("fs", sampled ? fivePlaces(fs) : "");
    row.setText("window", titleOfIndex(kWindowTypeTitles, filter.windowType()));
    row.setText("parm", window == kKaiserWindow || window == kChebyshevWindow
                            ? fivePlaces(filter.dfBetaUpsilon().doubleValue())
                            : "");
    row.setText("width", titleOfIndex(kBitWidthTitles, filter.filterWidth()));
    row.setText("length", wholeNumber(filter.dfFilterLengthN().doubleValue()));
    row.setText("fcutoff", fivePlaces(cutoff * k));
    // Centre and upper edge are shown for a band pass only; other types get empty texts.
    row.setText("fcenter",
                bandPass ? fivePlaces(filter.dfThetaCenterFreqNormalized().doubleValue() * k) : "");
    row.setText("db3band", fivePlaces(filter.dfGimeldbBandwidth().doubleValue() * k));
    row.setText("db3low", fivePlaces(filter.dfGimeldbLow().doubleValue() * k));
    row.setText("db3high", bandPass ? fivePlaces(filter.dfGimeldbHigh().doubleValue() * k) : "");
    row.setText("ripple", fivePlaces(filter.dfPassbandRipple().doubleValue()));
    const Object& stopband = filter.dfStopbandAttenuation();
    // The test keeps a missing attenuation an empty cell instead of a formatted number.
    row.setText("stopband", stopband.isNumber() ? fivePlaces(stopband.doubleValue()) : "");
    row.setText("units", titleOfIndex(kUnitsFieldTitles, filter.unitsType()));
    return row;
}

std::optional<BKLInspectFilt> BKLInspectorFiltModel::rowOfFile(const std::filesystem::path& path,
                                                               const std::string& fileName) {
    const auto filter = readDesignFile<BKLFilter>(path, kCoefficientKeys);
    if (!filter) return std::nullopt;
    // The ending is cut by length without being compared, so fileName must really carry the
    // extension.
    const std::size_t extension =
        std::string(DesignLibrary::extension(DesignFolder::Filter)).size();
    return inspectFiltOfFilter(*filter, fileName.substr(0, fileName.size() - extension));
}

void BKLInspectorFiltModel::getValidFilterNames() {
    validFilterFileNames_.clear();
    for (const auto& entry : library_.list(DesignFolder::Filter))
        validFilterFileNames_.push_back(entry.fileName);
}

// The returned reference is to the member list, which the next call clears and refills.
const std::vector<BKLInspectFilt>& BKLInspectorFiltModel::getFiltInspectorArray() {
    inspectorFilt_.clear();
    getValidFilterNames();
    const std::string extension = DesignLibrary::extension(DesignFolder::Filter);
    for (const std::string& fileName : validFilterFileNames_) {
        // Skipping is needed: after a failed open filter_ still holds the previous design, which
        // would otherwise appear again under this name.
        if (!openFilterDesignWithFilePath(library_.folder(DesignFolder::Filter) / fileName))
            continue;
        convertToInspectFiltWithFileName(fileName.substr(0, fileName.size() - extension.size()));
    }
    return inspectorFilt_;
}

bool BKLInspectorFiltModel::openFilterDesignWithFilePath(const std::filesystem::path& path) {
    if (path.empty()) return false;
    // Reading into a local first leaves the kept record untouched when the file fails.
    auto filter = readDesignFile<BKLFilter>(path, kCoefficientKeys);
    if (!filter) return false;
    filter_ = std::move(*filter);
    return true;
}

void BKLInspectorFiltModel::convertToInspectFiltWithFileName(const std::string& name) {
    // Relies on a successful open beforehand, since the row comes from whatever filter_ holds.
    inspectorFilt_.push_back(inspectFiltOfFilter(filter_, name));
}

}  // namespace tavrin
