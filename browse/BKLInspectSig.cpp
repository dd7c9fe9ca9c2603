/*
 * Fixes the signal row's column keys; setValueForKey drops a key not listed here, so cell tables
 * must match these spellings.
 */
#include "browse/BKLInspectSig.h"

namespace tavrin {

const std::vector<std::string>& BKLInspectSig::columnKeys() {
    static const std::vector<std::string> keys{"filename", "function", "fs",  "a1", "fa1",
                                               "phi",      "a2",       "fa2", "m",  "tau",
                                               "beta",     "sigma",    "mu"};
    return keys;
}

}  // namespace tavrin
