#pragma once

#include <optional>
#include <string_view>

namespace tavrin {

// The number an entry field holds when its whole text is one: blanks around it allowed, a
// decimal comma read as a decimal point, an empty text read as 0. None when anything else
// stands in it ("4x", "4,5,6", "1 2", a hexadecimal number).
std::optional<double> numberOfFieldText(std::string_view text);

}  // namespace tavrin
