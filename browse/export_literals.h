#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The literal texts the coefficient exports are made of, valid alike in C, Python, MATLAB and
// JSON.

// x in the shortest text that reads back as the same double (std::to_chars), always with a "."
// or an exponent so that every language reads it as a real ("1.0", "-0.0", "2.5e-07").
// x: finite.
std::string shortestReal(double x);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD, so that a file that
// must be UTF-8 (Python source, JSON) stays so whatever a file name holds.
std::string validUtf8(std::string_view text);

// The text as a quoted JSON string: quotes, backslashes and control characters escaped,
// anything that is not UTF-8 replaced as validUtf8 does.
std::string jsonString(std::string_view text);

}  // namespace tavrin
