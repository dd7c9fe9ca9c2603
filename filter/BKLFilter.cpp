#include "filter/BKLFilter.h"

namespace tavrin {

BKLFilter::BKLFilter()
    : DesignRecord(
          kClassName,
          {"filterName", "filterType", "windowType", "filterWidth", "unitsType",
           "dfThetaSamplingFreq", "dfFilterLengthN", "dfBetaUpsilon", "dfThetaCutoffFreqNormalized",
           "dfThetaCenterFreqNormalized", "dfGimeldbLow", "dfGimeldbHigh", "dfGimeldbBandwidth",
           "dfPassbandRipple", "dfDynamicRange", "dfDynamicRangeError", "integerCoefficients",
           "filterCoefficients", "filterPrecisionCoefficients"}) {}

std::optional<BKLFilter> BKLFilter::initWithCoder(const Record& coder) {
    return decode<BKLFilter>(coder);
}

}  // namespace tavrin
