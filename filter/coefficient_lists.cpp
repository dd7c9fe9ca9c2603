/*
 * Converts a list to a typed vector, all or nothing: the first unsuitable element discards the
 * values gathered so far.
 */
#include "filter/coefficient_lists.h"

#include <cmath>

namespace tavrin {

std::optional<std::vector<std::int64_t>> wholeCoefficients(const Object& list) {
    if (!list.isArray() || list.arrayValue().empty()) return std::nullopt;
    std::vector<std::int64_t> values;
    for (const Object& element : list.arrayValue()) {
        const double x = element.doubleValue();
        // The bound lies below 2^63 (about 9.22e18), so the cast below cannot overflow; integer
        // elements beyond it are refused too.
        if (!element.isNumber() || !std::isfinite(x) || x != std::floor(x) || std::fabs(x) > 9.0e18)
            return std::nullopt;
        // Integers bypass the double, which would round 9007199254740993 (2^53 + 1) to
        // 9007199254740992.
        values.push_back(element.isInteger() ? element.integerValue()
                                             : static_cast<std::int64_t>(x));
    }
    return values;
}

std::optional<std::vector<double>> realCoefficients(const Object& list) {
    if (!list.isArray() || list.arrayValue().empty()) return std::nullopt;
    std::vector<double> values;
    for (const Object& element : list.arrayValue()) {
        // Fractions pass here: 0.5 is kept, while wholeCoefficients refuses it.
        if (!element.isNumber() || !std::isfinite(element.doubleValue())) return std::nullopt;
        values.push_back(element.doubleValue());
    }
    return values;
}

}  // namespace tavrin
