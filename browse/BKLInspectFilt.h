#pragma once

#include "browse/KeyedRow.h"

namespace tavrin {

// One row of the filter inspector (and, with four cells filled, of the coefficient export list):
// every cell a text, an empty text where the design has no such value.
class BKLInspectFilt : public KeyedRow {
public:
    // "filename", "filter", "fs", "window", "parm", "width", "length", "fcutoff", "fcenter",
    // "db3band", "db3low", "db3high", "ripple", "stopband", "units": the column keys in table
    // order ("stopband" empty for a design saved without its stopband attenuation).
    static const std::vector<std::string>& columnKeys();

    BKLInspectFilt() : KeyedRow(columnKeys()) {}

    // The cell's text; empty for a cell never set.
    const std::string& text(const std::string& key) const { return valueForKey(key).stringValue(); }
    void setText(const std::string& key, std::string text) {
        setValueForKey(key, Object::string(std::move(text)));
    }
};

}  // namespace tavrin
