/*
 * Gives the base record its class name and fourteen field names; the accessors in the header use
 * the same strings to reach the values.
 */
#include "signal/BKLSignal.h"

namespace tavrin {

BKLSignal::BKLSignal()
    : DesignRecord(kClassName, {"samplingFreq", "yStepIndex", "freqUnits", "voltUnits", "parm1",
                                "parm2", "parm3", "parm4", "parm5", "parm6", "maxAmplitude",
                                "minAmplitude", "maxFreq", "sampledSignalArray"}) {}

std::optional<BKLSignal> BKLSignal::initWithCoder(const Record& coder) {
    return decode<BKLSignal>(coder);
}

}  // namespace tavrin
