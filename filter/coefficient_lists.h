#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Object.h"

namespace tavrin {

// A record's list of coefficients as integers; none unless it is a non-empty list of whole
// numbers that fit.
std::optional<std::vector<std::int64_t>> wholeCoefficients(const Object& list);
// As doubles; none unless it is a non-empty list of finite numbers.
std::optional<std::vector<double>> realCoefficients(const Object& list);

}  // namespace tavrin
