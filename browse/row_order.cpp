/*
 * Orders table cells for sorting and turns them into display text. Two routes lead to the order:
 * compareCells parses both cells at each call, while sortKeyOfCell parses a cell once and
 * keyComesBefore compares the stored results. Both rely on numericValue to tell numbers from
 * texts, and they must agree, so a change to one route's order belongs in the other too.
 */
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
    // Text with no leading number, such as "abc", fails the first test; "12 Hz" stops at the space
    // and fails the second. strtod also reads "inf", and "1e400" as infinity, so the last test
    // leaves those as texts.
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
    // Reached only when the texts differ at most in case, so 0 means identical bytes.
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

CellSortKey sortKeyOfCell(const Object& cell) {
    CellSortKey key;
    key.empty = isEmptyCell(cell);
    // The other fields keep their defaults here, so empty must be tested before them.
    if (key.empty) return key;
    if (const auto value = numericValue(cell)) {
        key.numeric = true;
        key.value = *value;
        return key;
    }
    key.text = cell.stringValue();
    key.lowered.reserve(key.text.size());
    for (const char c : key.text)
        key.lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return key;
}

bool keyComesBefore(const CellSortKey& a, const CellSortKey& b, bool ascending) {
    // Settled before the direction is applied, which keeps empty cells last either way. Two empty
    // cells give false, as a strict ordering needs.
    if (a.empty || b.empty) return !a.empty && b.empty;
    int order = 0;
    if (a.numeric && b.numeric)
        order = a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    else if (a.numeric || b.numeric)
        order = a.numeric ? -1 : 1;
    else if (const int lowered = a.lowered.compare(b.lowered); lowered != 0)
        order = lowered;
    else
        order = a.text.compare(b.text);
    // Equal keys give false in both directions, so a stable sort keeps their input order.
    return ascending ? order < 0 : order > 0;
}

std::string cellText(const Object& cell) {
    if (cell.isString()) return cell.stringValue();
    if (!cell.isNumber() || !std::isfinite(cell.doubleValue())) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", cell.doubleValue());
    return text;
}

}  // namespace tavrin
