#pragma once

#include <vector>

namespace tavrin {

// Where the time and spectrum charts pull their plot arrays from at every redraw (the window
// that owns the arrays: the signal designer, or the project window with its two halves).
class BKLSignalArraySource {
public:
    virtual ~BKLSignalArraySource() = default;
    // A fresh copy of the time plot array: empty, or a whole array of a design.
    virtual std::vector<double> theTimeArray() const = 0;
    // A fresh copy of the spectrum plot array: empty, or a whole array of a design.
    virtual std::vector<double> theFreqArray() const = 0;
};

}  // namespace tavrin
