/*
 * Keeps the filter row's column keys in a function-local static, because KeyedRow stores only a
 * pointer to the list.
 */
#include "browse/BKLInspectFilt.h"

namespace tavrin {

const std::vector<std::string>& BKLInspectFilt::columnKeys() {
    static const std::vector<std::string> keys{
        "filename", "filter",  "fs",      "window", "parm",    "width",  "length",
        "fcutoff",  "fcenter", "db3band", "db3low", "db3high", "ripple", "stopband", "units"};
    return keys;
}

}  // namespace tavrin
