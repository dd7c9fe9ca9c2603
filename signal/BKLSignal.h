/*
 * Keeps a signal design as named fields of a generic base record. Each getter and setter pair
 * reaches its Object by a string, which has to match a name in the constructor's list. The
 * accessors test neither type nor range, so code that reads a stored record has to check the
 * values itself.
 */
#pragma once

#include <optional>

#include "platform/DesignRecord.h"

namespace tavrin {

// A saved signal design: its request, its extremes and its 16384 samples.
class BKLSignal : public DesignRecord {
public:
    static constexpr const char* kClassName = "BKLSignal";

    BKLSignal();
    // The record decoded from a keyed coder of class BKLSignal; nullopt for another class.
    static std::optional<BKLSignal> initWithCoder(const Record& coder);

    const Object& samplingFreq() const { return field("samplingFreq"); }
    void setSamplingFreq(Object value) { setField("samplingFreq", std::move(value)); }
    // The designer model stores this as a real number, whatever number object the request carried.
    const Object& yStepIndex() const { return field("yStepIndex"); }
    void setYStepIndex(Object value) { setField("yStepIndex", std::move(value)); }
    const Object& freqUnits() const { return field("freqUnits"); }
    void setFreqUnits(Object value) { setField("freqUnits", std::move(value)); }
    const Object& voltUnits() const { return field("voltUnits"); }
    void setVoltUnits(Object value) { setField("voltUnits", std::move(value)); }
    const Object& parm1() const { return field("parm1"); }
    void setParm1(Object value) { setField("parm1", std::move(value)); }
    const Object& parm2() const { return field("parm2"); }
    void setParm2(Object value) { setField("parm2", std::move(value)); }
    const Object& parm3() const { return field("parm3"); }
    void setParm3(Object value) { setField("parm3", std::move(value)); }
    const Object& parm4() const { return field("parm4"); }
    void setParm4(Object value) { setField("parm4", std::move(value)); }
    const Object& parm5() const { return field("parm5"); }
    void setParm5(Object value) { setField("parm5", std::move(value)); }
    const Object& parm6() const { return field("parm6"); }
    void setParm6(Object value) { setField("parm6", std::move(value)); }
    // The two extremes, the highest frequency and the samples are results. The designer model
    // writes them on save, but its open path takes only the ten request fields above.
    const Object& maxAmplitude() const { return field("maxAmplitude"); }
    void setMaxAmplitude(Object value) { setField("maxAmplitude", std::move(value)); }
    const Object& minAmplitude() const { return field("minAmplitude"); }
    void setMinAmplitude(Object value) { setField("minAmplitude", std::move(value)); }
    const Object& maxFreq() const { return field("maxFreq"); }
    void setMaxFreq(Object value) { setField("maxFreq", std::move(value)); }
    // As filled by the designer model, an array object with one real number object per sample, in
    // time order and without the plot header.
    const Object& sampledSignalArray() const { return field("sampledSignalArray"); }
    void setSampledSignalArray(Object value) { setField("sampledSignalArray", std::move(value)); }
};

}  // namespace tavrin
