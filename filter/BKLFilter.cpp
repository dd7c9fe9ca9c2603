/*
 * Builds filter records with one of three nested key sets and widens a record when an optional
 * field receives a value. setOptionalField asks heldBy which set the key needs, and hold rebuilds
 * the record if its present set is smaller; decoding takes the same path. The set in use is not
 * stored but worked out from the number of keys. A separate check tells whether a record's
 * parameters can be restored.
 */
#include "filter/BKLFilter.h"

#include <algorithm>

#include "filter/filter_keys.h"

namespace tavrin {

// The nineteen keys of every filter record, in their order.
#define TAVRIN_FILTER_KEYS                                                                       \
    "filterName", "filterType", "windowType", "filterWidth", "unitsType", "dfThetaSamplingFreq", \
        "dfFilterLengthN", "dfBetaUpsilon", "dfThetaCutoffFreqNormalized",                       \
        "dfThetaCenterFreqNormalized", "dfGimeldbLow", "dfGimeldbHigh", "dfGimeldbBandwidth",    \
        "dfPassbandRipple", "dfDynamicRange", "dfDynamicRangeError", "integerCoefficients",      \
        "filterCoefficients", "filterPrecisionCoefficients"
#define TAVRIN_FILTER_REQUIREMENT_KEYS                                                       \
    "reqPassEdge", "reqStopEdge", "reqPassEdgeHigh", "reqStopEdgeHigh", "reqPassbandRipple", \
        "reqStopbandAttenuation", "reqMethod"

namespace {
const std::vector<std::string> kRequirementKeys{TAVRIN_FILTER_REQUIREMENT_KEYS};
// Counted from the macro itself, so held stays right when a plain key is added.
constexpr std::size_t kPlainKeyCount =
    std::initializer_list<const char*>{TAVRIN_FILTER_KEYS}.size();
}  // namespace

BKLFilter::BKLFilter() : DesignRecord(kClassName, {TAVRIN_FILTER_KEYS}) {}

BKLFilter::BKLFilter(MeasuredKeys)
    : DesignRecord(kClassName, {TAVRIN_FILTER_KEYS, "dfStopbandAttenuation"}) {}

BKLFilter::BKLFilter(AllKeys)
    : DesignRecord(kClassName,
                   {TAVRIN_FILTER_KEYS, "dfStopbandAttenuation", TAVRIN_FILTER_REQUIREMENT_KEYS}) {}

BKLFilter BKLFilter::holding(OptionalKeys keys) {
    switch (keys) {
        case OptionalKeys::None:
            return BKLFilter();
        case OptionalKeys::Measured:
            return BKLFilter(MeasuredKeys{});
        default:
            return BKLFilter(AllKeys{});
    }
}

std::vector<std::string> BKLFilter::keysExcept(const std::vector<std::string>& skipped) const {
    // A temporary record with the full set answers, because this one may lack optional keys. The
    // qualified call reaches the base method; without it this method would call itself without
    // end.
    return BKLFilter(AllKeys{}).DesignRecord::keysExcept(skipped);
}

BKLFilter::OptionalKeys BKLFilter::heldBy(const std::string& key) {
    if (key == "dfStopbandAttenuation") return OptionalKeys::Measured;
    if (std::find(kRequirementKeys.begin(), kRequirementKeys.end(), key) != kRequirementKeys.end())
        return OptionalKeys::All;
    // Plain keys land here too, and hold then has nothing to do, since every record has at least
    // the None set.
    return OptionalKeys::None;
}

BKLFilter::OptionalKeys BKLFilter::held() const {
    // 19 keys give None, 20 give Measured and 27 give All. The subtraction is unsigned, so it
    // relies on the plain keys being there in every record.
    const std::size_t optional = keys().size() - kPlainKeyCount;
    return optional == 0   ? OptionalKeys::None
           : optional == 1 ? OptionalKeys::Measured
                           : OptionalKeys::All;
}

void BKLFilter::hold(OptionalKeys wanted) {
    // The comparison needs the enumerators declared from the smallest set to the largest. A record
    // that already holds more is left alone.
    if (wanted <= held()) return;
    BKLFilter wider = holding(wanted);
    // The wider set contains every key of this record, so each field has a place to go.
    for (const std::string& key : keys()) wider.setField(key, field(key));
    *this = std::move(wider);
}

void BKLFilter::setOptionalField(const std::string& key, Object value) {
    // Widening comes first so that the key is in the set when the value is stored. An absent value
    // does not widen the record, which keeps unused optional keys out of it.
    if (!value.isAbsent()) hold(heldBy(key));
    setField(key, std::move(value));
}

std::optional<BKLFilter> BKLFilter::initWithCoder(const Record& coder) {
    auto record = decode<BKLFilter>(coder);
    if (!record) return std::nullopt;
    record->setOptionalField("dfStopbandAttenuation", coder.field("dfStopbandAttenuation"));
    // A single requirement that is present brings in all eight optional keys; those without a
    // value stay absent.
    for (const std::string& key : kRequirementKeys) record->setOptionalField(key, coder.field(key));
    return record;
}

#undef TAVRIN_FILTER_KEYS
#undef TAVRIN_FILTER_REQUIREMENT_KEYS

bool hasRestorableParameters(const BKLFilter& f) {
    // The checks stop at the first field that fails. A centre that is present must still be a
    // finite number; only absence excuses it.
    return holdsIndex(f.unitsType(), kFilterUnitsMHz) && holdsIndex(f.filterType(), kHighPass) &&
           holdsIndex(f.filterWidth(), kWidthLast) &&
           holdsIndex(f.windowType(), kWindowCount - 1) &&
           holdsFiniteNumber(f.dfThetaSamplingFreq()) && holdsFiniteNumber(f.dfFilterLengthN()) &&
           holdsFiniteNumber(f.dfBetaUpsilon()) &&
           holdsFiniteNumber(f.dfThetaCutoffFreqNormalized()) &&
           (f.dfThetaCenterFreqNormalized().isAbsent() ||
            holdsFiniteNumber(f.dfThetaCenterFreqNormalized()));
}

}  // namespace tavrin
