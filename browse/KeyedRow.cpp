/*
 * Stores only filled cells: an unset or unknown key reads as one shared absent object, and setting
 * an absent value erases the entry.
 */
#include "browse/KeyedRow.h"

#include <algorithm>

namespace tavrin {

namespace {
const Object kEmptyCell;
}

const Object& KeyedRow::valueForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? kEmptyCell : it->second;
}

void KeyedRow::setValueForKey(const std::string& key, Object value) {
    if (std::find(keys_->begin(), keys_->end(), key) == keys_->end()) return;
    if (value.isAbsent()) {
        values_.erase(key);
    } else {
        values_[key] = std::move(value);
    }
}

}  // namespace tavrin
