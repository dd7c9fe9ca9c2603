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

// A cell reduced once to what sorting compares, so that a sort reads and parses each cell once
// rather than at every comparison.
struct CellSortKey {
    bool empty = false;
    bool numeric = false;
    double value = 0;
    std::string lowered;  // texts: lower-case letters first, then the text itself
    std::string text;
};
CellSortKey sortKeyOfCell(const Object& cell);
// As rowComesBefore orders the cells the keys were made of.
bool keyComesBefore(const CellSortKey& a, const CellSortKey& b, bool ascending);

// Sorts rows (anything with valueForKey) by the column key, ascending or descending, keeping the
// order of equal rows; empty cells go last either way.
template <class Row>
void sortRowsByKey(std::vector<Row>& rows, const std::string& key, bool ascending) {
    std::vector<CellSortKey> keys;
    keys.reserve(rows.size());
    for (const Row& row : rows) keys.push_back(sortKeyOfCell(row.valueForKey(key)));
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return keyComesBefore(keys[x], keys[y], ascending);
    });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

// A cell as the tables show it: texts as they are; numbers with up to 12 significant digits and
// no trailing zeros, so that designs differing in an entry tell apart; empty for an absent cell
// and for NaN or an infinity.
std::string cellText(const Object& cell);

}  // namespace tavrin
