#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/Object.h"

namespace tavrin {

// What the filter design model says to its window: the only way its results reach the screen.
class BKLFilterDesignerWindow {
public:
    virtual ~BKLFilterDesignerWindow() = default;

    // Shows text in the note line; with flag set, the text, one blank and value with three
    // decimals ("%@ %1.3f", the value taken to single precision first).
    virtual void displayNoteField(const std::string& text, std::optional<double> value,
                                  bool flag) = 0;
    // The six "KEYFDR_" results of a successful design.
    virtual void displayFilterDesignResults(const Dictionary& results) = 0;
    // Every result of a successful design: the six, its stopband measurements and, for a design
    // made to requirements, its margins (the model's results dictionary). Sent after the six.
    virtual void displayFilterMeasurements(const Dictionary& /*results*/) {}
    virtual void clearFilterDesignResults() = 0;
    // The 4104-number magnitude/phase plot array; an empty array means no curve.
    virtual void plotMagnitudeAndPhaseWithArray(std::span<const double> array) = 0;
    // The nine "KEYFP_" parameters of an opened design.
    virtual void restoreFilterParameters(const Dictionary& parameters) = 0;
};

}  // namespace tavrin
