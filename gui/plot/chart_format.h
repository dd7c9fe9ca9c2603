#pragma once

#include <string>

namespace tavrin {

// printf-style formatting into a string of any length, so chart texts match the printf forms
// digit for digit.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tavrin
