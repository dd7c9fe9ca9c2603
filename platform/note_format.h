#pragma once

#include <optional>
#include <string>

namespace tavrin {

// The note line as every window shows it: the text alone when flag is clear, otherwise the text,
// one blank and the value in single precision with three decimals ("%@ %1.3f").
std::string formatNote(const std::string& text, std::optional<double> value, bool flag);

}  // namespace tavrin
