#pragma once

#include <optional>

#include "platform/DesignRecord.h"

namespace tavrin {

// A saved filter design: its request, its measurements and its three coefficient lists.
class BKLFilter : public DesignRecord {
public:
    static constexpr const char* kClassName = "BKLFilter";

    BKLFilter();
    // The record decoded from a keyed coder of class BKLFilter; nullopt for another class.
    static std::optional<BKLFilter> initWithCoder(const Record& coder);

    const Object& filterName() const { return field("filterName"); }
    void setFilterName(Object value) { setField("filterName", std::move(value)); }
    const Object& filterType() const { return field("filterType"); }
    void setFilterType(Object value) { setField("filterType", std::move(value)); }
    const Object& windowType() const { return field("windowType"); }
    void setWindowType(Object value) { setField("windowType", std::move(value)); }
    const Object& filterWidth() const { return field("filterWidth"); }
    void setFilterWidth(Object value) { setField("filterWidth", std::move(value)); }
    const Object& unitsType() const { return field("unitsType"); }
    void setUnitsType(Object value) { setField("unitsType", std::move(value)); }
    const Object& dfThetaSamplingFreq() const { return field("dfThetaSamplingFreq"); }
    void setDfThetaSamplingFreq(Object value) { setField("dfThetaSamplingFreq", std::move(value)); }
    const Object& dfFilterLengthN() const { return field("dfFilterLengthN"); }
    void setDfFilterLengthN(Object value) { setField("dfFilterLengthN", std::move(value)); }
    const Object& dfBetaUpsilon() const { return field("dfBetaUpsilon"); }
    void setDfBetaUpsilon(Object value) { setField("dfBetaUpsilon", std::move(value)); }
    const Object& dfThetaCutoffFreqNormalized() const {
        return field("dfThetaCutoffFreqNormalized");
    }
    void setDfThetaCutoffFreqNormalized(Object value) {
        setField("dfThetaCutoffFreqNormalized", std::move(value));
    }
    const Object& dfThetaCenterFreqNormalized() const {
        return field("dfThetaCenterFreqNormalized");
    }
    void setDfThetaCenterFreqNormalized(Object value) {
        setField("dfThetaCenterFreqNormalized", std::move(value));
    }
    const Object& dfGimeldbLow() const { return field("dfGimeldbLow"); }
    void setDfGimeldbLow(Object value) { setField("dfGimeldbLow", std::move(value)); }
    const Object& dfGimeldbHigh() const { return field("dfGimeldbHigh"); }
    void setDfGimeldbHigh(Object value) { setField("dfGimeldbHigh", std::move(value)); }
    const Object& dfGimeldbBandwidth() const { return field("dfGimeldbBandwidth"); }
    void setDfGimeldbBandwidth(Object value) { setField("dfGimeldbBandwidth", std::move(value)); }
    const Object& dfPassbandRipple() const { return field("dfPassbandRipple"); }
    void setDfPassbandRipple(Object value) { setField("dfPassbandRipple", std::move(value)); }
    const Object& dfDynamicRange() const { return field("dfDynamicRange"); }
    void setDfDynamicRange(Object value) { setField("dfDynamicRange", std::move(value)); }
    const Object& dfDynamicRangeError() const { return field("dfDynamicRangeError"); }
    void setDfDynamicRangeError(Object value) { setField("dfDynamicRangeError", std::move(value)); }
    const Object& integerCoefficients() const { return field("integerCoefficients"); }
    void setIntegerCoefficients(Object value) { setField("integerCoefficients", std::move(value)); }
    const Object& filterCoefficients() const { return field("filterCoefficients"); }
    void setFilterCoefficients(Object value) { setField("filterCoefficients", std::move(value)); }
    const Object& filterPrecisionCoefficients() const {
        return field("filterPrecisionCoefficients");
    }
    void setFilterPrecisionCoefficients(Object value) {
        setField("filterPrecisionCoefficients", std::move(value));
    }
};

}  // namespace tavrin
