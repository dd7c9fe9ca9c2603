#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/Object.h"

namespace tavrin {

// What the project model says to its window: the only way its results reach the screen.
class BKLProjectWindow {
public:
    virtual ~BKLProjectWindow() = default;

    // Shows text in the note line; with flag set, the text, one blank and value with three
    // decimals ("%@ %1.3f", the value taken to single precision first: see formatNote).
    virtual void displayNoteField(const std::string& text, std::optional<double> value,
                                  bool flag) = 0;
    // The 32784-number project time array (16 header entries, input then output samples).
    virtual void plotTimeWithArray(std::span<const double> array) = 0;
    // The 16400-number project spectrum array (16 header entries, input then output bins).
    virtual void plotFreqWithArray(std::span<const double> array) = 0;
    // The nine "KEYMOD_" parameters of an opened project.
    virtual void restoreProjectParameters(const Dictionary& parameters) = 0;
};

}  // namespace tavrin
