#pragma once

#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace tavrin {

// The number an entry field gives a design: its whole text read as a number. A hidden field, or
// one whose label is blank (a parameter the function does not use), counts as 0 when it holds
// none. None when a field in use holds no number; `refusal` is then the note that names it:
// ERROR - <label> "<text>" is not a number.
std::optional<double> enteredValue(const QLineEdit* field, const QLabel* name,
                                   std::string& refusal);

}  // namespace tavrin
