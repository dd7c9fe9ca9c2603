/*
 * Holds the nine parameters of a project run as named Object fields of a DesignRecord.
 * BKLProjectModel fills one after a successful run, with integers for the codes and strings for
 * the names, and saves it as a project file. The accessors check neither kind nor range, so the
 * model tests each value when it opens a file.
 */
#pragma once

#include <optional>

#include "platform/DesignRecord.h"

namespace tavrin {

// A saved project: which designs it runs on and how; never its results.
class BKLProject : public DesignRecord {
public:
    static constexpr const char* kClassName = "BKLProject";

    BKLProject();
    // The record decoded from a keyed coder of class BKLProject; nullopt for another class.
    static std::optional<BKLProject> initWithCoder(const Record& coder);

    const Object& blockDiagramNumber() const { return field("blockDiagramNumber"); }
    void setBlockDiagramNumber(Object value) { setField("blockDiagramNumber", std::move(value)); }
    const Object& signalOneSign() const { return field("signalOneSign"); }
    void setSignalOneSign(Object value) { setField("signalOneSign", std::move(value)); }
    const Object& signalTwoSign() const { return field("signalTwoSign"); }
    void setSignalTwoSign(Object value) { setField("signalTwoSign", std::move(value)); }
    // The output rate of a multirate run is L * fs / M: L = 3 and M = 2 turn 48 into 72.
    const Object& multirateL() const { return field("multirateL"); }
    void setMultirateL(Object value) { setField("multirateL", std::move(value)); }
    const Object& multirateM() const { return field("multirateM"); }
    void setMultirateM(Object value) { setField("multirateM", std::move(value)); }
    const Object& multirateFilterType() const { return field("multirateFilterType"); }
    void setMultirateFilterType(Object value) { setField("multirateFilterType", std::move(value)); }
    // Needed even when the automatic filter is chosen: the model refuses an empty name, and
    // opening a project requires the library to list it.
    const Object& filterName() const { return field("filterName"); }
    void setFilterName(Object value) { setField("filterName", std::move(value)); }
    const Object& signalOneName() const { return field("signalOneName"); }
    void setSignalOneName(Object value) { setField("signalOneName", std::move(value)); }
    const Object& signalTwoName() const { return field("signalTwoName"); }
    void setSignalTwoName(Object value) { setField("signalTwoName", std::move(value)); }
};

}  // namespace tavrin
