#pragma once

#include "browse/KeyedRow.h"

namespace tavrin {

// One row of the signal inspector: the file name, the function's short formula, and the
// parameters in MHz and V; a parameter the function does not use holds no value.
class BKLInspectSig : public KeyedRow {
public:
    // "filename", "function", "fs", "a1", "fa1", "phi", "a2", "fa2", "m", "tau", "beta",
    // "sigma", "mu": the column keys in table order.
    static const std::vector<std::string>& columnKeys();

    BKLInspectSig() : KeyedRow(columnKeys()) {}
};

}  // namespace tavrin
