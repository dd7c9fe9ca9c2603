#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace tavrin {

// The order of two cells of one column: numbers (and texts that read wholly as numbers) by value
// before other texts, texts by their letters regardless of case; negative, 0 or positive.
// Empty cells (absent or empty text) are not ordered here: sortRowsByKey puts them last.
int compareCells(const Object& a, const Object& b);

// A number, or a text that reads wholly as a finite number.
bool isNumericCell(const Object& cell);

// An absent cell or an empty text.
bool isEmptyCell(const Object& cell);

// Whether row x stands before row y when rows are sorted by the column key, ascending or
// descending; empty cells go last either way.
template <class Row>
bool rowComesBefore(const Row& x, const Row& y, const std::string& key, bool ascending) {
    const Object& a = x.valueForKey(key);
    const Object& b = y.valueForKey(key);
    const bool aEmpty = isEmptyCell(a), bEmpty = isEmptyCell(b);
    if (aEmpty || bEmpty) return !aEmpty && bEmpty;
    const int order = compareCells(a, b);
    return ascending ? order < 0 : order > 0;
}

// Sorts rows (anything with valueForKey) by the column key, ascending or descending, keeping the
// order of equal rows; empty cells go last either way.
template <class Row>
void sortRowsByKey(std::vector<Row>& rows, const std::string& key, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
        return rowComesBefore(x, y, key, ascending);
    });
}

// A cell as the tables show it: texts as they are; numbers with up to 12 significant digits and
// no trailing zeros, so that designs differing in an entry tell apart; empty for an absent cell
// and for NaN or an infinity.
std::string cellText(const Object& cell);

}  // namespace tavrin
