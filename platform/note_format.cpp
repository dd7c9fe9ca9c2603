/*
 * Appends the value, narrowed to float before printing, when flag is set; a missing value prints
 * as 0.000.
 */
#include "platform/note_format.h"

#include <cstdio>

namespace tavrin {

std::string formatNote(const std::string& text, std::optional<double> value, bool flag) {
    if (!flag) return text;
    char number[64];
    std::snprintf(number, sizeof number, "%1.3f", static_cast<double>(static_cast<float>(value.value_or(0.0))));
    return text + " " + number;
}

}  // namespace tavrin
