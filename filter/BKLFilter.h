#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/DesignRecord.h"

namespace tavrin {

// A saved filter design: its request, its measurements and its three coefficient lists; beyond
// those nineteen fields, optional ones: the measured stopband attenuation and the requirements
// the design was made to. A record holds and encodes only the optional keys it needs (none, the
// attenuation, or the attenuation and the requirements), so a design without them is written
// exactly as before, and a reader that knows the nineteen keys reads every file as before.
class BKLFilter : public DesignRecord {
public:
    static constexpr const char* kClassName = "BKLFilter";

    BKLFilter();
    // The record decoded from a keyed coder of class BKLFilter; nullopt for another class.
    static std::optional<BKLFilter> initWithCoder(const Record& coder);
    // Every key a filter file may hold, optional ones included, without those in `skipped`: what
    // readDesignFile decodes.
    std::vector<std::string> keysExcept(const std::vector<std::string>& skipped) const;

    // Optional fields. dfStopbandAttenuation: number, double, dB (the measured attenuation).
    // The requirements: reqPassEdge, reqStopEdge (normalised, 1.0 = fs/2; band pass: the lower
    // edges) and reqPassEdgeHigh, reqStopEdgeHigh (band pass: the upper edges), numbers, double;
    // reqPassbandRipple and reqStopbandAttenuation, numbers, double, dB; reqMethod, number,
    // integer: the window index, 9 for Kaiser (shortest). The type and width are the record's.
    const Object& dfStopbandAttenuation() const { return field("dfStopbandAttenuation"); }
    void setDfStopbandAttenuation(Object value) {
        setOptionalField("dfStopbandAttenuation", std::move(value));
    }
    const Object& reqPassEdge() const { return field("reqPassEdge"); }
    void setReqPassEdge(Object value) { setOptionalField("reqPassEdge", std::move(value)); }
    const Object& reqStopEdge() const { return field("reqStopEdge"); }
    void setReqStopEdge(Object value) { setOptionalField("reqStopEdge", std::move(value)); }
    const Object& reqPassEdgeHigh() const { return field("reqPassEdgeHigh"); }
    void setReqPassEdgeHigh(Object value) { setOptionalField("reqPassEdgeHigh", std::move(value)); }
    const Object& reqStopEdgeHigh() const { return field("reqStopEdgeHigh"); }
    void setReqStopEdgeHigh(Object value) { setOptionalField("reqStopEdgeHigh", std::move(value)); }
    const Object& reqPassbandRipple() const { return field("reqPassbandRipple"); }
    void setReqPassbandRipple(Object value) {
        setOptionalField("reqPassbandRipple", std::move(value));
    }
    const Object& reqStopbandAttenuation() const { return field("reqStopbandAttenuation"); }
    void setReqStopbandAttenuation(Object value) {
        setOptionalField("reqStopbandAttenuation", std::move(value));
    }
    const Object& reqMethod() const { return field("reqMethod"); }
    void setReqMethod(Object value) { setOptionalField("reqMethod", std::move(value)); }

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

private:
    // The optional keys a record holds: none, the measured attenuation, or all of them.
    enum class OptionalKeys { None, Measured, All };
    struct MeasuredKeys {};
    struct AllKeys {};
    explicit BKLFilter(MeasuredKeys);
    explicit BKLFilter(AllKeys);
    static BKLFilter holding(OptionalKeys keys);
    static OptionalKeys heldBy(const std::string& key);
    OptionalKeys held() const;
    // Takes on the keys of `wanted` (keeping every field) unless it holds them already.
    void hold(OptionalKeys wanted);
    void setOptionalField(const std::string& key, Object value);
};

// Whether a record holds a request the designer can show and run again: choices it offers and
// finite numbers (the centre may be absent). The designer's open and the exports read only
// records that do.
bool hasRestorableParameters(const BKLFilter& record);

}  // namespace tavrin
