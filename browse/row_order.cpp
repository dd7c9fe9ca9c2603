#include "browse/row_order.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tavrin {

namespace {

// The cell's value when it is a number or a text that reads wholly as a finite number.
std::optional<double> numericValue(const Object& cell) {
    if (cell.isNumber()) return cell.doubleValue();
    if (!cell.isString()) return std::nullopt;
    const std::string& text = cell.stringValue();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

int compareTexts(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

bool isNumericCell(const Object& cell) {
    return numericValue(cell).has_value();
}

bool isEmptyCell(const Object& cell) {
    return cell.isAbsent() || (cell.isString() && cell.stringValue().empty());
}

int compareCells(const Object& a, const Object& b) {
    const auto x = numericValue(a), y = numericValue(b);
    if (x && y) return *x < *y ? -1 : *x > *y ? 1 : 0;
    if (x || y) return x ? -1 : 1;
    return compareTexts(a.stringValue(), b.stringValue());
}

std::string cellText(const Object& cell) {
    if (cell.isString()) return cell.stringValue();
    if (!cell.isNumber() || !std::isfinite(cell.doubleValue())) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", cell.doubleValue());
    return text;
}

}  // namespace tavrin
