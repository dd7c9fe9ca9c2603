/*
 * Registers the record's class name and nine field names with DesignRecord and leaves decoding to
 * the shared decode template.
 */
#include "project/BKLProject.h"

namespace tavrin {

// The accessors look fields up by these exact strings.
BKLProject::BKLProject()
    : DesignRecord(kClassName, {"blockDiagramNumber", "signalOneSign", "signalTwoSign",
                                "multirateL", "multirateM", "multirateFilterType", "filterName",
                                "signalOneName", "signalTwoName"}) {}

std::optional<BKLProject> BKLProject::initWithCoder(const Record& coder) {
    return decode<BKLProject>(coder);
}

}  // namespace tavrin
