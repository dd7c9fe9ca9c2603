#pragma once

#include <string_view>

namespace tavrin {

// The number a text field holds, read as the platform's doubleValue reads it: leading blanks
// skipped, the longest leading decimal number parsed in the C locale ("nan" and "inf" included,
// an overflow giving ±inf), the rest ignored; a text that starts with no number reads as 0.
double doubleValueOfText(std::string_view text);

}  // namespace tavrin
