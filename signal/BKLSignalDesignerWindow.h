#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/Object.h"

namespace tavrin {

// What the signal design model says to its window: the only way its results reach the screen.
class BKLSignalDesignerWindow {
public:
    virtual ~BKLSignalDesignerWindow() = default;

    // Shows text in the note line; with flag set, the text, one blank and value with three
    // decimals ("%@ %1.3f", the value taken to single precision first: see formatNote).
    virtual void displayNoteField(const std::string& text, std::optional<double> value,
                                  bool flag) = 0;
    // The 16392-number time plot array (8 header entries, 16384 samples); empty means no curve.
    virtual void plotTimeWithArray(std::span<const double> array) = 0;
    // The 8200-number spectrum plot array (8 header entries, 8192 bins); empty means no curve.
    virtual void plotFreqWithArray(std::span<const double> array) = 0;
    // The ten "KEYSP_" parameters of an opened design.
    virtual void restoreSignalParameters(const Dictionary& parameters) = 0;
};

}  // namespace tavrin
